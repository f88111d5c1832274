/// \file
/// readGltf, readGlb: a glTF 2.0 asset, as JSON or in its binary container, to a model
/// description.
#pragma once

#include "LoadProgress.h"
#include "ModelDescription.h"

#include <string>
#include <string_view>

namespace kawm::demo {

/// The description of the glTF 2.0 asset whose JSON text is `text` (a .gltf file), mapped as
/// docs/model-gltf.md says: the asset is the database, each scene a domain, each node a model
/// object placed against its parent node. Only the JSON is read: buffers and images need not
/// exist. Throws ModelError, naming `fileName` and the line and JSON pointer of the value at
/// fault, for a text that is no glTF 2.0 asset in what the mapping reads: the JSON, the asset,
/// the scenes, the nodes and what they refer to, the required extensions. `progress` is told
/// of the nodes read (LoadStage::validating).
[[nodiscard]] ModelDescription readGltf(std::string_view text, std::string const& fileName,
                                        LoadProgress const& progress = {});

/// The same for a GLB file, whose header and chunks are checked first (a fault there names
/// its byte offset); the lines of errors in its JSON count in the JSON chunk.
[[nodiscard]] ModelDescription readGlb(std::string_view bytes, std::string const& fileName,
                                       LoadProgress const& progress = {});

} // namespace kawm::demo
