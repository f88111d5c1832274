// The glTF reader: the mapping of scenes and nodes, where nodes lie, the container of GLB files,
// and the faults it refuses, held to the glTF validator's own suite where it is at hand.
#include "GltfReader.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "ModelLoader.h"
#include "NodeTransform.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kawm::demo::describeModel;
using kawm::demo::loadModel;
using kawm::demo::Model;
using kawm::demo::ModelDescription;
using kawm::demo::ModelError;
using kawm::demo::NodeTransform;
namespace fs = std::filesystem;

fs::path const fixtures = KAWM_GLTF_FIXTURES;
fs::path const sharedData = KAWM_SHARED_DATA;

std::string contentsOf(fs::path const& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ModelDescription describe(std::string const& bytes, std::string const& name = "t.gltf") {
    auto described = describeModel(bytes, name);
    if (auto const* error = std::get_if<ModelError>(&described)) {
        ADD_FAILURE() << error->what();
        return {};
    }
    return std::get<ModelDescription>(std::move(described));
}

ModelError errorOf(std::string const& bytes, std::string const& name = "t.gltf") {
    auto described = describeModel(bytes, name);
    if (auto const* error = std::get_if<ModelError>(&described)) {
        return *error;
    }
    ADD_FAILURE() << "the asset was read: " << bytes.substr(0, 200);
    return ModelError(name, 0, 0, {}, {});
}

// An asset of the given members besides "asset".
std::string asset(std::string const& members) {
    return R"({"asset": {"version": "2.0"})" + (members.empty() ? "" : ", " + members) + "}";
}

// A GLB file of the given chunks, each a type and its contents; `declared` overrides the
// length its header gives.
std::string glb(std::vector<std::pair<std::uint32_t, std::string>> const& chunks,
                std::int64_t declared = -1) {
    auto const word = [](std::uint32_t value) {
        std::string bytes(4, '\0');
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[i] = static_cast<char>((value >> (8 * i)) & 0xffU);
        }
        return bytes;
    };
    std::string body;
    for (auto const& [type, contents] : chunks) {
        body += word(static_cast<std::uint32_t>(contents.size())) + word(type) + contents;
    }
    auto const length = declared >= 0 ? static_cast<std::uint32_t>(declared)
                                      : static_cast<std::uint32_t>(12 + body.size());
    return "glTF" + word(2) + word(length) + body;
}

constexpr std::uint32_t jsonChunk = 0x4E4F534A;
constexpr std::uint32_t binChunk = 0x004E4942;

// `text` padded with blanks to a multiple of 4 bytes, as a JSON chunk is.
std::string padded(std::string text) {
    text.resize((text.size() + 3) / 4 * 4, ' ');
    return text;
}

ModelDescription::Object const& objectOf(ModelDescription const& description,
                                         std::string_view key) {
    for (auto const& object : description.objects) {
        if (description.keyOf(object) == key) {
            return object;
        }
    }
    throw std::out_of_range("no object " + std::string(key));
}

// The key of the parent node's object, which both holds the object and is what it is attached
// to, fixed; empty for a root.
std::string parentOf(ModelDescription const& description, std::string_view key) {
    auto const& object = objectOf(description, key);
    if (object.in == ModelDescription::noObject) {
        EXPECT_EQ(object.attachedTo, ModelDescription::noObject) << key;
        return {};
    }
    EXPECT_EQ(object.attachedTo, object.in) << key;
    EXPECT_EQ(object.attachmentType, AttachmentType::fixed) << key;
    return std::string(description.keyOf(description.objects.at(object.in)));
}

std::string nameOf(ModelDescription const& description, std::string_view key) {
    return std::string(description.nameOf(objectOf(description, key)));
}

ModelDescription::Import::Note const* noteOf(ModelDescription const& description,
                                             std::string const& topic) {
    for (auto const& note : description.import->notes) {
        if (note.topic == topic) {
            return &note;
        }
    }
    return nullptr;
}

// ---- The mapping ----------------------------------------------------------------------------

TEST(GltfMapping, GivesEachSceneADomainTheDefaultFirstAndEachNodeAnObjectInItsParent) {
    ModelDescription const d = describe(asset(R"(
        "scene": 1,
        "scenes": [{"nodes": [2]}, {"name": "Main", "nodes": [0]}],
        "nodes": [
            {"name": "Frame", "children": [1], "translation": [1, 2, 3]},
            {"mesh": 0},
            {}
        ],
        "meshes": [{}])"),
                                        "folder/plant.model.gltf");
    EXPECT_EQ(d.database, "plant.model");
    ASSERT_EQ(d.domains.size(), 2U);
    EXPECT_EQ(d.domains[0].key, "scene-1");
    EXPECT_EQ(d.domains[0].name, "Main");
    EXPECT_EQ(d.domains[1].key, "scene-0");
    EXPECT_EQ(d.domains[1].name, "");
    ASSERT_EQ(d.objects.size(), 3U);
    std::vector<std::string> keys;
    for (auto const& object : d.objects) {
        keys.emplace_back(d.keyOf(object));
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"scene-1/node-0", "scene-1/node-1", "scene-0/node-2"}));
    EXPECT_EQ(d.sources[0].node, 0U);
    EXPECT_EQ(d.sources[2].node, 2U);

    auto const& frame = d.objects[0];
    EXPECT_EQ(d.nameOf(frame), "Frame");
    EXPECT_EQ(frame.kind, VoObjFactory::collection);
    EXPECT_EQ(parentOf(d, "scene-1/node-0"), "");
    EXPECT_EQ(frame.location.position, (kawm::demo::Placement::Vector{1, 2, 3}));
    auto const& child = d.objects[1];
    EXPECT_EQ(child.kind, VoObjFactory::part);
    EXPECT_EQ(parentOf(d, "scene-1/node-1"), "scene-1/node-0");

    ASSERT_TRUE(d.import);
    EXPECT_EQ(d.import->format, "gltf");
    EXPECT_EQ(d.import->schema, "2.0");
    EXPECT_EQ(d.import->metresPerUnit, 1);
    EXPECT_TRUE(d.import->notes.empty());
}

TEST(GltfMapping, GivesSharedTreesToTheFirstSceneAndNodesOfNoSceneADomainOfTheirOwn) {
    ModelDescription const d = describe(contentsOf(fixtures / "shared-scenes.gltf"));
    std::vector<std::string> domains;
    for (auto const& domain : d.domains) {
        domains.push_back(domain.key);
    }
    EXPECT_EQ(domains, (std::vector<std::string>{"scene-2", "scene-0", "scene-1", "no-scene"}));
    // Node 0 and its children are shown by scenes 0 and 2; the default scene, 2, gets them.
    EXPECT_EQ(d.keyOf(d.objects[0]), "scene-2/node-0");
    EXPECT_EQ(parentOf(d, "scene-2/node-2"), "scene-2/node-0");
    EXPECT_EQ(d.keyOf(d.objects[3]), "scene-0/node-3");
    EXPECT_EQ(parentOf(d, "no-scene/node-6"), "no-scene/node-5");
    ASSERT_NE(noteOf(d, "nodes in several scenes"), nullptr);
    EXPECT_EQ(noteOf(d, "nodes in several scenes")->count, 3U);
    ASSERT_NE(noteOf(d, "nodes in no scene"), nullptr);
    EXPECT_EQ(noteOf(d, "nodes in no scene")->count, 2U);
}

TEST(GltfMapping, MakesNamesFitForDisplay) {
    ModelDescription const d = describe(contentsOf(fixtures / "shared-scenes.gltf"));
    EXPECT_EQ(nameOf(d, "scene-2/node-1"), "tab here");
    // 150 letters and 40 two-byte characters: cut after the 25th, at 200 bytes.
    EXPECT_EQ(
        nameOf(d, "scene-2/node-2"), std::string(150, 'x') + [] {
            std::string accents;
            for (int i = 0; i < 25; ++i) {
                accents += "\xC3\xA9";
            }
            return accents;
        }());
    EXPECT_EQ(nameOf(d, "scene-1/node-4"), "");
    ModelDescription const unnamed = describe(asset(R"("nodes": [{"name": ""}])"));
    EXPECT_EQ(unnamed.nameOf(unnamed.objects[0]), "");
    ASSERT_NE(noteOf(d, "names"), nullptr);
    EXPECT_EQ(noteOf(d, "names")->text.substr(0, 2), "2 ");
}

// A deep hierarchy lives in attachments, not keys: every key has two segments.
TEST(GltfMapping, ReadsAHierarchyFarDeeperThanKeysAreLong) {
    constexpr std::size_t depth = 5000;
    std::string nodes;
    for (std::size_t i = 0; i < depth; ++i) {
        nodes += (i == 0 ? "" : ", ") + std::string(R"({"translation": [1, 0, 0])") +
                 (i + 1 < depth ? R"(, "children": [)" + std::to_string(i + 1) + "]}" : "}");
    }
    ModelDescription const d =
        describe(asset(R"("scenes": [{"nodes": [0]}], "nodes": [)" + nodes + "]"));
    ASSERT_EQ(d.objects.size(), depth);
    auto const& last = d.objects.back();
    EXPECT_EQ(d.keyOf(last), "scene-0/node-4999");
    EXPECT_EQ(last.attachedTo, depth - 2);
    EXPECT_EQ(last.location.position, (kawm::demo::Placement::Vector{1, 0, 0}));
}

// ---- Where nodes lie ------------------------------------------------------------------------

using Rows = std::array<std::array<double, 3>, 3>;

Rows rotation(std::array<double, 3> axis, double degrees) {
    double const length = std::hypot(axis[0], axis[1], axis[2]);
    for (double& c : axis) {
        c /= length;
    }
    double const a = degrees * std::numbers::pi / 180;
    double const c = std::cos(a);
    double const s = std::sin(a);
    auto const [x, y, z] = axis;
    return {{{c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
             {y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s},
             {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)}}};
}

Rows operator*(Rows const& a, Rows const& b) {
    Rows product{};
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            product[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
    return product;
}

struct Expected {
    std::string key;
    std::array<double, 3> position;
    Rows rotation;
};

void PrintTo(Expected const& expected, std::ostream* out) {
    *out << expected.key;
}

class GltfPlacement : public testing::TestWithParam<Expected> {};

// Worked out by hand from the file: the origins where the file puts them, the rotations the
// products of the nodes' own, whatever the scales and mirrors above. The file writes its
// quaternions to nine decimals.
TEST_P(GltfPlacement, IsTheFilesOriginTurnedByTheRotationsFromTheRoot) {
    static auto const loaded =
        loadModel(contentsOf(fixtures / "scaled-and-mirrored.gltf"), "s.gltf");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Model>>(loaded))
        << std::get<ModelError>(loaded).what();
    Model const& model = *std::get<std::unique_ptr<Model>>(loaded);
    Expected const& expected = GetParam();
    KaObj const* const obj = model.find(expected.key);
    ASSERT_NE(obj, nullptr);
    UXTran3D absolute;
    Model::aspectOf(*obj)->getAbsLocInStandardForm(absolute);
    for (int r = 0; r < 3; ++r) {
        auto const row = static_cast<std::size_t>(r);
        EXPECT_NEAR(absolute(r, 3), expected.position[row], 1e-8) << "position " << r;
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(absolute(r, c), expected.rotation[row][static_cast<std::size_t>(c)], 1e-8)
                << "rotation " << r << ", " << c;
        }
    }
}

Rows const z90 = rotation({0, 0, 1}, 90);
Rows const x90 = rotation({1, 0, 0}, 90);
Rows const identity = rotation({0, 0, 1}, 0);

INSTANTIATE_TEST_SUITE_P(
    ScaledAndMirrored, GltfPlacement,
    testing::Values(
        Expected{"scene-0/node-0", {1, 2, 3}, z90},
        // (1, 1, 0) scaled by (2, 0.5, 1) and turned about z: (-0.5, 2, 0) from the parent.
        Expected{"scene-0/node-1", {0.5, 4, 3}, z90* rotation({1, 0, 0}, 30)},
        // (0, 2, 1) turned 30° about x, scaled, turned 90° about z.
        Expected{"scene-0/node-2",
                 {0.5 - (std::sqrt(3.0) - 0.5) / 2, 4, 3 + 1 + std::sqrt(3.0) / 2},
                 z90* rotation({1, 0, 0}, 30)},
        // The matrix mirrors x and turns 90° about x: (1, 2, 3) goes to (-1, -3, 2).
        Expected{"scene-0/node-3", {4, 5, 6}, x90},
        Expected{"scene-0/node-4", {3, 2, 8}, x90* rotation({0, 1, 0}, 45)},
        // A zero scale gathers the children at the node's origin.
        Expected{"scene-0/node-6", {7, 0, 0}, identity}));

TEST(GltfPlacement, NotesTheNodesThatScaleOrMirror) {
    ModelDescription const d = describe(contentsOf(fixtures / "scaled-and-mirrored.gltf"));
    ASSERT_NE(noteOf(d, "scale"), nullptr);
    EXPECT_EQ(noteOf(d, "scale")->count, 2U);
    ASSERT_NE(noteOf(d, "mirror"), nullptr);
    EXPECT_EQ(noteOf(d, "mirror")->count, 1U);
}

// Column-major, as glTF writes them.
std::array<double, 16> matrixOf(Rows const& r, std::array<double, 3> const& scale,
                                std::array<double, 3> const& t) {
    std::array<double, 16> m{};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t row = 0; row < 3; ++row) {
            m[c * 4 + row] = r[row][c] * scale[c];
        }
    }
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    m[15] = 1;
    return m;
}

TEST(NodeTransform, DecomposesAMatrixIntoTranslationRotationAndScale) {
    Rows const r = rotation({1, 2, 3}, 70);
    auto const decomposed = NodeTransform::fromMatrix(matrixOf(r, {2, 3, 0.5}, {4, 5, 6}));
    ASSERT_TRUE(decomposed);
    EXPECT_EQ(decomposed->translation, (NodeTransform::Vector{4, 5, 6}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(decomposed->scale[i], (std::array<double, 3>{2, 3, 0.5})[i], 1e-12);
    }
    NodeTransform::Matrix const back = decomposed->rotationMatrix();
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(back[i], r[i / 3][i % 3], 1e-12);
    }
}

TEST(NodeTransform, PutsAMirrorIntoTheScaleOfX) {
    Rows const r = rotation({0, 1, 1}, 120);
    auto const decomposed = NodeTransform::fromMatrix(matrixOf(r, {-2, 1, 1}, {0, 0, 0}));
    ASSERT_TRUE(decomposed);
    EXPECT_TRUE(decomposed->mirrors());
    EXPECT_NEAR(decomposed->scale[0], -2, 1e-12);
    NodeTransform::Matrix const back = decomposed->rotationMatrix();
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(back[i], r[i / 3][i % 3], 1e-12);
    }
}

TEST(NodeTransform, TakesSinglePrecisionAndRefusesWhatIsNoTranslationRotationAndScale) {
    // BoxAnimated's first node: a rotation written in single precision.
    std::array<double, 16> const single{0.7071067690849304,
                                        0.0,
                                        0.7071067690849304,
                                        0.0,
                                        0.3535533845424652,
                                        0.8660253882408142,
                                        -0.3535533845424652,
                                        0.0,
                                        -0.6123724579811096,
                                        0.5,
                                        0.6123724579811096,
                                        0.0,
                                        -2.0,
                                        2.0,
                                        2.0,
                                        1.0};
    EXPECT_TRUE(NodeTransform::fromMatrix(single));
    EXPECT_EQ(NodeTransform::decompositionFault(single), nullptr);

    std::array<double, 16> sheared = matrixOf(identity, {1, 1, 1}, {0, 0, 0});
    sheared[4] = 0.01; // y leans towards x
    EXPECT_STREQ(NodeTransform::decompositionFault(sheared), "its axes are not orthogonal");
    std::array<double, 16> flat = matrixOf(identity, {1, 0, 1}, {0, 0, 0});
    EXPECT_STREQ(NodeTransform::decompositionFault(flat), "it is singular");
    std::array<double, 16> projective = matrixOf(identity, {1, 1, 1}, {0, 0, 0});
    projective[3] = 0.5;
    EXPECT_STREQ(NodeTransform::decompositionFault(projective), "its last row is not (0, 0, 0, 1)");
}

// ---- Faults ---------------------------------------------------------------------------------

struct Fault {
    std::string text;
    std::string pointer;
    std::string message; // a fragment
};

void PrintTo(Fault const& fault, std::ostream* out) {
    *out << fault.pointer << ": " << fault.message;
}

class GltfFault : public testing::TestWithParam<Fault> {};

TEST_P(GltfFault, IsTheOneErrorWithItsLineAndPointer) {
    ModelError const error = errorOf(GetParam().text);
    EXPECT_EQ(error.file(), "t.gltf");
    EXPECT_GT(error.line(), 0U) << error.what();
    EXPECT_EQ(error.pointer(), GetParam().pointer) << error.what();
    EXPECT_NE(error.message().find(GetParam().message), std::string::npos) << error.what();
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, GltfFault,
    testing::Values(
        Fault{asset(R"("nodes": [{}, {"children": [2]}, {"children": [1]}])"),
              "/nodes/1/children/0", "node loop, each node a child of the one before: 1 -> 2 -> 1"},
        Fault{asset(R"("nodes": [{"children": [0]}])"), "/nodes/0/children/0",
              "node 0 is a child of itself"},
        Fault{asset(R"("nodes": [{"children": [2]}, {"children": [2]}, {}])"),
              "/nodes/1/children/0", "node 2 is a child of node 0 already; a node has one parent"},
        Fault{asset(R"("nodes": [{"children": [1, 1]}, {}])"), "/nodes/0/children/1",
              "node 1 is listed twice"},
        Fault{asset(R"("nodes": [{"children": []}])"), "/nodes/0/children", "an empty array"},
        Fault{asset(R"("nodes": [{"children": [1]}])"), "/nodes/0/children/0",
              "no node 1: the file has 1"},
        Fault{asset(R"("nodes": [{"children": [0.5]}])"), "/nodes/0/children/0",
              "expected an index"},
        Fault{asset(R"("nodes": [{"children": [1]}, {}], "scenes": [{"nodes": [1]}])"),
              "/scenes/0/nodes/0", "node 1 is no root: it is a child of node 0"},
        Fault{asset(R"("nodes": [{}], "scenes": [{"nodes": [0, 0]}])"), "/scenes/0/nodes/1",
              "node 0 is listed twice"},
        Fault{asset(R"("nodes": [{}], "scenes": [{"nodes": [0]}], "scene": 1)"), "/scene",
              "no scene 1: the file has 1"}));

INSTANTIATE_TEST_SUITE_P(
    Transforms, GltfFault,
    testing::Values(Fault{asset(R"("nodes": [{"matrix": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],
                                  "scale": [1, 1, 1]}])"),
                          "/nodes/0/matrix", "a matrix beside translation, rotation or scale"},
                    Fault{asset(R"("nodes": [{"matrix": [1,0,0,0, 0.5,1,0,0, 0,0,1,0, 0,0,0,1]}])"),
                          "/nodes/0/matrix", "its axes are not orthogonal"},
                    Fault{asset(R"("nodes": [{"matrix": [1,0,0,0, 0,1,0,0, 0,0,1,0]}])"),
                          "/nodes/0/matrix", "expected an array of 16 numbers, found an array"},
                    Fault{asset(R"("nodes": [{"rotation": [0, 0, 0.5, 0.5]}])"),
                          "/nodes/0/rotation", "the rotation is no unit quaternion"},
                    Fault{asset(R"("nodes": [{"rotation": [0, 0, 2, 0]}])"), "/nodes/0/rotation/2",
                          "outside [-1, 1]"},
                    Fault{asset(R"("nodes": [{"translation": [0, "1", 0]}])"),
                          "/nodes/0/translation/1", "expected a number, found a string"},
                    Fault{asset(R"("nodes": [{"translation": [1e10, 0, 0]}])"),
                          "/nodes/0/translation/0", "outside [-1e9, 1e9]"},
                    // Within the limit in the file, beyond it once the parent's scale applies.
                    Fault{asset(R"("nodes": [{"scale": [1e6, 1, 1], "children": [1]},
                                 {"translation": [1e4, 0, 0]}])"),
                          "/nodes/1", "the node lies beyond 1e9 from its parent's origin"}));

INSTANTIATE_TEST_SUITE_P(
    References, GltfFault,
    testing::Values(
        Fault{"[]", "", "expected an object, found an array"},
        Fault{"{}", "", "missing member \"asset\""},
        Fault{R"({"asset": {"version": "1.0"}})", "/asset/version",
              "glTF 1.0; this reader reads glTF 2"},
        Fault{R"({"asset": {"version": 2}})", "/asset/version", "expected a string"},
        Fault{R"({"asset": {"version": "2.0", "minVersion": "2.1"}})", "/asset/minVersion",
              "lies above the asset's version 2.0"},
        Fault{asset(R"("extensionsUsed": ["EXT_x"], "extensionsRequired": ["EXT_x"])"),
              "/extensionsRequired/0", "which this reader does not know"},
        Fault{asset(R"("extensionsRequired": ["KHR_materials_unlit"])"), "/extensionsRequired/0",
              "which extensionsUsed does not list"},
        Fault{asset(R"("nodes": [{"extensions": {"EXT_x": {}}}])"), "/nodes/0/extensions/EXT_x",
              "which extensionsUsed does not list"},
        Fault{asset(R"("nodes": [{"mesh": 0}])"), "/nodes/0/mesh", "no mesh 0: the file has none"},
        Fault{asset(R"("nodes": [{"camera": 1}], "cameras": [{}])"), "/nodes/0/camera",
              "no camera 1: the file has 1"},
        Fault{asset(R"("nodes": [{"skin": 0}], "skins": [{}])"), "/nodes/0/skin",
              "a skin without a mesh"},
        Fault{asset(R"("nodes": [{"name": 7}])"), "/nodes/0/name", "expected a string"}));

TEST(GltfFault, AByteOrderMarkIsRefusedAtTheStart) {
    ModelError const error = errorOf("\xEF\xBB\xBF" + asset(""));
    EXPECT_EQ(error.line(), 1U);
    EXPECT_EQ(error.message(), "a byte-order mark, which glTF does not allow");
}

// A loop of any length is found in one walk and shown by its first links.
TEST(GltfFault, ALongLoopIsShownByItsFirstLinks) {
    constexpr std::size_t length = 100000;
    std::string nodes;
    for (std::size_t i = 0; i < length; ++i) {
        nodes += (i == 0 ? "" : ", ") + std::string(R"({"children": [)") +
                 std::to_string((i + 1) % length) + "]}";
    }
    ModelError const error = errorOf(asset(R"("nodes": [)" + nodes + "]"));
    EXPECT_EQ(error.pointer(), "/nodes/0/children/0");
    EXPECT_NE(
        error.message().find("0 -> 1 -> 2 -> 3 -> 4 -> 5 -> 6 -> 7 -> ... (100000 nodes) -> 0"),
        std::string::npos)
        << error.message();
}

// ---- GLB ------------------------------------------------------------------------------------

TEST(GlbContainer, ReadsTheJsonChunkAndPassesOverTheRest) {
    std::string const json = padded(asset(R"("nodes": [{"translation": [1, 2, 3]}])"));
    std::string const file =
        glb({{jsonChunk, json}, {binChunk, std::string(8, '\x01')}, {0x12345678, "abcd"}}) + "tail";
    ModelDescription const d = describe(file, "t.glb");
    ASSERT_EQ(d.objects.size(), 1U);
    EXPECT_EQ(d.keyOf(d.objects[0]), "no-scene/node-0");
    std::vector<std::string> notes;
    for (auto const& note : d.import->notes) {
        notes.push_back(note.topic + ": " + note.text);
    }
    EXPECT_EQ(notes,
              (std::vector<std::string>{
                  "glb: 1 chunks of types other than JSON and BIN, passed over",
                  "glb: 4 bytes after the length the header declares, not read",
                  "nodes in no scene: mapped in the domain no-scene, each placed against its "
                  "parent node as in a scene"}));
}

struct ContainerFault {
    std::string bytes;
    std::string message;
};

void PrintTo(ContainerFault const& fault, std::ostream* out) {
    *out << fault.message;
}

class GlbFault : public testing::TestWithParam<ContainerFault> {};

TEST_P(GlbFault, IsOneErrorAtItsByte) {
    ModelError const error = errorOf(GetParam().bytes, "t.glb");
    EXPECT_EQ(error.line(), 0U);
    EXPECT_EQ(error.pointer(), "");
    EXPECT_EQ(error.message(), GetParam().message);
}

std::string const validJson = padded(asset(""));
std::string const validGlb = glb({{jsonChunk, validJson}});
std::string const afterJson = std::to_string(20 + validJson.size());

// `bytes` with the 32-bit word at `at` replaced by `value`.
std::string withWord(std::string bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffU);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Container, GlbFault,
    testing::Values(
        ContainerFault{"glTF\x02", "at byte 5: the GLB header breaks off after 5 of its 12 bytes"},
        ContainerFault{withWord(validGlb, 0, 0x46546C68),
                       "at byte 0: no GLB magic: the file does not begin with \"glTF\""},
        ContainerFault{withWord(validGlb, 4, 1),
                       "at byte 4: GLB version 1; this reader reads version 2"},
        ContainerFault{withWord(validGlb, 8, 12),
                       "at byte 8: the header declares 12 bytes, too few for the header and a "
                       "chunk"},
        ContainerFault{withWord(validGlb, 8, static_cast<std::uint32_t>(validGlb.size() + 1)),
                       "at byte 8: the header declares " + std::to_string(validGlb.size() + 1) +
                           " bytes, but the file has " + std::to_string(validGlb.size())},
        ContainerFault{
            withWord(validGlb + "abcd", 8, static_cast<std::uint32_t>(validGlb.size() + 4)),
            "at byte " + afterJson + ": chunk 1's header breaks off at the end"},
        ContainerFault{withWord(validGlb, 12, static_cast<std::uint32_t>(validJson.size() + 4)),
                       "at byte 12: chunk 0 of " + std::to_string(validJson.size() + 4) +
                           " bytes runs past the end"},
        ContainerFault{glb({{jsonChunk, validJson + " "}}),
                       "at byte 12: chunk 0 is " + std::to_string(validJson.size() + 1) +
                           " bytes long, not a multiple of 4"},
        ContainerFault{glb({{binChunk, "abcd"}, {jsonChunk, validJson}}),
                       "at byte 12: the first chunk is of type 0x004e4942, not JSON"},
        ContainerFault{glb({{jsonChunk, ""}}), "at byte 12: the JSON chunk is empty"},
        ContainerFault{glb({{jsonChunk, validJson}, {jsonChunk, validJson}}),
                       "at byte " + afterJson + ": a second JSON chunk, chunk 1"},
        ContainerFault{glb({{jsonChunk, validJson}, {0x1, "abcd"}, {binChunk, "abcd"}}),
                       "at byte " + std::to_string(20 + validJson.size() + 12) +
                           ": a BIN chunk as chunk 2; the only one comes second"}));

// ---- Files written by others --------------------------------------------------------------

using Json = nlohmann::json;

// The files of `folder` and its folders whose names end in .gltf or .glb, in order.
std::vector<fs::path> assetsIn(fs::path const& folder) {
    std::vector<fs::path> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder)) {
        auto const extension = entry.path().extension();
        if (extension == ".gltf" || extension == ".glb") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Whether the validator's report message `message` is an error in what the mapping reads: the
// JSON, the GLB container and the file as a whole (no pointer), the asset, the scenes, the
// nodes, the extensions used and required. Two errors there compare a node with its mesh's
// contents, which the mapping does not read.
bool isAnErrorInWhatTheMappingReads(Json const& message) {
    if (message.at("severity") != 0) {
        return false;
    }
    std::string const code = message.at("code");
    if (code == "NODE_SKIN_WITH_NON_SKINNED_MESH" || code == "NODE_WEIGHTS_INVALID") {
        return false;
    }
    std::string const pointer = message.value("pointer", "");
    if (pointer.empty() || pointer == "/") {
        return true;
    }
    std::string const first = pointer.substr(1, pointer.find('/', 1) - 1);
    return first == "asset" || first == "scene" || first == "scenes" || first == "nodes" ||
           first == "extensionsUsed" || first == "extensionsRequired";
}

TEST(GltfValidatorSuite, RefusesExactlyTheFilesWhoseReportHasAnErrorInWhatTheMappingReads) {
    fs::path const folder = sharedData / "gltf-validator";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << folder << " is absent: the glTF validator's test files are not here";
    }
    std::size_t refused = 0;
    std::size_t loaded = 0;
    for (fs::path const& file : assetsIn(folder)) {
        fs::path report = file;
        report += ".report.json";
        Json const messages = Json::parse(contentsOf(report)).at("issues").at("messages");
        auto const error =
            std::find_if(messages.begin(), messages.end(), isAnErrorInWhatTheMappingReads);
        auto const described = describeModel(contentsOf(file), file.filename().string());
        auto const* const refusal = std::get_if<ModelError>(&described);
        if (error != messages.end()) {
            EXPECT_NE(refusal, nullptr)
                << file << " was read; the validator reports " << error->dump();
        } else {
            EXPECT_EQ(refusal, nullptr) << file << ": " << refusal->what();
        }
        (refusal != nullptr ? refused : loaded) += 1;
    }
    EXPECT_GT(refused, 0U);
    EXPECT_GT(loaded, 0U);
}

TEST(GltfRealModels, EverySampleFileLoadsWithAnObjectForEachNode) {
    fs::path const folder = sharedData / "real-models" / "gltf";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << folder << " is absent: the public sample files are not here";
    }
    std::vector<fs::path> const files = assetsIn(folder);
    ASSERT_FALSE(files.empty());
    for (fs::path const& file : files) {
        std::string const bytes = contentsOf(file);
        auto loaded = loadModel(bytes, file.filename().string());
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Model>>(loaded))
            << std::get<ModelError>(loaded).what();
        Model const& model = *std::get<std::unique_ptr<Model>>(loaded);
        if (file.extension() != ".gltf") {
            continue;
        }
        std::size_t const nodes = Json::parse(bytes).value("nodes", Json::array()).size();
        EXPECT_EQ(model.objects().size(), nodes) << file;
        std::vector<bool> seen(nodes, false);
        for (auto const& source : model.description().sources) {
            ASSERT_LT(source.node, nodes) << file;
            seen[source.node] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(nodes)) << file;
    }
}

} // namespace
