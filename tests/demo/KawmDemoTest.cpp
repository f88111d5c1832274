// kawm-demo as a process: the example's report, the options, the errors of broken model files.
#include "DemoProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

std::string const example = KAWM_DEMO_EXAMPLE;
std::string const brokenModels = KAWM_DEMO_BROKEN_MODELS;

std::size_t lines(std::string const& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<double> numbers(Json const& array) {
    return array.get<std::vector<double>>();
}

TEST(Example, TextReportShowsEverySectionAndExitsZero) {
    DemoProcess const demo = DemoProcess::run({});
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.err, "");
    for (char const* heading : {"\n1. Start-up\n", "\n2. Model", "\n3. Placements",
                                "\n4. Structure\n", "\n5. Re-creation\n", "\n6. Key handles\n"}) {
        EXPECT_NE(demo.out.find(heading), std::string::npos) << heading;
    }
    for (char const* answer : {
             "aspect kind 11 +KaWmProtoAspect \\(type 0, secondary type 11\\)",
             "site/zone-a/pump-1 +absolute +at \\(37, 12, 0.5\\), turned 90° about z\n +relative "
             "to site/zone-a/house +at \\(2, 3, 0.5\\)\n",
             "children +site/zone-a/casing-1 \\(fixed\\), site/zone-a/motor-1 \\(fixed\\), "
             "site/zone-a/guard-1 \\(resting\\)",
             "site/equipment +scope site/zone-a/pump-1 +parent site/zone-a/house",
             "site/piping/spool-1 +sub-component, super-component",
         }) {
        EXPECT_THAT(demo.out, testing::ContainsRegex(answer));
    }
}

class ExampleFormat : public testing::TestWithParam<char const*> {};

TEST_P(ExampleFormat, TheShippedFileGivesTheEmbeddedModelsReport) {
    DemoProcess const embedded = DemoProcess::run({"--format", GetParam()});
    DemoProcess const shipped = DemoProcess::run({"--format", GetParam(), "--model", example});
    ASSERT_EQ(embedded.status, 0) << embedded.err;
    ASSERT_EQ(shipped.status, 0) << shipped.err;
    EXPECT_GT(lines(embedded.out), 100U);
    EXPECT_EQ(shipped.out, embedded.out);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExampleFormat, testing::Values("text", "json"));

TEST(Example, JsonReportHoldsTheModulesAnswers) {
    DemoProcess const demo = DemoProcess::run({"--format", "json"});
    ASSERT_EQ(demo.status, 0) << demo.err;
    Json const report = Json::parse(demo.out);
    EXPECT_EQ(report.at("version"), KAWM_DEMO_VERSION);
    EXPECT_EQ(
        report.at("startup").at("hostLibraries"),
        Json({"VoObjLocationUpdatesCache::initialize", "voInit", "khInit", "kaDmsInit", "kaInit"}));

    // The pump stands in the pump house, which is turned a quarter about z.
    Json const& pump = report.at("placements").at("objects").at(3);
    ASSERT_EQ(pump.at("key"), "site/zone-a/pump-1");
    EXPECT_EQ(pump.at("frame"), "site/zone-a/house");
    EXPECT_EQ(numbers(pump.at("absolute").at("position")), (std::vector<double>{37, 12, 0.5}));
    EXPECT_EQ(numbers(pump.at("relative").at("position")), (std::vector<double>{2, 3, 0.5}));
    EXPECT_EQ(pump.at("absolute").at("matrix").at(0), Json({0, -1, 0, 37}));

    // The re-created motor keeps its child and its logical collection, loses its own parent,
    // and lies where the model asked.
    Json const& recreation = report.at("recreation");
    EXPECT_TRUE(recreation.at("succeeded").get<bool>());
    Json const& after = recreation.at("after");
    EXPECT_EQ(after.at("attachedChildren"), Json({"site/zone-a/fan-1"}));
    EXPECT_EQ(after.at("logicalCollections"), Json({"site/rotating"}));
    EXPECT_TRUE(after.at("attachmentParent").is_null());
    EXPECT_TRUE(after.at("frame").is_null());
    EXPECT_EQ(after.at("relative").at("position"), recreation.at("location").at("position"));
    EXPECT_EQ(after.at("absolute").at("rotation"), recreation.at("location").at("rotation"));

    Json const& handles = report.at("keyHandles");
    ASSERT_EQ(handles.size(), 2U);
    for (Json const& handle : handles) {
        EXPECT_TRUE(handle.at("made").get<bool>());
        EXPECT_EQ(handle.at("domain"), "site");
        EXPECT_EQ(handle.at("resolved"), handle.at("to"));
    }
}

TEST(ObjectOption, ReportsOneObjectWithItsMatrices) {
    DemoProcess const text = DemoProcess::run({"--object", "site/zone-a/motor-1"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("object site/zone-a/motor-1 of model \"plant\""), std::string::npos);
    EXPECT_THAT(text.out, testing::ContainsRegex("absolute +at \\(37, 13.2, 0.9\\), turned 90° "
                                                 "about z\n +\\| 0 +-1 +0 +37 \\|\n"));
    EXPECT_EQ(text.out.find("2. Model"), std::string::npos);

    DemoProcess const json =
        DemoProcess::run({"--object", "site/zone-a/motor-1", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    Json const object = Json::parse(json.out).at("object");
    EXPECT_EQ(object.at("placement").at("frame"), "site/zone-a/pump-1");
    EXPECT_EQ(object.at("structure").at("attachedChildren"), Json({"site/zone-a/fan-1"}));
}

struct OptionCase {
    std::vector<std::string> arguments;
    int status;
    std::string out; // a fragment of standard output
    std::string err; // all of standard error
};

void PrintTo(OptionCase const& c, std::ostream* out) {
    for (std::string const& argument : c.arguments) {
        *out << argument << ' ';
    }
}

class Options : public testing::TestWithParam<OptionCase> {};

TEST_P(Options, AnswerAsDocumented) {
    OptionCase const& expected = GetParam();
    DemoProcess const demo = DemoProcess::run(expected.arguments);
    EXPECT_EQ(demo.status, expected.status);
    EXPECT_NE(demo.out.find(expected.out), std::string::npos) << demo.out;
    EXPECT_EQ(demo.err, expected.err);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Options,
    testing::Values(
        OptionCase{{"--version"}, 0, std::string("kawm-demo ") + KAWM_DEMO_VERSION + "\n", ""},
        OptionCase{{"--help"}, 0, "--model FILE", ""},
        OptionCase{{"--format", "xml"},
                   2,
                   "",
                   "kawm-demo: --format: xml not in {text,json,svg,dot} (see kawm-demo --help)\n"},
        OptionCase{{"plant.json"},
                   2,
                   "",
                   "kawm-demo: The following argument was not expected: plant.json (see "
                   "kawm-demo --help)\n"},
        OptionCase{{"--object", "site/zone-a"},
                   2,
                   "",
                   "kawm-demo: --object: no model object \"site/zone-a\" in plant.json "
                   "(embedded)\n"},
        OptionCase{{"--object", "site//pump"},
                   2,
                   "",
                   "kawm-demo: --object: no model object \"site//pump\" in plant.json "
                   "(embedded)\n"}));

struct BrokenCase {
    std::string file;    // in tests/demo/models, or a path that is no file
    std::string message; // what follows the file's name on standard error
};

void PrintTo(BrokenCase const& c, std::ostream* out) {
    *out << c.file;
}

class BrokenModel : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenModel, GivesOneLineNamingTheFileAndThePlaceAndNothingElse) {
    std::string const path = brokenModels + '/' + GetParam().file;
    DemoProcess const demo = DemoProcess::run({"--model", path});
    EXPECT_EQ(demo.status, 2);
    EXPECT_EQ(demo.out, "");
    EXPECT_EQ(demo.err, path + GetParam().message + '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenModel,
    testing::Values(
        BrokenCase{"no-such-file.json", ": cannot open the file: No such file or directory"},
        BrokenCase{".", ": cannot read the file: it is a directory"},
        BrokenCase{"empty.json", ":1:1: syntax error while parsing value - unexpected end of "
                                 "input; expected '[', '{', or a literal"},
        BrokenCase{"malformed.json", ":5:38: syntax error while parsing object key - unexpected "
                                     "'}'; expected string literal"},
        BrokenCase{"not-utf8.json", ":3:19: syntax error while parsing value - invalid string: "
                                    "ill-formed UTF-8 byte; last read: '\"pl?n'"},
        BrokenCase{"too-deep.json", ":4: at /objects/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
                                    "0/0/0/0/0/0/0/0/0: arrays and objects are nested deeper than "
                                    "32 levels"},
        BrokenCase{"missing-field.json", ":5: at /objects/0: missing member \"kind\""},
        BrokenCase{"unknown-field.json",
                   ":9: at /objects/1/colour: unknown member \"colour\"; expected one of: key, "
                   "kind, name, location, in, attach, members"},
        BrokenCase{"wrong-type.json", ":9: at /objects/0/location/position: expected an array of "
                                      "three numbers, found a string"},
        BrokenCase{"duplicate-key.json", ":8: at /objects/2/key: duplicate key \"site/pump\", "
                                         "given first at /objects/1/key"},
        BrokenCase{"duplicate-member.json",
                   ":8: at /objects/0/kind: member \"kind\" is given twice"},
        BrokenCase{"unknown-attachment.json",
                   ":10: at /objects/1/attach/to: no object \"site/skid-9\" in the model"},
        BrokenCase{"unknown-holder.json",
                   ":10: at /objects/1/in: no object \"site/skid-2\" in the model"},
        BrokenCase{"attachment-cycle.json", ":6: at /objects/0/attach/to: attachment cycle: "
                                            "site/c -> site/a -> site/b -> site/c"},
        BrokenCase{"placement-cycle.json",
                   ":5: at /objects/0/in: placement cycle (an attached object is placed against "
                   "what it is attached to, any other against what holds it): pump -> motor -> "
                   "pump"},
        BrokenCase{"unknown-kind.json",
                   ":8: at /objects/1/kind: unknown kind \"pipe\"; expected one of: part, "
                   "collection, scope, logical-collection, component-part, component"}),
    [](testing::TestParamInfo<BrokenCase> const& param) {
        std::string name;
        for (char const c : param.param.file) {
            if (c == '.') {
                break;
            }
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name.empty() ? std::string("directory") : name;
    });

} // namespace
