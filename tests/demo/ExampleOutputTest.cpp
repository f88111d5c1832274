// kawm-demo's outputs for the example, each against its record in expected/, byte for byte: a
// change to what a report says or how it lays it out shows here, and is recorded on purpose.
#include "DemoProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

using kawm_test::DemoProcess;

// The record `name`, with the program's version where it says @VERSION@.
std::string recorded(std::string const& name) {
    std::ifstream in(std::string(KAWM_DEMO_EXPECTED) + '/' + name, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(text.empty()) << name;
    return std::regex_replace(text, std::regex("@VERSION@"), KAWM_DEMO_VERSION);
}

struct Output {
    char const* name;
    std::vector<std::string> arguments;
    std::string input;
    int status;
};

// An output by its name: gtest would print the bytes of the object, padding included.
void PrintTo(Output const& output, std::ostream* out) {
    *out << output.name;
}

class ExampleOutput : public testing::TestWithParam<Output> {};

TEST_P(ExampleOutput, IsAsRecorded) {
    Output const& output = GetParam();
    DemoProcess const demo = DemoProcess::run(output.arguments, output.input);
    EXPECT_EQ(demo.status, output.status) << demo.err;
    EXPECT_EQ(demo.out, recorded(output.name));
}

// Every kind of key: known, unknown, after a blank line, with blanks before it, ending in CRLF.
std::string const keys = "site/yard\nnope\nsite/zone-a/pump-1\n\n site/piping/line-100\r\n";

INSTANTIATE_TEST_SUITE_P(
    Reports, ExampleOutput,
    testing::Values(
        Output{"plant-report.txt", {}, {}, 0},
        Output{"plant-report.json", {"--format", "json"}, {}, 0},
        Output{"plant-object.txt", {"--object", "site/zone-a/pump-1"}, {}, 0},
        Output{"plant-objects.jsonl",
               {"--object", "site/zone-a/pump-1", "--object", "site/yard", "--format", "json"},
               {},
               0},
        Output{"plant-answers.jsonl", {"--objects", "-"}, keys, 4},
        Output{"plant.dot", {"--format", "dot"}, {}, 0},
        Output{"plant-focus.dot", {"--format", "dot", "--object", "site/zone-a/pump-1"}, {}, 0}),
    [](auto const& test) {
        std::string name = test.param.name;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

// The summary holds the stages' times, which differ from run to run: they are left out.
class ExampleSummary : public testing::TestWithParam<Output> {};

TEST_P(ExampleSummary, IsAsRecordedButForTheTimes) {
    std::vector<std::string> arguments = GetParam().arguments;
    DemoProcess const text = DemoProcess::run(arguments);
    ASSERT_EQ(text.status, 0) << text.err;
    std::regex const times("\n   stages .*\n");
    EXPECT_EQ(std::regex_replace(text.out, times, "\n"),
              std::regex_replace(recorded(std::string(GetParam().name) + ".txt"), times, "\n"));

    arguments.insert(arguments.end(), {"--format", "json"});
    DemoProcess const json = DemoProcess::run(arguments);
    ASSERT_EQ(json.status, 0) << json.err;
    auto const withoutTimes = [](std::string const& document) {
        nlohmann::ordered_json summary = nlohmann::ordered_json::parse(document);
        for (auto& stage : summary.at("load").at("stages")) {
            stage.erase("seconds");
        }
        return summary;
    };
    EXPECT_EQ(withoutTimes(json.out),
              withoutTimes(recorded(std::string(GetParam().name) + ".json")));
}

// --domains asks for the summary, with the objects of every domain.
INSTANTIATE_TEST_SUITE_P(
    Summaries, ExampleSummary,
    testing::Values(Output{"plant-summary", {"--summary"}, {}, 0},
                    Output{"plant-summary-domains", {"--domains"}, {}, 0},
                    Output{"plant-summary-domains", {"--summary", "--domains"}, {}, 0}));

} // namespace
