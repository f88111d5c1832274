// kawm-demo's answers on real sample files held against an independent peer, programs written
// elsewhere (tests/peer/peer.mjs): object by object, through the source each object names, every
// absolute placement and every relation that the peer lists.
#include "DemoProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;
using kawm_test::DemoProcess;
namespace fs = std::filesystem;

fs::path const sharedData = KAWM_SHARED_DATA;
fs::path const peerScript = KAWM_PEER_SCRIPT;
fs::path const nodeModules = KAWM_NODE_MODULES;

// Why the peer cannot run here, or nothing when it can.
std::optional<std::string> peerMissing(char const* package) {
    try {
        if (DemoProcess::runTool({"node", "--version"}).status != 0) {
            return "node does not run";
        }
    } catch (std::exception const&) {
        return "no node on the PATH";
    }
    if (!fs::is_directory(nodeModules / package)) {
        return (nodeModules / package).string() + " is absent: `npm ci` at the root installs it";
    }
    return std::nullopt;
}

// The files of `folder` whose names end in one of `extensions`, in order.
std::vector<fs::path> filesIn(fs::path const& folder, std::vector<std::string> const& extensions) {
    std::vector<fs::path> files;
    for (auto const& entry : fs::directory_iterator(folder)) {
        if (std::find(extensions.begin(), extensions.end(), entry.path().extension()) !=
            extensions.end()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What the peer reads in each of `files`, in one run: a line of JSON a file.
std::vector<Json> peerOf(std::vector<fs::path> const& files) {
    std::vector<std::string> command{"node", peerScript.string()};
    for (fs::path const& file : files) {
        command.push_back(file.string());
    }
    DemoProcess const peer = DemoProcess::runTool(command);
    EXPECT_EQ(peer.status, 0) << peer.err;
    std::vector<Json> answers;
    std::istringstream lines(peer.out);
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(Json::parse(line));
    }
    EXPECT_EQ(answers.size(), files.size()) << peer.err;
    answers.resize(files.size());
    return answers;
}

// What kawm-demo answers for one model object in its full report.
struct Answer {
    std::string key;
    std::string domain;
    Json source;
    Json absolute; ///< four rows
    Json attachmentParent;
    std::set<std::string> attachedChildren;
    Json scope;
    bool isSubComponent = false;
    bool isSuperComponent = false;
};

// The objects of the full report, with the logical collections that the module's answers drawn
// as a graph (--format dot) give each.
class Answers {
public:
    Answers(Json const& report, std::string const& graph) {
        collect(report.at("model"));
        for (Json const& placement : report.at("placements").at("objects")) {
            byKey(placement.at("key")).absolute = placement.at("absolute").at("matrix");
        }
        for (Json const& structure : report.at("structure").at("objects")) {
            Answer& answer = byKey(structure.at("key"));
            answer.attachmentParent = structure.at("attachmentParent");
            for (Json const& child : structure.at("attachedChildren")) {
                answer.attachedChildren.insert(child.get<std::string>());
            }
            answer.scope = structure.at("scope");
            answer.isSubComponent = structure.at("isSubComponent");
            answer.isSuperComponent = structure.at("isSuperComponent");
        }
        // A member's dotted edge to its logical collection.
        static std::regex const membership(R"re(^ *"([^"]+)" -> "([^"]+)" \[style="dotted")re");
        std::istringstream lines(graph);
        for (std::string line; std::getline(lines, line);) {
            if (std::smatch match; std::regex_search(line, match, membership)) {
                members_.emplace(match[1], match[2]);
            }
        }
    }

    std::size_t size() const noexcept { return answers_.size(); }

    // The objects whose source has `member` equal to `value`: the IFC instance name "#149" for
    // "id", the glTF node for "node".
    std::vector<Answer const*> from(std::string const& member, Json const& value) const {
        std::vector<Answer const*> found;
        auto const [first, last] = bySource_.equal_range(member + ' ' + value.dump());
        for (auto at = first; at != last; ++at) {
            found.push_back(&answers_[at->second]);
        }
        return found;
    }

    // The one object from `id`; null, with a failure, when there are several.
    Answer const* fromId(std::string const& id) const {
        auto const found = from("id", id);
        EXPECT_LE(found.size(), 1U) << "objects from " << id;
        return found.empty() ? nullptr : found.front();
    }

    // Whether the scope of `answer`, or the scope of that, and so on, is `scope`.
    bool inScopeOf(Answer const& answer, std::string const& scope) const {
        Json at = answer.scope;
        for (std::size_t steps = 0; at.is_string() && steps <= answers_.size(); ++steps) {
            if (at == scope) {
                return true;
            }
            at = byKey(at).scope;
        }
        return false;
    }

    bool isMember(std::string const& member, std::string const& collection) const {
        return members_.contains({member, collection});
    }

private:
    void collect(Json const& domain) {
        for (Json const& object : domain.at("objects")) {
            Answer answer;
            answer.key = object.at("key");
            answer.domain = domain.at("key");
            answer.source = object.value("source", Json());
            for (char const* const member : {"id", "node"}) {
                if (answer.source.contains(member)) {
                    bySource_.emplace(member + std::string(" ") + answer.source.at(member).dump(),
                                      answers_.size());
                }
            }
            index_[answer.key] = answers_.size();
            answers_.push_back(std::move(answer));
        }
        for (Json const& sub : domain.at("domains")) {
            collect(sub);
        }
    }
    Answer const& byKey(Json const& key) const {
        return answers_.at(index_.at(key.get<std::string>()));
    }
    Answer& byKey(Json const& key) { return const_cast<Answer&>(std::as_const(*this).byKey(key)); }

    std::vector<Answer> answers_;
    std::map<std::string, std::size_t> index_;
    std::multimap<std::string, std::size_t> bySource_;
    std::set<std::pair<std::string, std::string>> members_;
};

// kawm-demo's answers for `file`; none, with the reason, where it refuses the file.
std::optional<Answers> answersFor(fs::path const& file, bool withGraph, std::string& refusal) {
    DemoProcess const report =
        DemoProcess::run({"--model", file.string(), "--full", "--format", "json"});
    if (report.status != 0) {
        refusal = report.err;
        return std::nullopt;
    }
    std::string graph;
    if (withGraph) {
        DemoProcess const drawn = DemoProcess::run({"--model", file.string(), "--format", "dot"});
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        graph = drawn.out;
    }
    return Answers(Json::parse(report.out), graph);
}

// Whether `actual` lies within `tolerance` of `expected`, relative to its size with a floor
// of 1.
bool near(double actual, double expected, double tolerance) {
    return std::abs(actual - expected) <= tolerance * std::max(1.0, std::abs(expected));
}

// The first element of the rows `actual` that lies farther than `tolerance` from `expected`'s,
// over `rows` rows from `firstRow` and `columns` columns from `firstColumn`; empty when none
// does.
std::string firstMismatch(Json const& actual, Json const& expected, double tolerance,
                          std::size_t rows = 4, std::size_t columns = 4,
                          std::size_t firstColumn = 0) {
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = firstColumn; c < firstColumn + columns; ++c) {
            double const a = actual.at(r).at(c);
            double const e = expected.at(r).at(c);
            if (!near(a, e, tolerance)) {
                std::ostringstream text;
                text.precision(15);
                text << "element (" << r << ", " << c << ") is " << a << ", the peer's " << e;
                return text.str();
            }
        }
    }
    return {};
}

// Whether the 3×3 linear part of `matrix` is a rotation to within `tolerance`: orthonormal, and
// no mirror.
bool isRigid(Json const& matrix, double tolerance) {
    auto const m = [&](std::size_t r, std::size_t c) { return matrix.at(r).at(c).get<double>(); };
    double const det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                       m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                       m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    if (det <= 0) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            double dot = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                dot += m(k, i) * m(k, j);
            }
            if (std::abs(dot - (i == j ? 1 : 0)) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

// ---- glTF -----------------------------------------------------------------------------------

// glTF libraries round through single precision.
constexpr double gltfTolerance = 1e-6;

// The domain that the mapping gives each node: that of the first scene, the default scene
// first, whose tree holds it; "no-scene" for a node in none.
std::vector<std::string> gltfDomains(Json const& peer) {
    Json const& nodes = peer.at("nodes");
    std::vector<std::size_t> order;
    if (!peer.at("defaultScene").is_null()) {
        order.push_back(peer.at("defaultScene"));
    }
    for (std::size_t scene = 0; scene < peer.at("scenes").size(); ++scene) {
        if (std::find(order.begin(), order.end(), scene) == order.end()) {
            order.push_back(scene);
        }
    }
    std::vector<std::string> domains(nodes.size(), "no-scene");
    std::vector<bool> placed(nodes.size(), false);
    for (std::size_t const scene : order) {
        std::vector<std::size_t> stack = peer.at("scenes").at(scene).at("nodes");
        while (!stack.empty()) {
            std::size_t const node = stack.back();
            stack.pop_back();
            if (placed[node]) {
                continue;
            }
            placed[node] = true;
            domains[node] = "scene-" + std::to_string(scene);
            for (std::size_t const child : nodes.at(node).at("children")) {
                stack.push_back(child);
            }
        }
    }
    return domains;
}

void compareNode(Json const& expected, Answer const& answer, std::vector<std::string> const& keys) {
    Json const& world = expected.at("worldMatrix");
    if (isRigid(world, gltfTolerance)) {
        EXPECT_EQ(firstMismatch(answer.absolute, world, gltfTolerance), "");
    } else {
        // A rigid placement keeps the origin and the nodes' rotations, not their scales.
        EXPECT_EQ(firstMismatch(answer.absolute, world, gltfTolerance, 4, 1, 3), "")
            << "the origin";
        EXPECT_EQ(firstMismatch(answer.absolute, expected.at("worldRotation"), gltfTolerance, 3, 3),
                  "")
            << "the rotation";
    }
    Json const& parent = expected.at("parent");
    EXPECT_EQ(answer.attachmentParent,
              parent.is_null() ? Json() : Json(keys.at(parent.get<std::size_t>())))
        << "the attachment parent";
    std::set<std::string> children;
    for (std::size_t const child : expected.at("children")) {
        children.insert(keys.at(child));
    }
    EXPECT_EQ(answer.attachedChildren, children) << "the attached children";
}

void compareGltf(Json const& peer, Answers const& answers) {
    Json const& nodes = peer.at("nodes");
    std::vector<std::string> const domains = gltfDomains(peer);
    std::vector<std::string> keys(nodes.size());
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        auto const found = answers.from("node", node);
        ASSERT_EQ(found.size(), 1U) << "objects from node " << node;
        keys[node] = found.front()->key;
        EXPECT_EQ(found.front()->domain, domains[node]) << "node " << node;
    }
    EXPECT_EQ(answers.size(), nodes.size()) << "objects beside the nodes";
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        SCOPED_TRACE("node " + std::to_string(node) + ", " + keys[node]);
        compareNode(nodes.at(node), *answers.from("node", node).front(), keys);
    }
}

void compareGltfFiles(fs::path const& folder) {
    std::vector<fs::path> const files = filesIn(folder, {".gltf", ".glb"});
    ASSERT_FALSE(files.empty());
    std::vector<Json> const peers = peerOf(files);
    std::size_t nodes = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        ASSERT_FALSE(peers[i].contains("error")) << peers[i].dump();
        std::string refusal;
        auto const answers = answersFor(files[i], false, refusal);
        ASSERT_TRUE(answers) << refusal;
        compareGltf(peers[i], *answers);
        nodes += peers[i].at("nodes").size();
    }
    std::cout << "peer: " << folder.string() << ": " << files.size() << " files, " << nodes
              << " nodes as the peer places and links them\n";
}

TEST(GltfPeer, EverySampleNodeIsPlacedAndLinkedAsThePeerSays) {
    fs::path const folder = sharedData / "real-models" / "gltf";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << folder << " is absent: the public sample files are not here";
    }
    if (auto const missing = peerMissing("@gltf-transform/core")) {
        GTEST_SKIP() << "the peer cannot run: " << *missing;
    }
    compareGltfFiles(folder);
}

// The project's own files for what the samples lack: scales, mirrors, a deep chain, scenes
// that share nodes, a GLB.
TEST(GltfPeer, EveryFixtureNodeIsPlacedAndLinkedAsThePeerSays) {
    if (auto const missing = peerMissing("@gltf-transform/core")) {
        GTEST_SKIP() << "the peer cannot run: " << *missing;
    }
    compareGltfFiles(KAWM_GLTF_FIXTURES);
}

// ---- IFC ------------------------------------------------------------------------------------

// The report's matrices carry twelve decimals; translations are in metres, and a tolerance
// relative to them with a floor of 1 m holds rotations to 1e-9 and translations to 1e-9 of
// their size or a nanometre.
constexpr double ifcTolerance = 1e-9;

// What one file's comparison covered.
struct IfcFigures {
    std::size_t files = 0;
    std::size_t refused = 0;      ///< by kawm-demo, which says why in its own tests
    std::size_t unreadable = 0;   ///< by the peer
    std::size_t placed = 0;       ///< products placed as the peer places them
    std::size_t notEvaluated = 0; ///< products the peer does not place as IFC defines
    std::size_t relations = 0;    ///< containments, parts and memberships found
    std::size_t notObjects = 0;   ///< relations that name what the mapping makes no object of
};

// The products that are parts of a whole, by aggregation or nesting.
std::set<std::string> partsIn(Json const& peer) {
    std::set<std::string> parts;
    for (char const* const relation : {"aggregation", "nesting"}) {
        for (Json const& rel : peer.at(relation)) {
            for (Json const& part : rel.at("parts")) {
                parts.insert(part.get<std::string>());
            }
        }
    }
    return parts;
}

void compareProducts(Json const& peer, Answers const& answers, IfcFigures& figures) {
    for (Json const& product : peer.at("products")) {
        std::string const id = product.at("id");
        SCOPED_TRACE(id + " " + product.at("type").get<std::string>());
        Answer const* const answer = answers.fromId(id);
        if (!product.at("placed")) {
            // Only a spatial element is an object without a placement.
            EXPECT_EQ(answer != nullptr, product.at("kind") == "spatial");
            continue;
        }
        ASSERT_NE(answer, nullptr) << "no object from the product";
        EXPECT_EQ(answer->source.at("type"), product.at("type"));
        if (!product.at("evaluated")) {
            ++figures.notEvaluated;
            continue;
        }
        EXPECT_EQ(firstMismatch(answer->absolute, product.at("worldMatrix"), ifcTolerance), "");
        ++figures.placed;
    }
}

// A product contained in a spatial element lies in its scope, at any depth, unless it is a
// part of a whole, which then holds it.
void compareContainment(Json const& peer, Answers const& answers, IfcFigures& figures) {
    std::set<std::string> const parts = partsIn(peer);
    for (Json const& rel : peer.at("containment")) {
        Answer const* const structure = answers.fromId(rel.at("whole"));
        ASSERT_NE(structure, nullptr) << "no object from the spatial element " << rel.at("whole");
        for (Json const& element : rel.at("parts")) {
            Answer const* const contained = answers.fromId(element);
            if (contained == nullptr || parts.contains(element)) {
                ++figures.notObjects;
                continue;
            }
            EXPECT_TRUE(answers.inScopeOf(*contained, structure->key))
                << contained->key << " (" << element << ") in " << structure->key;
            ++figures.relations;
        }
    }
}

// A part is held by its whole: it lies in the whole's scope, and between elements the whole is
// a super-component and the part a sub-component.
void compareParts(Json const& peer, Answers const& answers, IfcFigures& figures) {
    std::map<std::string, std::string> kinds;
    for (Json const& product : peer.at("products")) {
        kinds[product.at("id")] = product.at("kind");
    }
    for (char const* const relation : {"aggregation", "nesting"}) {
        for (Json const& rel : peer.at(relation)) {
            Answer const* const whole = answers.fromId(rel.at("whole"));
            for (Json const& part : rel.at("parts")) {
                Answer const* const held = answers.fromId(part);
                if (whole == nullptr || held == nullptr) {
                    ++figures.notObjects;
                    continue;
                }
                EXPECT_EQ(held->scope, whole->key)
                    << relation << ": " << held->key << " of " << whole->key;
                if (kinds[rel.at("whole")] == "element" && kinds[part] == "element") {
                    EXPECT_TRUE(whole->isSuperComponent) << whole->key;
                    EXPECT_TRUE(held->isSubComponent) << held->key;
                }
                ++figures.relations;
            }
        }
    }
}

// A group's members are the members of its logical collection.
void compareGroups(Json const& peer, Answers const& answers, IfcFigures& figures) {
    for (Json const& rel : peer.at("groups")) {
        Answer const* const group = answers.fromId(rel.at("whole"));
        ASSERT_NE(group, nullptr) << "no object from the group " << rel.at("whole");
        for (Json const& member : rel.at("parts")) {
            Answer const* const object = answers.fromId(member);
            if (object == nullptr) {
                ++figures.notObjects;
                continue;
            }
            EXPECT_TRUE(answers.isMember(object->key, group->key))
                << object->key << " (" << member << ") in " << group->key;
            ++figures.relations;
        }
    }
}

// Compares every IFC file of `folder`. Where `everyFileRead`, a file that kawm-demo refuses or
// the peer cannot read fails the test: the real samples and the fixtures are sound files, and
// a comparison of none of their products proves nothing.
void compareIfcFiles(fs::path const& folder, bool everyFileRead) {
    std::vector<fs::path> const files = filesIn(folder, {".ifc"});
    ASSERT_FALSE(files.empty());
    std::vector<Json> const peers = peerOf(files);
    IfcFigures figures;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        ++figures.files;
        std::string refusal;
        auto const answers = answersFor(files[i], true, refusal);
        if (!answers) {
            EXPECT_FALSE(everyFileRead) << "kawm-demo refuses it: " << refusal;
            ++figures.refused;
            continue;
        }
        Json const& peer = peers[i];
        if (peer.contains("error")) {
            EXPECT_FALSE(everyFileRead) << "the peer cannot read it: " << peer.dump();
            ++figures.unreadable;
            continue;
        }
        compareProducts(peer, *answers, figures);
        compareContainment(peer, *answers, figures);
        compareParts(peer, *answers, figures);
        compareGroups(peer, *answers, figures);
    }
    std::cout << "peer: " << folder.string() << ": " << figures.files << " files ("
              << figures.refused << " refused by kawm-demo, " << figures.unreadable
              << " unread by the peer), " << figures.placed
              << " products placed as the peer places them, " << figures.notEvaluated
              << " that the peer does not place as IFC defines left out, " << figures.relations
              << " containments, parts and group members found, " << figures.notObjects
              << " relations naming no object left out\n";
}

TEST(IfcPeer, EverySampleProductIsPlacedAndRelatedAsThePeerSays) {
    fs::path const folder = sharedData / "real-models" / "ifc";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << folder << " is absent: the public sample files are not here";
    }
    if (auto const missing = peerMissing("web-ifc")) {
        GTEST_SKIP() << "the peer cannot run: " << *missing;
    }
    compareIfcFiles(folder, true);
}

TEST(IfcPeer, EveryRulesSuiteProductIsPlacedAndRelatedAsThePeerSays) {
    fs::path const folder = sharedData / "ifc-rules-suite";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << folder << " is absent: the validation rules' test files are not here";
    }
    if (auto const missing = peerMissing("web-ifc")) {
        GTEST_SKIP() << "the peer cannot run: " << *missing;
    }
    // Some of the suite's files are broken as files, and refused.
    compareIfcFiles(folder, false);
}

// The project's own IFC files for what the samples lack: IFC2X3, foot units, assemblies and
// groups, grid and linear placements.
TEST(IfcPeer, EveryFixtureProductIsPlacedAndRelatedAsThePeerSays) {
    if (auto const missing = peerMissing("web-ifc")) {
        GTEST_SKIP() << "the peer cannot run: " << *missing;
    }
    compareIfcFiles(KAWM_IFC_FIXTURES, true);
}

} // namespace
