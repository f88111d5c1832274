#include "GltfReader.h"

#include "GlbContainer.h"
#include "GltfAsset.h"
#include "JsonDocument.h"
#include "ModelName.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

namespace kawm::demo {
namespace {

constexpr std::size_t none = GltfAsset::none;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view noSceneDomain = "no-scene";
// How far a scale factor may lie from 1 for the node to count as unscaled in the notes.
constexpr double scaleTolerance = 1e-6;

// The file's name without its folders and extension: the database's name.
std::string stemOf(std::string const& fileName) {
    std::string_view stem = fileName;
    if (auto const slash = stem.find_last_of('/'); slash != std::string_view::npos) {
        stem.remove_prefix(slash + 1);
    }
    if (auto const dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) {
        stem = stem.substr(0, dot);
    }
    std::string name = model_name::make(stem);
    return name.empty() ? std::string("glTF asset") : name;
}

// What the notes say of an extension that nodes carry.
std::string extensionNote(std::string_view name) {
    if (name == "EXT_mesh_gpu_instancing") {
        return "the instances of their mesh that these nodes draw are not mapped";
    }
    if (name == "KHR_lights_punctual") {
        return "the lights that these nodes carry are not mapped";
    }
    return "not read: these nodes are mapped by their core members alone";
}

// Maps a checked asset onto a description, as docs/model-gltf.md says; cannot fail.
class Mapping {
public:
    Mapping(GltfAsset asset, std::string const& fileName,
            std::vector<ModelDescription::Import::Note> notes)
        : asset_(std::move(asset))
        , fileName_(fileName)
        , notes_(std::move(notes)) {}

    ModelDescription describe() {
        ModelDescription description;
        description.database = stemOf(fileName_);
        describeDomains(description);
        noteAsset();
        noteNodes();
        describeNodes(description);
        ModelDescription::Import import;
        import.format = "gltf";
        import.schema = asset_.version;
        import.notes = std::move(notes_);
        description.import = std::move(import);
        return description;
    }

private:
    void note(std::string topic, std::string text, std::size_t count) {
        notes_.push_back(ModelDescription::Import::Note{std::move(topic), std::move(text), count});
    }

    void describeDomains(ModelDescription& description);
    void noteAsset();
    void noteNodes();
    void describeNodes(ModelDescription& description);

    GltfAsset asset_;
    std::string const& fileName_;
    std::vector<ModelDescription::Import::Note> notes_;
    std::vector<std::string> domainKeys_;
    /// The domain of each node, an index into domainKeys_.
    std::vector<std::size_t> domainOf_;
};

// One domain for each scene, the default scene first, then the others in the order of the
// file; a node lies in the domain of the first of them that lists its root, or in a domain of
// its own for the nodes in no scene.
void Mapping::describeDomains(ModelDescription& description) {
    std::vector<std::size_t> order;
    if (asset_.defaultScene != none) {
        order.push_back(asset_.defaultScene);
    }
    for (std::size_t scene = 0; scene < asset_.scenes.size(); ++scene) {
        if (scene != asset_.defaultScene) {
            order.push_back(scene);
        }
    }
    std::size_t const noScene = order.size();
    std::vector<std::size_t> domainOfRoot(asset_.nodes.size(), noScene);
    std::vector<bool> shared(asset_.nodes.size(), false);
    for (std::size_t domain = 0; domain < order.size(); ++domain) {
        GltfAsset::Scene const& scene = asset_.scenes[order[domain]];
        domainKeys_.push_back("scene-" + std::to_string(order[domain]));
        description.domains.push_back(ModelDescription::Domain{domainKeys_.back(), scene.name});
        for (std::size_t const root : scene.roots) {
            shared[root] = domainOfRoot[root] != noScene;
            domainOfRoot[root] = std::min(domainOfRoot[root], domain);
        }
    }
    domainOf_.resize(asset_.nodes.size());
    std::size_t inShared = 0;
    std::size_t inNoScene = 0;
    for (std::size_t node = 0; node < asset_.nodes.size(); ++node) {
        std::size_t const root = asset_.nodes[node].root;
        domainOf_[node] = domainOfRoot[root];
        inShared += shared[root] ? 1 : 0;
        inNoScene += domainOfRoot[root] == noScene ? 1 : 0;
    }
    if (inShared > 0) {
        note("nodes in several scenes",
             "each is mapped once, in the domain of the first scene that shows it (the default "
             "scene first)",
             inShared);
    }
    if (inNoScene > 0) {
        domainKeys_.emplace_back(noSceneDomain);
        description.domains.push_back(ModelDescription::Domain{domainKeys_.back(), {}});
        note("nodes in no scene",
             "mapped in the domain " + std::string(noSceneDomain) +
                 ", each placed against its parent node as in a scene",
             inNoScene);
    }
}

void Mapping::noteAsset() {
    bool const minor =
        asset_.version != "2.0" || (!asset_.minVersion.empty() && asset_.minVersion != "2.0");
    if (minor) {
        note("version",
             "the asset is of glTF " + asset_.version + "; it was read by the rules of glTF 2.0",
             0);
    }
    if (asset_.mendedNames > 0) {
        note("names",
             std::to_string(asset_.mendedNames) +
                 " made fit for display: control characters replaced, cut at 200 bytes",
             0);
    }
    if (asset_.animations > 0) {
        note("animations",
             std::to_string(asset_.animations) +
                 " not mapped: every node is placed as the file places it, at rest",
             0);
    }
    if (asset_.skins > 0) {
        note("skins",
             std::to_string(asset_.skins) +
                 " not mapped: their joints are nodes, mapped as any other",
             0);
    }
}

void Mapping::noteNodes() {
    std::size_t scaled = 0;
    std::size_t mirrored = 0;
    for (GltfAsset::Node const& node : asset_.nodes) {
        auto const& scale = node.transform.scale;
        mirrored += node.transform.mirrors() ? 1 : 0;
        scaled += std::any_of(scale.begin(), scale.end(),
                              [](double s) { return std::abs(std::abs(s) - 1) > scaleTolerance; })
                      ? 1
                      : 0;
    }
    if (scaled > 0) {
        note("scale",
             "these nodes scale their frames: every node lies where the file puts its origin, "
             "but a rigid placement keeps no scale, so the axes of a frame keep their length",
             scaled);
    }
    if (mirrored > 0) {
        note("mirror",
             "these nodes mirror their frames: a rigid placement keeps the axes' handedness, so "
             "each frame is turned by the rotations of its node and of the nodes above alone",
             mirrored);
    }
    for (auto const& [extension, count] : asset_.nodeExtensions) {
        note("extension " + extension, extensionNote(extension), count);
    }
}

// The objects of each domain in the order of their nodes, each placed against its parent node.
void Mapping::describeNodes(ModelDescription& description) {
    auto const& nodes = asset_.nodes;
    // An object's index by a counting sort of the nodes by domain.
    std::vector<std::uint32_t> start(domainKeys_.size() + 1, 0);
    for (std::size_t const domain : domainOf_) {
        ++start[domain + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::uint32_t> objectOf(nodes.size());
    std::vector<std::size_t> nodeOf(nodes.size());
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        objectOf[node] = start[domainOf_[node]]++;
        nodeOf[objectOf[node]] = node;
    }
    description.objects.reserve(nodes.size());
    description.sources.resize(nodes.size());
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        std::size_t const node = nodeOf[at];
        GltfAsset::Node const& read = nodes[node];
        ModelDescription::Object& object = description.addObject(
            domainKeys_[domainOf_[node]] + "/node-" + std::to_string(node), read.name,
            read.hasChildren ? VoObjFactory::collection : VoObjFactory::part,
            read.transform.placementAt(read.position));
        if (read.parent != none) {
            object.in = objectOf[read.parent];
            object.attachedTo = objectOf[read.parent];
            object.attachmentType = AttachmentType::fixed;
        }
        description.sources[at].node = node;
    }
}

void tellParsing(LoadProgress const& progress, std::size_t done, std::size_t total) {
    if (progress) {
        progress(LoadStage::parsing, done, total);
    }
}

// Reads `text`, a glTF JSON text, which must not begin with a byte-order mark.
ModelDescription readJson(std::string_view text, std::string const& fileName,
                          LoadProgress const& progress,
                          std::vector<ModelDescription::Import::Note> notes) {
    if (text.starts_with(byteOrderMark)) {
        throw ModelError(fileName, 1, 1, {}, "a byte-order mark, which glTF does not allow");
    }
    tellParsing(progress, 0, text.size());
    JsonDocument const document(text, false, fileName);
    tellParsing(progress, text.size(), text.size());
    return Mapping(GltfAsset::read(document, progress), fileName, std::move(notes)).describe();
}

} // namespace

ModelDescription readGltf(std::string_view text, std::string const& fileName,
                          LoadProgress const& progress) {
    return readJson(text, fileName, progress, {});
}

ModelDescription readGlb(std::string_view bytes, std::string const& fileName,
                         LoadProgress const& progress) {
    GlbContainer const container = GlbContainer::read(bytes, fileName);
    std::vector<ModelDescription::Import::Note> notes;
    if (container.otherChunks > 0) {
        notes.push_back({"glb",
                         std::to_string(container.otherChunks) +
                             " chunks of types other than JSON and BIN, passed over",
                         0});
    }
    if (container.trailing > 0) {
        notes.push_back({"glb",
                         std::to_string(container.trailing) +
                             " bytes after the length the header declares, not read",
                         0});
    }
    return readJson(container.json, fileName, progress, std::move(notes));
}

} // namespace kawm::demo
