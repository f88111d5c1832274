/// \file
/// ModelFormat: the formats of the files that kawm-demo reads, told apart by their content.
#pragma once

#include <string_view>

namespace kawm::demo {

/// A format of model files.
enum class ModelFormat {
    kawm, ///< the project's own JSON model file (docs/model-format.md)
    ifc,  ///< IFC as a STEP physical file (ISO 10303-21)
    gltf, ///< glTF 2.0 as JSON
    glb,  ///< glTF 2.0 in its binary container
};

/// The format of a file that holds `bytes`, recognised from its content: the GLB magic "glTF"
/// at its start; else, after a byte-order mark where one begins the text, the STEP header
/// "ISO-10303-21;" after blanks and comments, or a JSON object whose first top-level member
/// named "asset" or "format" is "asset" (glTF) or "format" (the project's own). The file's name
/// decides only what the content leaves open (a text that is none of these, or JSON that breaks
/// off before either member): it is read as the format that `fileName`'s extension names (.ifc,
/// .gltf, .glb, in any case; any other: the project's own), so that its error says what the
/// reader of that format expected. The content is skimmed, not parsed: at worst once through,
/// without allocating.
[[nodiscard]] ModelFormat recogniseFormat(std::string_view bytes, std::string_view fileName);

/// "kawm-model", "ifc", "gltf" or "glb".
[[nodiscard]] char const* formatName(ModelFormat format) noexcept;

} // namespace kawm::demo
