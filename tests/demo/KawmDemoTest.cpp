// kawm-demo as a process: the example's report, the options, the errors of broken model files.
#include "DemoProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using kawm_test::DemoProcess;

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

// Survey coordinates: the format allows positions up to 1e9, and a model far from the origin is
// built and answered like one near it.
TEST(FarModel, IsBuiltAndPlacedAndItsRelativePlacementDerived) {
    DemoProcess const demo = DemoProcess::run({"--model", brokenModels + "/far-from-origin.json"});
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.err, "");
    for (char const* answer : {
             "lamp +absolute +at \\(40000001, -24999998, 15\\), turned 90° about z\n",
             "mast relative to lamp: at \\(-2, 1, -3\\), turned -90° about z",
             "lamp re-created in the world at \\(40000005, -25000000, 12\\)",
         }) {
        EXPECT_THAT(demo.out, testing::ContainsRegex(answer));
    }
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
                   "kawm-demo: --format: xml not in {text,json,svg,dot,html,ifc} (see kawm-demo "
                   "--help)\n"},
        OptionCase{{"plant.json"},
                   2,
                   "",
                   "kawm-demo: The following argument was not expected: plant.json (see "
                   "kawm-demo --help)\n"},
        OptionCase{{"--object", "site/zone-a"},
                   4,
                   "",
                   "kawm-demo: --object: no model object \"site/zone-a\" in plant.json "
                   "(embedded)\n"},
        OptionCase{{"--object", "site//pump"},
                   4,
                   "",
                   "kawm-demo: --object: no model object \"site//pump\" in plant.json "
                   "(embedded)\n"},
        OptionCase{{"--quiet", "--progress"},
                   2,
                   "",
                   "kawm-demo: --quiet excludes --progress (see kawm-demo --help)\n"},
        OptionCase{{"--objects", "-", "--summary"},
                   2,
                   "",
                   "kawm-demo: --summary excludes --objects (see kawm-demo --help)\n"},
        OptionCase{{"--objects", "no-such-keys.txt"},
                   2,
                   "",
                   "kawm-demo: --objects: cannot open no-such-keys.txt: No such file or "
                   "directory\n"}));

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
    EXPECT_EQ(demo.status, 3);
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
                   ":5: at /objects/0/in: cycle of attachments and holding collections: pump "
                   "-in-> motor -attach-> pump"},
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

// A file of the given bytes, removed when it ends.
class ModelFile {
public:
    explicit ModelFile(std::string const& bytes)
        : path_(std::string(P_tmpdir) + "/kawm-demo-model-" + std::to_string(getpid()) + '-' +
                std::to_string(next_++) + ".json") {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ModelFile(ModelFile const&) = delete;
    ModelFile& operator=(ModelFile const&) = delete;
    ~ModelFile() { std::remove(path_.c_str()); }

    std::string const& path() const noexcept { return path_; }

private:
    static inline int next_ = 0;
    std::string path_;
};

TEST(Generate, TheSameSeedGivesTheSameModelAndAnotherSeedAnother) {
    DemoProcess const first = DemoProcess::run({"--generate", "2500", "--seed", "7"});
    DemoProcess const again = DemoProcess::run({"--generate", "2500", "--seed", "7"});
    DemoProcess const other = DemoProcess::run({"--generate", "2500", "--seed", "8"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, again.out);
    EXPECT_NE(first.out, other.out);
    EXPECT_EQ(DemoProcess::run({"--seed", "7"}).status, 2);
}

// Every size gives a model that loads, the smallest ones too, and the model holds every kind
// of object and attachment, so that each is exercised at scale.
TEST(Generate, EverySizeGivesAValidModelOfThatManyObjectsAndEveryKind) {
    for (char const* size : {"0", "1", "2", "5", "14", "999", "2500"}) {
        DemoProcess const generated = DemoProcess::run({"--generate", size});
        ASSERT_EQ(generated.status, 0) << generated.err;
        Json const model = Json::parse(generated.out);
        EXPECT_EQ(model.at("objects").size(), std::stoul(size));
        ModelFile const file(generated.out);
        DemoProcess const loaded = DemoProcess::run({"--model", file.path(), "--format", "json"});
        EXPECT_EQ(loaded.status, 0) << size << ": " << loaded.err;
    }
    Json const model = Json::parse(DemoProcess::run({"--generate", "2500"}).out);
    std::set<std::string> kinds;
    std::set<std::string> types;
    for (Json const& object : model.at("objects")) {
        kinds.insert(object.at("kind").get<std::string>());
        if (object.contains("attach")) {
            types.insert(object.at("attach").at("type").get<std::string>());
        }
    }
    EXPECT_EQ(kinds.size(), 6U);
    EXPECT_EQ(types, (std::set<std::string>{"fixed", "hinged", "sliding", "resting"}));
    EXPECT_GT(model.at("domains").size(), 4U);
    EXPECT_FALSE(model.at("instanceManagers").empty());
}

// A model of real size loads; damaged near its end it still gives one line and exit 3.
TEST(LargeModel, LoadsWithoutLimitOnItsEntries) {
    ModelFile const file(DemoProcess::run({"--generate", "100000", "--seed", "3"}).out);
    DemoProcess const demo =
        DemoProcess::run({"--model", file.path(), "--object", "site/a0002/u03/g004-flange"});
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_NE(demo.out.find("object site/a0002/u03/g004-flange of model \"Generated plant\""),
              std::string::npos);
}

TEST(DamagedModel, DamagedNearItsEndGivesOneLineAtTheFaultAndExitThree) {
    std::string const model = DemoProcess::run({"--generate", "30000", "--seed", "3"}).out;
    std::size_t const late = model.rfind("\"key\": \"site/", model.find("\"instanceManagers\""));
    auto const lineOf = [&](std::size_t at) {
        return std::to_string(
            1 + std::count(model.begin(), model.begin() + static_cast<long>(at), '\n'));
    };
    auto const replaced = [&](std::size_t at, std::size_t length, std::string const& by) {
        return model.substr(0, at) + by + model.substr(at + length);
    };
    std::size_t const brace = model.rfind('{', late);
    struct Damage {
        std::string bytes;
        std::string message; // a fragment of the line, after the file's name
    };
    for (Damage const& damage : {
             Damage{model.substr(0, model.size() * 3 / 4), ": syntax error"},
             Damage{replaced(late, 0, std::string(1, '\0')), ":" + lineOf(late) + ":"},
             Damage{replaced(brace, 1, "{\"kind\": \"part\", "),
                    ":" + lineOf(brace) +
                        ": at /objects/29999/kind: member \"kind\" is given "
                        "twice"},
             Damage{
                 replaced(late + 8, model.find('"', late + 8) - late - 8, "site/a0000/u00/scope"),
                 ": at /objects/29999/key: duplicate key \"site/a0000/u00/scope\""},
             Damage{replaced(brace, 1, "{\"in\": \"site/nowhere\", "),
                    ":" + lineOf(brace) + ": at /objects/29999/in: no object \"site/nowhere\""},
         }) {
        ModelFile const file(damage.bytes);
        DemoProcess const demo = DemoProcess::run({"--model", file.path()});
        EXPECT_EQ(demo.status, 3);
        EXPECT_EQ(demo.out, "");
        EXPECT_EQ(lines(demo.err), 1U) << demo.err;
        EXPECT_EQ(demo.err.rfind(file.path(), 0), 0U) << demo.err;
        EXPECT_NE(demo.err.find(damage.message), std::string::npos) << demo.err;
    }
}

TEST(ModelSizeOption, RefusesAFileLargerThanTheLimitAndTakesUnits) {
    std::string const bytes = DemoProcess::run({"--generate", "20"}).out;
    ModelFile const file(bytes);
    std::string const size = std::to_string(bytes.size());
    DemoProcess const within = DemoProcess::run({"--model", file.path(), "--max-model-size", size});
    EXPECT_EQ(within.status, 0) << within.err;
    DemoProcess const beyond = DemoProcess::run(
        {"--model", file.path(), "--max-model-size", std::to_string(bytes.size() - 1)});
    EXPECT_EQ(beyond.status, 3);
    EXPECT_EQ(beyond.err, file.path() + ": the file is larger than " +
                              std::to_string(bytes.size() - 1) +
                              " bytes, the limit that --max-model-size sets\n");
    DemoProcess const units =
        DemoProcess::run({"--model", file.path(), "--max-model-size", "1KiB"});
    EXPECT_EQ(units.status, 3);
    EXPECT_NE(units.err.find("larger than 1024 bytes"), std::string::npos) << units.err;
    EXPECT_EQ(DemoProcess::run({"--max-model-size", "lots"}).status, 2);
}

// kawm-demo run by the shell, its standard output led by `redirect`: "> FILE" or "| COMMAND".
DemoProcess shell(std::string const& arguments, std::string const& redirect) {
    return DemoProcess::runTool(
        {"sh", "-c", std::string(KAWM_DEMO_PROGRAM) + ' ' + arguments + ' ' + redirect});
}

struct StatusCase {
    std::string arguments; // for the shell
    std::string redirect;
    int status;
    std::string err; // a fragment of standard error
};

void PrintTo(StatusCase const& c, std::ostream* out) {
    *out << c.arguments << ' ' << c.redirect;
}

class ExitStatus : public testing::TestWithParam<StatusCase> {};

// Each kind of outcome has its status, and every failure says what it is in one line.
TEST_P(ExitStatus, TellsTheKindOfOutcome) {
    DemoProcess const demo = shell(GetParam().arguments, GetParam().redirect);
    EXPECT_EQ(demo.status, GetParam().status) << demo.err;
    EXPECT_THAT(demo.err, testing::HasSubstr(GetParam().err));
    EXPECT_EQ(lines(demo.err), GetParam().err.empty() ? 0U : 1U) << demo.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatus,
    testing::Values(
        StatusCase{"--summary", "> /dev/null", 0, ""},
        StatusCase{"--format json", "> /dev/full", 1, "kawm-demo: cannot write the report"},
        StatusCase{"--format svg", "> /dev/full", 1, "kawm-demo: cannot write the report"},
        StatusCase{"--objects /dev/null", "> /dev/full", 0, ""},
        StatusCase{"--help", "> /dev/full", 1, "kawm-demo: cannot write the help"},
        StatusCase{"--version", "> /dev/full", 1, "kawm-demo: cannot write the version"},
        StatusCase{"--generate 10", "> /dev/full", 1, "kawm-demo: cannot write the model"},
        StatusCase{"--generate -5", "", 2, "--generate: \"-5\" is not a count"},
        StatusCase{"--objects /", "", 2, "kawm-demo: --objects: cannot read /: it is a directory"},
        StatusCase{"--objects /proc/self/mem", "", 2,
                   "kawm-demo: --objects: cannot read "
                   "/proc/self/mem"},
        StatusCase{"--summary --format dot", "", 2, "--summary excludes --format dot"},
        StatusCase{"--model /nonexistent.json", "", 3, "/nonexistent.json: cannot open the file"},
        StatusCase{"--model /dev/zero", "", 3, "/dev/zero:1:1: a NUL byte, which no model file"},
        StatusCase{"--object site/nope", "", 4, "no model object \"site/nope\""},
        StatusCase{"--format dot --object site/nope", "", 4, "no model object"}));

// The model of standard input is the model of the file; its faults name standard input.
TEST(ModelOption, ReadsStandardInputForADash) {
    std::ifstream in(example, std::ios::binary);
    std::string const text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (char const* format : {"text", "json"}) {
        DemoProcess const fromInput = DemoProcess::run({"--model", "-", "--format", format}, text);
        DemoProcess const fromFile = DemoProcess::run({"--model", example, "--format", format});
        ASSERT_EQ(fromInput.status, 0) << fromInput.err;
        EXPECT_EQ(fromInput.out, fromFile.out);
    }
    DemoProcess const objects =
        DemoProcess::run({"--model", "-", "--objects", "/dev/null", "--format", "json"}, text);
    EXPECT_EQ(objects.status, 0) << objects.err;

    for (auto const& [input, err] : {
             std::pair<std::string, std::string>{"", "(standard input):1:1: syntax error"},
             std::pair<std::string, std::string>{"{\n  \"format\"" + std::string(1, '\0'),
                                                 "(standard input):2:11: a NUL byte"},
             std::pair<std::string, std::string>{text, "(standard input): the file is larger than "
                                                       "100 bytes"},
         }) {
        DemoProcess const bad =
            DemoProcess::run({"--model", "-", "--max-model-size", "100"}, input);
        EXPECT_EQ(bad.status, 3);
        EXPECT_EQ(bad.out, "");
        EXPECT_THAT(bad.err, testing::StartsWith(err));
        EXPECT_EQ(lines(bad.err), 1U);
    }
}

// However many objects it is asked for, the generator writes as it makes them: a reader that
// stops after a hundred bytes ends it at once.
TEST(Generate, EndsWhenItsReaderStops) {
    DemoProcess const head = shell("--generate 1000000000000", "| head -c 100");
    EXPECT_EQ(head.status, 0) << head.err;
    EXPECT_EQ(head.out.size(), 100U);
    EXPECT_THAT(head.out, testing::StartsWith("{\n  \"format\": \"kawm-model/1\""));
    // and without the signal of a broken pipe, by the failed write
    DemoProcess const ignored =
        DemoProcess::runTool({"sh", "-c",
                              "trap '' PIPE; " + std::string(KAWM_DEMO_PROGRAM) +
                                  " --generate 1000000000000 | head -c 100 > /dev/null"});
    EXPECT_EQ(ignored.status, 0) << ignored.err;
    EXPECT_EQ(ignored.err, "kawm-demo: cannot write the model\n");
}

} // namespace
