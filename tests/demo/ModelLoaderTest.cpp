// The model loader: the lines of JSON values, the faults of model files, the model it builds.
#include "ModelLoader.h"
#include "DbDomain.h"
#include "JsonDocument.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "ModelDescription.h"
#include "Placement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <string>
#include <vector>

namespace {

using kawm::demo::JsonDocument;
using kawm::demo::loadModel;
using kawm::demo::LoadStage;
using kawm::demo::Model;
using kawm::demo::ModelDescription;
using kawm::demo::ModelError;
using kawm::demo::Placement;

ModelError errorOf(std::string const& text) {
    auto result = loadModel(text, "t.json");
    if (auto const* error = std::get_if<ModelError>(&result)) {
        return *error;
    }
    ADD_FAILURE() << "the model loaded: " << text;
    return ModelError("t.json", 0, 0, {}, {});
}

// A document with the given objects and more members at the top.
std::string model(std::string const& objects, std::string const& more = "") {
    return R"({"format": "kawm-model/1", "database": "p", )" + more + R"("objects": [)" + objects +
           "]}";
}

TEST(JsonDocument, FindsTheLineOnWhichEachValueBegins) {
    std::string const text = "{\n"
                             "  \"objects\": [\n"
                             "    { \"key\": \"a\",\n"
                             "      \"kind\":\n"
                             "        \"part\" },\n"
                             "    { \"position\": [1,\n"
                             "        2, 3] }\n"
                             "  ]\n"
                             "}\n";
    JsonDocument const document(text, false, "t.json");
    EXPECT_EQ(document.lineOf(""), 1U);
    EXPECT_EQ(document.lineOf("/objects"), 2U);
    EXPECT_EQ(document.lineOf("/objects/0"), 3U);
    EXPECT_EQ(document.lineOf("/objects/0/kind"), 5U);
    EXPECT_EQ(document.lineOf("/objects/1/position/0"), 6U);
    EXPECT_EQ(document.lineOf("/objects/1/position/2"), 7U);
    EXPECT_EQ(document.lineOf("/objects/2"), 0U);
    EXPECT_EQ(document.lineOf("/missing"), 0U);
}

struct Fault {
    std::string text;
    std::string pointer;
    std::string message; // a fragment
};

void PrintTo(Fault const& fault, std::ostream* out) {
    *out << fault.pointer << ": " << fault.message;
}

class ModelFault : public testing::TestWithParam<Fault> {};

TEST_P(ModelFault, IsTheOneErrorWithItsPointer) {
    ModelError const error = errorOf(GetParam().text);
    EXPECT_EQ(error.file(), "t.json");
    EXPECT_EQ(error.pointer(), GetParam().pointer) << error.what();
    EXPECT_NE(error.message().find(GetParam().message), std::string::npos) << error.what();
}

std::string const scope = R"({"key": "s", "kind": "scope"})";

INSTANTIATE_TEST_SUITE_P(
    Values, ModelFault,
    testing::Values(
        Fault{"[]", "", "expected an object, found an array"}, Fault{"{} {}", "", "syntax error"},
        Fault{R"({"format": "kawm-model/1", /* no */ "objects": []})", "", "syntax error"},
        Fault{R"({"format": "kawm-model/2", "database": "p", "objects": []})", "/format",
              "unsupported format \"kawm-model/2\"; expected \"kawm-model/1\""},
        Fault{R"({"format": "kawm-model/1", "objects": []})", "", "missing member \"database\""},
        Fault{model(R"({"key": "a", "kind": "part", "name": ""})"), "/objects/0/name",
              "a name is 1 to 200 bytes"},
        Fault{model(R"({"key": "a", "kind": "part", "location": {"position": [1, 2]}})"),
              "/objects/0/location/position", "expected an array of three numbers, found an array"},
        Fault{model(R"({"key": "a", "kind": "part", "location": {"position": [1e10, 0, 0]}})"),
              "/objects/0/location/position/0", "outside [-1000000000, 1000000000]"},
        Fault{model(R"({"key": "a", "kind": "part", "location": {"rotation": {"axis": [0, 0, 0],
              "angle": 5}}})"),
              "/objects/0/location/rotation/axis", "a rotation axis must not be zero"},
        Fault{model(R"({"key": "a", "kind": "part", "location": {"rotation": {"axis": [0, 0, 1],
              "angle": 400}}})"),
              "/objects/0/location/rotation/angle", "outside [-360, 360]"},
        Fault{
            model(R"({"key": "a", "kind": "part", "location": {"rotation": {"axis": [0, 0, 1]}}})"),
            "/objects/0/location/rotation", "missing member \"angle\""},
        Fault{model(scope +
                    R"(, {"key": "a", "kind": "part", "attach": {"to": "s", "type": "glued"}})"),
              "/objects/1/attach/type", "unknown attachment type \"glued\""}));

// The text as a whole is read before any value is judged: a syntax error or a repeated member
// anywhere comes before a fault of any value.
INSTANTIATE_TEST_SUITE_P(
    Text, ModelFault,
    testing::Values(
        Fault{model(R"({"key": "a", "kind": "pipe"}, {"key": "b", "kind": "part",})"), "",
              "syntax error while parsing object key"},
        Fault{model(R"({"key": "a", "kind": "pipe"}, {"key": "b", "kind": "part"})",
                    R"("report": {"keyHandle": {"from": "a", "to": "b", "from": "b"}}, )"),
              "/report/keyHandle/from", "member \"from\" is given twice"},
        Fault{model(R"({"key": "a", "kind": "part", "m1": 1, "m2": 2, "m3": 3, "m4": 4, "m5": 5,
              "m6": 6, "m7": 7, "m8": 8, "m9": 9, "m10": 10, "m11": 11, "m9": 12})"),
              "/objects/0/m9", "member \"m9\" is given twice"},
        Fault{model(R"({"key": "a", "kind": "part", "location": {"position": [1e400, 0, 0]}})"), "",
              "number overflow"},
        Fault{model(R"({"key": "a", "kind": "part", "location": {"position": [0, 0,
              -99999999999999999999]}})"),
              "/objects/0/location/position/2",
              "the integer \"-99999999999999999999\" lies "
              "beyond 64 bits"}));

// Nesting is bounded, so that no text exhausts the stack: 32 levels are read, 33 are not.
TEST(ModelFault, NestingDeeperThanTheLimitIsRefused) {
    auto const nested = [](std::size_t levels) {
        std::size_t const arrays = levels - 1; // inside the document's object
        return R"({"format": "kawm-model/1", "database": "p", "objects": )" +
               std::string(arrays, '[') + std::string(arrays, ']') + "}";
    };
    ModelError const within = errorOf(nested(JsonDocument::maxDepth));
    EXPECT_EQ(within.message(), "expected an object, found an array");
    ModelError const beyond = errorOf(nested(JsonDocument::maxDepth + 1));
    EXPECT_EQ(beyond.message(), "arrays and objects are nested deeper than 32 levels");
    std::string pointer = "/objects";
    for (std::size_t level = 3; level <= JsonDocument::maxDepth + 1; ++level) {
        pointer += "/0";
    }
    EXPECT_EQ(beyond.pointer(), pointer);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ModelFault,
    testing::Values(
        Fault{model(R"({"key": "a//b", "kind": "part"})"), "/objects/0/key",
              "invalid key \"a//b\""},
        Fault{model(R"({"key": "a b", "kind": "part"})"), "/objects/0/key", "invalid key \"a b\""},
        Fault{model(R"({"key": "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q", "kind": "part"})"),
              "/objects/0/key", "1 to 16 segments"},
        Fault{model(R"({"key": "/a", "kind": "part"})"), "/objects/0/key", "invalid key \"/a\""},
        Fault{model(R"({"key": "a/", "kind": "part"})"), "/objects/0/key", "invalid key \"a/\""},
        Fault{model(R"({"key": "", "kind": "part"})"), "/objects/0/key", "invalid key \"\""},
        Fault{model(R"({"key": "a/)" + std::string(65, 's') + R"(/b", "kind": "part"})"),
              "/objects/0/key", "of 1 to 64 letters"},
        Fault{model(R"({"key": ")" + std::string(65, 's') + R"(", "kind": "part"})"),
              "/objects/0/key", "of 1 to 64 letters"},
        Fault{model(R"({"key": "d", "kind": "part"})", R"("domains": [{"key": "d"}], )"),
              "/objects/0/key", "duplicate key \"d\", given first at /domains/0/key"},
        Fault{model(R"({"key": "a", "kind": "part"}, {"key": "a/b", "kind": "part"})"),
              "/objects/1/key", "\"a/b\" lies under \"a\", which is an object, not a domain"},
        Fault{model(R"({"key": "a", "kind": "part"})", R"("domains": [{"key": "x/y"}], )"),
              "/domains/0/key", "\"x/y\" lies in domain \"x\", which /domains does not declare"}));

INSTANTIATE_TEST_SUITE_P(
    References, ModelFault,
    testing::Values(
        Fault{model(R"({"key": "a", "kind": "part", "in": "d"})", R"("domains": [{"key": "d"}], )"),
              "/objects/0/in", "\"d\" is a domain, not an object"},
        Fault{model(R"({"key": "a", "kind": "part"}, {"key": "b", "kind": "part", "in": "a"})"),
              "/objects/1/in",
              "\"a\" is a part; only a collection, scope or component holds objects"},
        Fault{model(R"({"key": "a", "kind": "logical-collection", "in": "a"})"), "/objects/0/in",
              "\"a\" is a logical-collection; only a collection"},
        Fault{model(R"({"key": "a", "kind": "scope", "in": "a"})"), "/objects/0/in",
              "holding cycle: a -> a"},
        Fault{model(R"({"key": "c", "kind": "collection", "attach": {"to": "o"}},
              {"key": "x", "kind": "part"},
              {"key": "o", "kind": "part", "attach": {"to": "x"}, "in": "c"})"),
              "/objects/0/attach/to",
              "cycle of attachments and holding collections: c -attach-> o -in-> c"},
        Fault{model(R"({"key": "y", "kind": "part", "attach": {"to": "o"}},
              {"key": "c", "kind": "scope", "in": "x2"},
              {"key": "x2", "kind": "scope", "attach": {"to": "x"}},
              {"key": "o", "kind": "part", "in": "c"},
              {"key": "x", "kind": "part", "attach": {"to": "o"}})"),
              "/objects/1/in",
              "cycle of attachments and holding collections: c -in-> x2 -attach-> x -attach-> o "
              "-in-> c"},
        Fault{model(R"({"key": "a", "kind": "part", "members": []})"), "/objects/0/members",
              "only a logical-collection has members"},
        Fault{model(R"({"key": "a", "kind": "part"},
              {"key": "l", "kind": "logical-collection", "members": ["a", "a"]})"),
              "/objects/1/members/1", "\"a\" is listed twice"},
        Fault{model(R"({"key": "l", "kind": "logical-collection", "members": ["l"]})"),
              "/objects/0/members/0", "a logical collection is not a member of itself"},
        Fault{model(scope, R"("instanceManagers": [{"key": "m", "instances": ["s", "t"]}], )"),
              "/instanceManagers/0/instances/1", "no object \"t\" in the model"},
        Fault{model(scope, R"("instanceManagers": [{"key": "m", "instances": ["m"]}], )"),
              "/instanceManagers/0/instances/0", "\"m\" is an instance manager, not an object"},
        Fault{model(scope, R"("report": {"keyHandle": {"from": "s", "to": "t"}}, )"),
              "/report/keyHandle/to", "no object \"t\" in the model"},
        Fault{model(scope, R"("report": {"recreation": {"object": "s"}}, )"), "/report/recreation",
              "missing member \"location\""}));

// Every name is refused with a control character in it, C1 (which terminals obey: U+009B
// begins an escape sequence) as C0, whether JSON writes it escaped or as it is.
INSTANTIATE_TEST_SUITE_P(
    Names, ModelFault,
    testing::Values(
        Fault{R"({"format": "kawm-model/1", "database": "p\u009b2J", "objects": []})", "/database",
              "a name is 1 to 200 bytes of text without control characters"},
        Fault{model(R"({"key": "a", "kind": "part"})", R"("domains": [{"key": "d", "name": ")"
                                                       "\u0085\"}], "),
              "/domains/0/name", "without control characters"},
        Fault{model(R"({"key": "a", "kind": "part", "name": "x\u0080"})"), "/objects/0/name",
              "without control characters"},
        Fault{model("{\"key\": \"a\", \"kind\": \"part\", \"name\": \"x\u009fy\"}"),
              "/objects/0/name", "without control characters"},
        Fault{model(R"({"key": "a", "kind": "part", "name": "\u001b[31m"})"), "/objects/0/name",
              "without control characters"},
        Fault{model(R"({"key": "a", "kind": "part", "name": "x\u007f"})"), "/objects/0/name",
              "without control characters"}));

// A NUL byte ends the text for some parsers; here it is an error wherever it lies.
TEST(ModelFault, ANulByteIsAnErrorAtItsLine) {
    std::string const valid = model(R"({"key": "a", "kind": "part"})");
    for (auto const& [text, line] : {
             std::pair{valid + std::string("\0garbage", 8), 1U},
             std::pair{"\n" + valid + std::string("\n\n\0", 3), 4U},
             std::pair{std::string("{\"format\":\n \"kawm-\0model/1\"}", 26), 2U},
         }) {
        ModelError const error = errorOf(text);
        EXPECT_EQ(error.line(), line) << error.what();
        EXPECT_NE(error.message().find("NUL"), std::string::npos) << error.what();
    }
}

// Every error is one line a terminal shows as it is, however long or strange the parts it
// quotes: member names in pointers, keys, the file's name.
TEST(ModelFault, EveryErrorIsOnePrintableLineOfBoundedLength) {
    std::string const huge(1'000'000, 'm');
    struct Case {
        std::string text;
        std::string fileName;
        std::string shown; // a fragment of what()
    };
    for (Case const& c : {
             Case{model(R"({"key": "a", "kind": "part", "co\nlour": 1})"), "t.json",
                  "at /objects/0/co\\x0alour: unknown member \"co\\x0alour\"; expected"},
             Case{model(R"({"key": "a", "kind": "part", "x\u0000y": 1})"), "t.json",
                  "at /objects/0/x\\x00y: unknown member \"x\\x00y\"; expected"},
             Case{model(R"({"key": "a", "kind": "part", "\u001b[2J": 1})"), "t.json",
                  "at /objects/0/\\x1b[2J:"},
             Case{model(R"({"key": "a", "kind": "part", ")" + huge + R"(": 1})"), "t.json",
                  "at /objects/0/mmmm"},
             Case{model(R"({"key": "a", "kind": "part", "\u00e9\u009b": 1})"), "t.json",
                  "at /objects/0/\u00e9\\xc2\\x9b:"},
             Case{"[]", "dir/\n\x1b]0;x\x07\\\xff.json", "dir/\\x0a\\x1b]0;x\\x07\\\\xff.json:1: "},
             Case{"[]", huge, "mmm...:1: expected an object"},
         }) {
        auto result = loadModel(c.text, c.fileName);
        ASSERT_TRUE(std::holds_alternative<ModelError>(result));
        std::string const line = std::get<ModelError>(result).what();
        EXPECT_LE(line.size(), ModelError::maxLineLength);
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
        })) << line;
        EXPECT_NE(line.find(c.shown), std::string::npos) << line.substr(0, 300);
    }
}

TEST(ModelError, PrintableCutsAtACharacterWithAnEllipsis) {
    EXPECT_EQ(ModelError::printable("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(ModelError::printable("abcdefghijk", 10), "abcdefg...");
    EXPECT_EQ(ModelError::printable("abcdef\u00e9\u00e9", 10), "abcdef\u00e9\u00e9");
    EXPECT_EQ(ModelError::printable("abcdef\u00e9\u00e9", 9), "abcdef...");
    EXPECT_EQ(ModelError::printable("abcdefgh\n", 10), "abcdefg...");
    EXPECT_EQ(ModelError::printable("\xe2\x82", 10), "\\xe2\\x82");
    EXPECT_EQ(ModelError::printable("\xed\xa0\x80 \xc0\xaf \u20ac", 40),
              "\\xed\\xa0\\x80 \\xc0\\xaf \u20ac");
}

// The longest key a model file may give: 16 segments of 64 bytes, each of them made of every
// kind of byte a segment may hold, below the 15 domains it names.
TEST(ModelLoad, TheLongestKeyLoadsBelowItsDomains) {
    std::string const segment = "Az09._-" + std::string(57, 's');
    ASSERT_EQ(segment.size(), ModelDescription::maxSegmentLength);
    std::string key;
    std::string domains;
    for (std::size_t i = 0; i < ModelDescription::maxKeySegments; ++i) {
        if (i > 0) {
            domains += (i == 1 ? "" : ", ") + std::string(R"({"key": ")") + key + "\"}";
            key += '/';
        }
        key += segment;
    }
    ASSERT_EQ(key.size(), ModelDescription::maxKeyLength);
    auto const loaded = loadModel(
        model(R"({"key": ")" + key + R"(", "kind": "part"})", R"("domains": [)" + domains + "], "),
        "t.json");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Model>>(loaded))
        << std::get<ModelError>(loaded).what();
    EXPECT_EQ(std::get<std::unique_ptr<Model>>(loaded)->objects().at(0).key, key);
}

TEST(ModelLoad, TellsEachStageAsItBeginsAndEndsInOrder) {
    std::string const text = model(R"({"key": "s", "kind": "scope"}, {"key": "a", "kind": "part",
        "in": "s"}, {"key": "b", "kind": "part", "attach": {"to": "a"}})");
    struct Told {
        LoadStage stage;
        std::uint64_t done;
        std::uint64_t total;
        bool operator==(Told const&) const = default;
    };
    std::vector<Told> told;
    auto const loaded =
        loadModel(text, "t.json", [&](LoadStage stage, std::uint64_t done, std::uint64_t total) {
            told.push_back(Told{stage, done, total});
        });
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Model>>(loaded))
        << std::get<ModelError>(loaded).what();
    std::uint64_t const bytes = text.size();
    EXPECT_EQ(told, (std::vector<Told>{{LoadStage::parsing, 0, bytes},
                                       {LoadStage::parsing, bytes, bytes},
                                       {LoadStage::validating, 0, 3},
                                       {LoadStage::validating, 3, 3},
                                       {LoadStage::building, 0, 3},
                                       {LoadStage::building, 3, 3}}));
}

UXTran3D absoluteOf(KaObj& obj) {
    UXTran3D location;
    Model::aspectOf(obj)->getAbsLocInStandardForm(location);
    return location;
}

TEST(ModelBuild, PlacesEachObjectAgainstItsPrimaryParentAndKeepsTheFilesOrder) {
    std::string const text = R"({
        "format": "kawm-model/1", "database": "plant",
        "domains": [{"key": "d/e"}, {"key": "d", "name": "Domain"}],
        "objects": [
            {"key": "d/e/q", "kind": "part", "in": "d/s",
             "attach": {"to": "d/p", "type": "sliding"},
             "location": {"position": [0, 2, 0]}},
            {"key": "d/s", "kind": "scope",
             "location": {"position": [10, 0, 0], "rotation": {"axis": [0, 0, 1], "angle": 90}}},
            {"key": "d/p", "kind": "part", "name": "Pump", "in": "d/s",
             "location": {"position": [1, 0, 0]}}
        ]})";
    auto loaded = loadModel(text, "t.json");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Model>>(loaded))
        << std::get<ModelError>(loaded).what();
    Model& model = *std::get<std::unique_ptr<Model>>(loaded);

    ASSERT_EQ(model.domains().size(), 3U);
    EXPECT_EQ(model.domains()[2].domain->name.toUtf8(), "Domain");
    ASSERT_EQ(model.objects().size(), 3U);
    EXPECT_EQ(model.objects()[0].key, "d/e/q");
    KaObj& q = *model.find("d/e/q");
    KaObj& s = *model.find("d/s");
    KaObj& p = *model.find("d/p");
    EXPECT_EQ(p.name.toUtf8(), "Pump");
    // Only an object's whole key finds it.
    for (char const* key : {"", "d", "d/e", "d/", "/d/p", "d//p", "d/p/", "d/p/x", "d/x", "x/p"}) {
        EXPECT_EQ(model.find(key), nullptr) << key;
    }

    // p lies in s, turned with it; q is attached to p, so p is its frame.
    auto const position = [](UXTran3D const& t) { return Placement::fromStandardForm(t).position; };
    Placement::Vector const sAt = position(absoluteOf(s));
    Placement::Vector const pAt = position(absoluteOf(p));
    Placement::Vector const qAt = position(absoluteOf(q));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(sAt[i], (Placement::Vector{10, 0, 0})[i], 1e-12);
        EXPECT_NEAR(pAt[i], (Placement::Vector{10, 1, 0})[i], 1e-12);
        EXPECT_NEAR(qAt[i], (Placement::Vector{8, 1, 0})[i], 1e-12);
    }
    KaWmObjAspect const& qAspect = *Model::aspectOf(q);
    EXPECT_EQ(qAspect.attachmentParent(), &p);
    EXPECT_EQ(qAspect.scope(), &s);
    RWClassicTValOrderedVector<KaObj*> children;
    Model::aspectOf(p)->getAttachedChildrenByType(children, AttachmentType::sliding);
    ASSERT_EQ(children.entries(), 1U);
    EXPECT_EQ(children[0], &q);
}

} // namespace
