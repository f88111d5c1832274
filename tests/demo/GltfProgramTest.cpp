// kawm-demo on glTF files: every option answers on them as on the project's own model files,
// and a file at fault gets its one line.
#include "DemoProcess.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using kawm_test::DemoProcess;
using Json = nlohmann::json;

std::string const fixtures = KAWM_GLTF_FIXTURES;
std::string const glbFile = fixtures + "/box.glb";

struct GltfOption {
    std::vector<std::string> arguments;
    int status;
    std::string out; // a regular expression that standard output holds
    std::string err; // a regular expression that standard error holds; empty: nothing there
};

void PrintTo(GltfOption const& c, std::ostream* out) {
    for (std::string const& argument : c.arguments) {
        *out << argument << ' ';
    }
}

class GltfOptions : public testing::TestWithParam<GltfOption> {};

TEST_P(GltfOptions, AnswerOnAGlbFileAsOnAModelFile) {
    std::vector<std::string> arguments{"--model", glbFile};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    DemoProcess const demo = DemoProcess::run(arguments);
    EXPECT_EQ(demo.status, GetParam().status) << demo.err;
    EXPECT_THAT(demo.out, testing::ContainsRegex(GetParam().out));
    if (GetParam().err.empty()) {
        EXPECT_EQ(demo.err, "");
    } else {
        EXPECT_THAT(demo.err, testing::ContainsRegex(GetParam().err));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GltfOptions,
    testing::Values(
        GltfOption{{}, 0, "imported from +gltf, schema 2.0\n(.|\n)*scene-0/node-1 +absolute", ""},
        GltfOption{{"--summary"}, 0, "objects +3 in 2 domains", ""},
        GltfOption{{"--full", "--format", "json"}, 0, "\"format\": \"gltf\",\n +\"node\": 2", ""},
        GltfOption{{"--object", "scene-0/node-1"}, 0, "source +gltf node 1", ""},
        GltfOption{{"--object", "scene-0/node-9"}, 4, "^$", "no model object \"scene-0/node-9\""},
        GltfOption{{"--format", "svg"}, 0, "<svg", ""},
        GltfOption{{"--format", "dot"}, 0, "\"scene-0/node-1\" -> \"scene-0/node-0\"", ""},
        GltfOption{{"--progress", "--summary"}, 0, "objects +3", "reading: "},
        GltfOption{{"--max-model-size", "100"},
                   3,
                   "^$",
                   "box.glb: the file is larger than 100 bytes, the limit that --max-model-size "
                   "sets\n$"}));

TEST(GltfOptions, ObjectsAnswersEachKeyOnALine) {
    DemoProcess const demo = DemoProcess::run({"--model", glbFile, "--objects", "-"},
                                              "scene-0/node-2\nscene-0/node-0\n");
    ASSERT_EQ(demo.status, 0) << demo.err;
    std::vector<Json> lines;
    for (std::size_t start = 0; start < demo.out.size();) {
        std::size_t const end = demo.out.find('\n', start);
        lines.push_back(Json::parse(demo.out.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].at("object").at("source"), (Json{{"format", "gltf"}, {"node", 2}}));
    EXPECT_EQ(lines[1].at("object").at("key"), "scene-0/node-0");
}

TEST(GltfFile, AtFaultGetsOneLineAndNothingOnStandardOutput) {
    std::string const file = std::string(KAWM_GLTF_SEEDS) + "/node-loop.gltf";
    DemoProcess const demo = DemoProcess::run({"--model", file});
    EXPECT_EQ(demo.status, 3);
    EXPECT_EQ(demo.out, "");
    EXPECT_EQ(demo.err, file +
                            ":4: at /nodes/1/children/0: node loop, each node a child of the one "
                            "before: 1 -> 2 -> 3 -> 1\n");
}

} // namespace
