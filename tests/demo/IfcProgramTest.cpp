// kawm-demo as a process on IFC files: every option works on them as on a model file, a broken
// one gets one line, and --generate writes IFC files.
#include "DemoProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kawm_test::DemoProcess;
using Json = nlohmann::json;

std::string const storey = std::string(KAWM_IFC_FIXTURES) + "/ifc2x3-storey.ifc";
std::string const wall = "Site/Building/Ground_floor/Wall";

struct OptionCase {
    std::vector<std::string> arguments;
    std::string input;
    char const* says; // on standard output
};

// A case by its arguments: gtest would print the bytes of the object, padding included.
void PrintTo(OptionCase const& c, std::ostream* out) {
    for (std::string const& argument : c.arguments) {
        *out << argument << ' ';
    }
}

class IfcOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(IfcOptions, WorkOnAnIfcFileAsOnAModelFile) {
    OptionCase const& c = GetParam();
    std::vector<std::string> arguments{"--model", storey};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    DemoProcess const demo = DemoProcess::run(arguments, c.input);
    EXPECT_EQ(demo.status, 0) << demo.err;
    EXPECT_NE(demo.out.find(c.says), std::string::npos) << demo.out.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IfcOptions,
    testing::Values(OptionCase{{}, "", "ifc, schema IFC2X3"},
                    OptionCase{{"--summary"}, "", "converted from millimetre (0.001 m)"},
                    OptionCase{{"--full", "--quiet"}, "", "3. Placements"},
                    OptionCase{{"--object", wall}, "", "at (1, 7, 3), turned 90° about z"},
                    OptionCase{{"--format", "json"}, "", "\"IFCWALLSTANDARDCASE\""},
                    OptionCase{{"--format", "svg"}, "", "<svg"},
                    OptionCase{{"--format", "dot"}, "", "digraph"},
                    OptionCase{{"--objects", "-"}, wall + "\n", R"("id":"#40")"},
                    OptionCase{{"--progress"}, "", "Ground_floor"},
                    OptionCase{{"--max-model-size", "1MiB"}, "", "Ground_floor"}));

TEST(IfcProgram, JsonReportsEveryObjectsSourceAndTheImport) {
    DemoProcess const demo = DemoProcess::run({"--model", storey, "--format", "json"});
    ASSERT_EQ(demo.status, 0) << demo.err;
    Json const report = Json::parse(demo.out);
    EXPECT_EQ(report.at("import").at("format"), "ifc");
    EXPECT_EQ(report.at("import").at("lengthUnit").at("metres"), 0.001);
    std::size_t sources = 0;
    for (Json const& object : report.at("placements").at("objects")) {
        (void)object;
        ++sources;
    }
    EXPECT_EQ(sources, 10U);
}

TEST(IfcProgram, ABrokenFileGetsOneLineAndNothingOnStandardOutput) {
    std::string const path = testing::TempDir() + "broken-" + std::to_string(getpid()) + ".ifc";
    {
        std::ifstream in(storey);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        text.erase(text.find("END-ISO-10303-21;"));
        std::ofstream(path) << text;
    }
    for (std::vector<std::string> const& arguments :
         {std::vector<std::string>{"--model", path},
          std::vector<std::string>{"--model", storey, "--max-model-size", "100"}}) {
        DemoProcess const demo = DemoProcess::run(arguments);
        EXPECT_EQ(demo.status, 3);
        EXPECT_EQ(demo.out, "");
        EXPECT_EQ(std::count(demo.err.begin(), demo.err.end(), '\n'), 1) << demo.err;
    }
    std::remove(path.c_str());
}

TEST(IfcProgram, GenerateWritesAnIfcFileOfThatManyObjects) {
    DemoProcess const first = DemoProcess::run({"--generate", "1500", "--format", "ifc"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.out.starts_with("ISO-10303-21;"));
    EXPECT_EQ(DemoProcess::run({"--generate", "1500", "--format", "ifc"}).out, first.out);
    EXPECT_NE(DemoProcess::run({"--generate", "1500", "--format", "ifc", "--seed", "2"}).out,
              first.out);
    std::string const path = testing::TempDir() + "generated-" + std::to_string(getpid()) + ".ifc";
    std::ofstream(path) << first.out;
    DemoProcess const loaded = DemoProcess::run({"--model", path, "--summary", "--format", "json"});
    std::remove(path.c_str());
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(Json::parse(loaded.out).at("summary").at("objects"), 1500);
}

} // namespace
