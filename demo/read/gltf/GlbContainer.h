/// \file
/// GlbContainer: the chunks of a GLB file, glTF 2.0's binary container.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kawm::demo {

/// What a GLB file holds: a 12-byte header (the magic "glTF", version 2, the length of the
/// whole) and chunks, each a length, a type and as many bytes, its length a multiple of 4. The
/// first chunk is the JSON, which must not be empty; a binary buffer (BIN) may follow as the
/// second chunk, and only there; chunks of other types are passed over. The container keeps
/// views of the file's bytes, which must outlive it.
struct GlbContainer {
    /// The JSON chunk's contents, with the blanks that pad it.
    std::string_view json;
    /// Whether a BIN chunk follows. Its bytes are never read: placements live in the JSON.
    bool hasBinary = false;
    /// The chunks of types other than JSON and BIN.
    std::size_t otherChunks = 0;
    /// The bytes that follow the length the header declares, which are not read.
    std::size_t trailing = 0;

    /// The container that `bytes` hold; throws ModelError naming `fileName` and the byte
    /// offset of the fault when they hold none.
    [[nodiscard]] static GlbContainer read(std::string_view bytes, std::string const& fileName);
};

} // namespace kawm::demo
