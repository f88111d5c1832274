/// \file
/// GltfAsset: what the JSON of a glTF 2.0 asset says of its scenes and nodes, checked.
#pragma once

#include "LoadProgress.h"
#include "NodeTransform.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace kawm::demo {

class JsonDocument;

/// The scenes and the node hierarchy of a glTF asset, read from its JSON and checked to be
/// complete and consistent in everything they say: every reference resolves, every node has at
/// most one parent and no node is its own ancestor, every transform is a translation, a
/// rotation and a scale. What the asset holds besides (meshes, materials, buffers, animations)
/// is not read, beyond the checks its nodes' references need and the counts that the import
/// notes give. docs/model-gltf.md lists what is refused.
struct GltfAsset {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    struct Node {
        /// Made fit for display (model_name::make); empty for none.
        std::string name;
        std::size_t parent = none;
        /// The root of the node's tree: the node itself for a root.
        std::size_t root = none;
        bool hasChildren = false;
        /// As the file gives it, the rotation normalised.
        NodeTransform transform;
        /// The node's origin in the rigid frame of its parent (in the world frame for a
        /// root): its translation, once the scales of the nodes above it apply.
        NodeTransform::Vector position{0, 0, 0};
    };

    struct Scene {
        std::string name; ///< as a node's
        std::vector<std::size_t> roots;
    };

    std::string version;    ///< `asset.version`, "2.0"
    std::string minVersion; ///< `asset.minVersion`; empty where absent
    std::vector<Node> nodes;
    std::vector<Scene> scenes;
    std::size_t defaultScene = none;
    /// The extensions that nodes carry, each with the number of nodes that carry it.
    std::map<std::string, std::size_t> nodeExtensions;
    std::size_t animations = 0;
    std::size_t skins = 0;
    /// The names of nodes and scenes that were made fit for display.
    std::size_t mendedNames = 0;

    /// The asset whose JSON `document` holds; throws ModelError, with the document's file, the
    /// line and the JSON pointer of the first value at fault, where it holds none. `progress`
    /// is told of the nodes read (LoadStage::validating).
    [[nodiscard]] static GltfAsset read(JsonDocument const& document,
                                        LoadProgress const& progress = {});
};

} // namespace kawm::demo
