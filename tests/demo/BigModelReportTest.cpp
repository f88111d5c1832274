// kawm-demo's reports for big models as a process: --summary, --object, --objects, --progress.
#include "DemoProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kawm_test::DemoProcess;
using kawm_test::exampleKeys;

using Json = nlohmann::json;

std::string const example = KAWM_DEMO_EXAMPLE;
std::string const chains = std::string(KAWM_DEMO_BROKEN_MODELS) + "/attachment-chains.json";

std::vector<std::string> lines(std::string const& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// A file name of this test process's own: ctest runs each test in a process, side by side.
std::string temporaryPath(std::string const& name) {
    return testing::TempDir() + "kawm-demo-" + std::to_string(getpid()) + '-' + name;
}

// Every key of the example, one a line, with blank lines, blanks and a CRLF line between them,
// and a key that names no object before the last.
std::string keysText(std::vector<std::string> const& keys) {
    std::string text = "\n";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += keys[i] + (i == 1 ? "\r\n  \t\n" : "\n");
        if (i + 2 == keys.size()) {
            text += "site/zone-a\n\n";
        }
    }
    return text;
}

class ObjectsOption : public testing::Test {
protected:
    void SetUp() override {
        keys_ = exampleKeys();
        ASSERT_EQ(keys_.size(), 17U);
        input_ = keysText(keys_);
        file_ = temporaryPath("keys.txt");
        std::ofstream(file_, std::ios::binary) << input_;
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::vector<std::string> keys_;
    std::string input_;
    std::string file_;
};

TEST_F(ObjectsOption, AnswersEachKeyAsObjectDoesAndMarksTheUnknownOneWithoutStopping) {
    DemoProcess const batch = DemoProcess::run({"--objects", file_});
    EXPECT_EQ(batch.status, 4);
    EXPECT_EQ(batch.err, "kawm-demo: --objects: 1 of 18 keys name no model object in plant.json "
                         "(embedded)\n");
    std::vector<std::string> const answers = lines(batch.out);
    ASSERT_EQ(answers.size(), keys_.size() + 1);
    for (std::size_t i = 0, k = 0; i < answers.size(); ++i) {
        Json const answer = Json::parse(answers[i]);
        if (i + 2 == answers.size()) {
            EXPECT_EQ(answer, Json({{"format", "kawm-report/1"},
                                    {"program", "kawm-demo"},
                                    {"version", KAWM_DEMO_VERSION},
                                    {"database", "plant"},
                                    {"key", "site/zone-a"},
                                    {"error", "no model object \"site/zone-a\""}}));
            continue;
        }
        DemoProcess const one = DemoProcess::run({"--object", keys_[k], "--format", "json"});
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(answer, Json::parse(one.out)) << keys_[k];
        ++k;
    }
}

TEST_F(ObjectsOption, ReadsTheKeysFromStandardInputAlike) {
    DemoProcess const fromFile = DemoProcess::run({"--objects", file_});
    DemoProcess const fromInput = DemoProcess::run({"--objects", "-"}, input_);
    EXPECT_EQ(fromInput.status, fromFile.status);
    EXPECT_EQ(fromInput.out, fromFile.out);
    EXPECT_EQ(lines(fromInput.out).size(), keys_.size() + 1);
}

// A byte order mark before the first key is no part of it.
TEST_F(ObjectsOption, DropsAByteOrderMark) {
    DemoProcess const plain = DemoProcess::run({"--objects", "-"}, input_);
    DemoProcess const marked = DemoProcess::run({"--objects", "-"}, "\xEF\xBB\xBF" + input_);
    EXPECT_EQ(marked.status, plain.status);
    EXPECT_EQ(marked.out, plain.out);
    DemoProcess const first = DemoProcess::run({"--objects", "-"}, "\xEF\xBB\xBF" + keys_[0]);
    EXPECT_EQ(first.status, 0) << first.err;
}

// A line longer than any key ends the batch at once, after the answers before it: memory stays
// bounded whatever the keys' stream holds.
TEST_F(ObjectsOption, StopsAtALineLongerThanAnyKey) {
    std::string const longLine(100'000, 'k');
    DemoProcess const batch = DemoProcess::run(
        {"--objects", "-"}, keys_[0] + "\n" + keys_[1] + "\n" + longLine + "\n" + keys_[2] + "\n");
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(lines(batch.out).size(), 2U);
    EXPECT_EQ(batch.err, "kawm-demo: --objects: line 3 of (standard input) is longer than any "
                         "key (1039 bytes)\n");
    DemoProcess const zeros = DemoProcess::run({"--objects", "/dev/zero"});
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(zeros.out, "");
    EXPECT_EQ(zeros.err, "kawm-demo: --objects: line 1 of /dev/zero is longer than any key "
                         "(1039 bytes)\n");
}

// In JSON, several documents are JSON Lines: each line the document of one key, as --objects
// writes it.
TEST(ObjectOption, RepeatedGivesEachObjectsDocumentInTurn) {
    std::vector<std::string> const keys{"site/zone-b/hatch-1", "site/yard", "site/zone-b/hatch-1"};
    DemoProcess const json = DemoProcess::run(
        {"--format", "json", "--object", keys[0], "--object", keys[1], "--object", keys[2]});
    ASSERT_EQ(json.status, 0) << json.err;
    std::vector<std::string> const documents = lines(json.out);
    ASSERT_EQ(documents.size(), keys.size()) << json.out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(Json::parse(documents[i]).at("object").at("key"), keys[i]);
    }
    DemoProcess const answers =
        DemoProcess::run({"--objects", "-"}, keys[0] + '\n' + keys[1] + '\n' + keys[2] + '\n');
    EXPECT_EQ(json.out, answers.out);

    // One key that names no object, and nothing is printed but the error.
    DemoProcess const wrong = DemoProcess::run({"--object", keys[0], "--object", "site/nope"});
    EXPECT_EQ(wrong.status, 4);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "kawm-demo: --object: no model object \"site/nope\" in plant.json "
                         "(embedded)\n");

    DemoProcess const text = DemoProcess::run({"--object", keys[0], "--object", keys[1]});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_THAT(text.out, testing::ContainsRegex("object site/zone-b/hatch-1 of model \"plant\"\n"
                                                 "(.|\n)+\n\nkawm-demo [0-9.]+: object site/yard "
                                                 "of model \"plant\"\n"));
}

TEST(Summary, CountsTheExamplePlant) {
    DemoProcess const demo =
        DemoProcess::run({"--summary", "--domains", "--format", "json", "--model", example});
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.err, "");
    Json const report = Json::parse(demo.out);
    Json const& summary = report.at("summary");
    EXPECT_EQ(summary.at("objects"), 17);
    EXPECT_EQ(summary.at("domains"), 5);
    EXPECT_EQ(summary.at("instanceManagers"), 1);
    EXPECT_EQ(summary.at("byKind"),
              Json({{"component", 5}, {"logical collection", 1}, {"part", 6}, {"scope", 5}}));
    EXPECT_EQ(summary.at("byDomain"), Json::parse(R"([{"domain": "", "objects": 0},
        {"domain": "site", "objects": 2}, {"domain": "site/zone-a", "objects": 6},
        {"domain": "site/zone-b", "objects": 4}, {"domain": "site/piping", "objects": 5}])"));
    // The pump's casing, motor and guard, the motor's fan; the tank's ladder and hatch.
    EXPECT_EQ(summary.at("attachmentTrees"), Json({{"trees", 2},
                                                   {"attachedObjects", 6},
                                                   {"depth", 2},
                                                   {"deepest", "site/zone-a/fan-1"}}));
    EXPECT_EQ(summary.at("components").at("components"), 5);

    Json const& load = report.at("load");
    EXPECT_EQ(load.at("bytes"), std::filesystem::file_size(example));
    EXPECT_EQ(load.at("objects"), 17);
    std::vector<std::string> stages;
    for (Json const& stage : load.at("stages")) {
        stages.push_back(stage.at("stage").get<std::string>());
        EXPECT_GE(stage.at("seconds").get<double>(), 0);
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"reading", "parsing", "validating", "building",
                                                "reporting"}));
}

// Chains given child first, a branch off the first tree's root, a tree of two, a lone object.
TEST(Summary, MeasuresTheAttachmentTreesWhateverTheOrderOfTheFile) {
    DemoProcess const demo = DemoProcess::run({"--summary", "--format", "json", "--model", chains});
    ASSERT_EQ(demo.status, 0) << demo.err;
    Json const summary = Json::parse(demo.out).at("summary");
    EXPECT_EQ(
        summary.at("attachmentTrees"),
        Json({{"trees", 2}, {"attachedObjects", 5}, {"depth", 3}, {"deepest", "yard/shed/d"}}));

    DemoProcess const text = DemoProcess::run({"--summary", "--domains", "--model", chains});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_THAT(text.out, testing::HasSubstr("attachment trees  2, holding 5 attached "
                                             "objects; the longest chain 3 attachments, down to "
                                             "yard/shed/d\n"));
    EXPECT_THAT(text.out, testing::ContainsRegex("\n     yard +7\n     yard/shed +1\n$"));
}

// Each drawing of the progress line is well formed, and the last thing written blanks the line.
void expectProgressLeftBlank(std::string const& err) {
    ASSERT_GE(err.size(), 2U);
    ASSERT_EQ(err.front(), '\r');
    ASSERT_EQ(err.back(), '\r');
    std::vector<std::string> drawn;
    std::stringstream parts(err.substr(1, err.size() - 2));
    for (std::string part; std::getline(parts, part, '\r');) {
        drawn.push_back(part);
    }
    ASSERT_GE(drawn.size(), 2U);
    std::string const blanks = drawn.back();
    drawn.pop_back();
    std::regex const line("[a-z]+: ([0-9]{1,3}% of [0-9.]+ (B|kB|MB|GB|TB|objects), )?"
                          "([0-9.]+ (B|kB|MB|GB|TB|objects)/s, )?[0-9]+\\.[0-9] s *");
    for (std::string const& text : drawn) {
        EXPECT_TRUE(std::regex_match(text, line)) << text;
    }
    std::string const last = drawn.back().substr(0, drawn.back().find_last_not_of(' ') + 1);
    EXPECT_EQ(blanks, std::string(last.size(), ' '));
}

// On a file, progress comes only when asked for, and changes nothing else.
class Progress : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Progress, OnAFileOnlyWhenAsked) {
    std::vector<std::string> arguments = GetParam();
    arguments.insert(arguments.end(), {"--model", example});
    DemoProcess const quiet = DemoProcess::run(arguments, "site/yard\n");
    arguments.push_back("--progress");
    DemoProcess const shown = DemoProcess::run(arguments, "site/yard\n");
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(shown.status, quiet.status);
    // The same report, but for the stages' times of a summary.
    std::regex const times("\n   stages .*\n");
    EXPECT_EQ(std::regex_replace(shown.out, times, "\n"),
              std::regex_replace(quiet.out, times, "\n"));
    expectProgressLeftBlank(shown.err);
}

INSTANTIATE_TEST_SUITE_P(Reports, Progress,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--summary"},
                                         std::vector<std::string>{"--objects", "-"}));

// A generated model of a hundred thousand objects, written once for the suite, and every
// hundredth of its object keys.
class GeneratedModel : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DemoProcess const generated = DemoProcess::run({"--generate", "100000", "--seed", "7"});
        ASSERT_EQ(generated.status, 0) << generated.err;
        path_ = temporaryPath("generated.json");
        std::ofstream(path_, std::ios::binary) << generated.out;
        std::istringstream model(generated.out);
        std::string const prefix = "    {\"key\": \"";
        std::size_t objects = 0;
        bool inObjects = false;
        for (std::string line; std::getline(model, line);) {
            if (line.starts_with("  \"")) {
                inObjects = line == "  \"objects\": [";
            } else if (inObjects && line.starts_with(prefix) && objects++ % 100 == 0) {
                keys_.push_back(
                    line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size()));
            }
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove(path_); }

    static inline std::string path_;
    static inline std::vector<std::string> keys_;
};

TEST_F(GeneratedModel, IsSummedUpByDefault) {
    DemoProcess const demo = DemoProcess::run({"--model", path_});
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.err, "");
    EXPECT_THAT(demo.out, testing::HasSubstr("\n   objects           100000 in "));
    EXPECT_THAT(demo.out, testing::HasSubstr("\n   loaded            " +
                                             std::to_string(std::filesystem::file_size(path_)) +
                                             " bytes, 100000 objects\n"));
    EXPECT_THAT(demo.out, testing::HasSubstr("--full gives the full report"));
    EXPECT_EQ(demo.out.find("1. Start-up"), std::string::npos);
    // its hundreds of domains are counted, not listed
    EXPECT_EQ(demo.out.find("Objects by domain"), std::string::npos);
    DemoProcess const domains = DemoProcess::run({"--model", path_, "--domains"});
    ASSERT_EQ(domains.status, 0) << domains.err;
    std::size_t const list = domains.out.find("\n   Objects by domain\n");
    ASSERT_NE(list, std::string::npos);
    std::smatch count;
    ASSERT_TRUE(std::regex_search(demo.out, count, std::regex("100000 in ([0-9]+) domains")));
    EXPECT_EQ(lines(domains.out.substr(list + 1)).size(), 1 + std::stoul(count[1]));
}

TEST_F(GeneratedModel, AnswersAThousandKeysInOneRun) {
    ASSERT_EQ(keys_.size(), 1000U);
    std::string input;
    for (std::string const& key : keys_) {
        input += key + '\n';
    }
    DemoProcess const demo = DemoProcess::run({"--model", path_, "--objects", "-"}, input);
    ASSERT_EQ(demo.status, 0) << demo.err;
    std::vector<std::string> const answers = lines(demo.out);
    ASSERT_EQ(answers.size(), keys_.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        Json const answer = Json::parse(answers[i]);
        ASSERT_TRUE(answer.contains("object")) << answers[i];
        EXPECT_EQ(answer.at("object").at("key"), keys_[i]);
        EXPECT_TRUE(answer.at("object").at("placement").contains("absolute")) << keys_[i];
    }
}

TEST(Progress, OnATerminalUnlessQuiet) {
    DemoProcess const shown =
        DemoProcess::run({"--summary", "--model", example}, "", DemoProcess::Error::terminal);
    EXPECT_EQ(shown.status, 0);
    expectProgressLeftBlank(shown.err);
    DemoProcess const quiet = DemoProcess::run({"--summary", "--model", example, "--quiet"}, "",
                                               DemoProcess::Error::terminal);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

} // namespace
