// kawm-demo's answers on real sample files held against an independent peer, programs written
// elsewhere (tests/peer/peer.mjs): object by object, through the source each object names, every
// absolute placement and every relation that the peer lists.
#include "DemoProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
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

Json runJson(DemoProcess const& process, std::string const& what) {
    if (process.status != 0) {
        ADD_FAILURE() << what << " ended with status " << process.status << ": " << process.err;
        return nullptr;
    }
    return Json::parse(process.out);
}

Json peerOf(fs::path const& file) {
    return runJson(DemoProcess::runTool({"node", peerScript.string(), file.string()}),
                   "the peer on " + file.string());
}

Json demoOf(fs::path const& file) {
    return runJson(DemoProcess::run({"--model", file.string(), "--full", "--format", "json"}),
                   "kawm-demo on " + file.string());
}

// What kawm-demo's full report says of one model object.
struct Answer {
    std::string key;
    std::string domain;
    Json source;
    Json absolute; ///< four rows
    Json attachmentParent;
    std::set<std::string> attachedChildren;
};

// The objects of the report by key, in its order.
class Answers {
public:
    explicit Answers(Json const& report) {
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
        }
    }

    std::vector<Answer> const& all() const noexcept { return answers_; }

    // The objects whose source has `member` equal to `value`.
    std::vector<Answer const*> from(std::string const& member, Json const& value) const {
        std::vector<Answer const*> found;
        for (Answer const& answer : answers_) {
            if (answer.source.value(member, Json()) == value) {
                found.push_back(&answer);
            }
        }
        return found;
    }

private:
    void collect(Json const& domain) {
        for (Json const& object : domain.at("objects")) {
            index_[object.at("key").get<std::string>()] = answers_.size();
            answers_.push_back(Answer{object.at("key"),
                                      domain.at("key"),
                                      object.value("source", Json()),
                                      nullptr,
                                      nullptr,
                                      {}});
        }
        for (Json const& sub : domain.at("domains")) {
            collect(sub);
        }
    }
    Answer& byKey(Json const& key) { return answers_.at(index_.at(key.get<std::string>())); }

    std::vector<Answer> answers_;
    std::map<std::string, std::size_t> index_;
};

// Whether `actual` lies within `tolerance` of `expected`, relative to its size with a floor
// of 1.
bool near(double actual, double expected, double tolerance) {
    return std::abs(actual - expected) <= tolerance * std::max(1.0, std::abs(expected));
}

// The first element of the rows `actual` that lies farther than `tolerance` from `expected`'s,
// over `rows` rows and `columns` columns; empty when none does.
std::string firstMismatch(Json const& actual, Json const& expected, std::size_t rows,
                          std::size_t columns, double tolerance) {
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            double const a = actual.at(r).at(c);
            double const e = expected.at(r).at(c);
            if (!near(a, e, tolerance)) {
                return "element (" + std::to_string(r) + ", " + std::to_string(c) + ") is " +
                       std::to_string(a) + ", the peer's " + std::to_string(e);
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
                dot += matrix.at(k).at(i).get<double>() * matrix.at(k).at(j).get<double>();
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
    EXPECT_EQ(answers.all().size(), nodes.size()) << "objects beside the nodes";
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        SCOPED_TRACE("node " + std::to_string(node) + ", " + keys[node]);
        Json const& expected = nodes.at(node);
        Answer const& answer = *answers.from("node", node).front();
        Json const& world = expected.at("worldMatrix");
        if (isRigid(world, gltfTolerance)) {
            EXPECT_EQ(firstMismatch(answer.absolute, world, 4, 4, gltfTolerance), "");
        } else {
            // A rigid placement keeps the origin and the nodes' rotations, not their scales.
            Json translation = Json::array();
            for (std::size_t r = 0; r < 4; ++r) {
                translation.push_back(Json::array({world.at(r).at(3)}));
            }
            Json actual = Json::array();
            for (std::size_t r = 0; r < 4; ++r) {
                actual.push_back(Json::array({answer.absolute.at(r).at(3)}));
            }
            EXPECT_EQ(firstMismatch(actual, translation, 4, 1, gltfTolerance), "") << "the origin";
            EXPECT_EQ(
                firstMismatch(answer.absolute, expected.at("worldRotation"), 3, 3, gltfTolerance),
                "")
                << "the rotation";
        }
        Json const& parent = expected.at("parent");
        EXPECT_EQ(answer.attachmentParent,
                  parent.is_null() ? Json() : Json(keys[parent.get<std::size_t>()]))
            << "the attachment parent";
        std::set<std::string> children;
        for (std::size_t const child : expected.at("children")) {
            children.insert(keys[child]);
        }
        EXPECT_EQ(answer.attachedChildren, children) << "the attached children";
    }
}

void compareGltfFiles(fs::path const& folder) {
    std::vector<fs::path> const files = filesIn(folder, {".gltf", ".glb"});
    ASSERT_FALSE(files.empty());
    for (fs::path const& file : files) {
        SCOPED_TRACE(file.string());
        Json const peer = peerOf(file);
        Json const demo = demoOf(file);
        if (peer.is_null() || demo.is_null()) {
            continue;
        }
        compareGltf(peer, Answers(demo));
    }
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

} // namespace
