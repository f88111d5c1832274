#include "GlbContainer.h"

#include "ModelError.h"

#include <cstdint>

namespace kawm::demo {
namespace {

constexpr std::size_t headerSize = 12;
constexpr std::size_t chunkHeaderSize = 8;
constexpr std::uint32_t glbVersion = 2;
constexpr std::uint32_t jsonChunk = 0x4E4F534A;   // "JSON"
constexpr std::uint32_t binaryChunk = 0x004E4942; // "BIN\0"

std::uint32_t word(std::string_view bytes, std::size_t at) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::string hex(std::uint32_t value) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += digits[(value >> static_cast<unsigned>(shift)) & 0xfU];
    }
    return text;
}

[[noreturn]] void failAt(std::string const& fileName, std::size_t at, std::string const& what) {
    throw ModelError(fileName, 0, 0, {}, "at byte " + std::to_string(at) + ": " + what);
}

// Reads the chunks of a file whose header has been checked.
class ChunkReader {
public:
    ChunkReader(std::string_view bytes, std::string const& fileName) noexcept
        : bytes_(bytes)
        , fileName_(fileName) {}

    // The header's length leaves room for one chunk header at least, and the first chunk must
    // be a JSON chunk that is not empty: every container read has its JSON.
    GlbContainer read() {
        GlbContainer container;
        std::size_t index = 0;
        for (std::size_t at = headerSize; at < bytes_.size(); ++index) {
            if (bytes_.size() - at < chunkHeaderSize) {
                fail(at, "chunk " + std::to_string(index) + "'s header breaks off at the end");
            }
            std::uint32_t const length = word(bytes_, at);
            std::uint32_t const type = word(bytes_, at + 4);
            if (length % 4 != 0) {
                fail(at, "chunk " + std::to_string(index) + " is " + std::to_string(length) +
                             " bytes long, not a multiple of 4");
            }
            if (length > bytes_.size() - at - chunkHeaderSize) {
                fail(at, "chunk " + std::to_string(index) + " of " + std::to_string(length) +
                             " bytes runs past the end");
            }
            take(container, index, at, length, type);
            at += chunkHeaderSize + length;
        }
        return container;
    }

private:
    void take(GlbContainer& container, std::size_t index, std::size_t at, std::uint32_t length,
              std::uint32_t type) const {
        if (index == 0 && type != jsonChunk) {
            fail(at, "the first chunk is of type " + hex(type) + ", not JSON");
        }
        if (type == jsonChunk) {
            if (index != 0) {
                fail(at, "a second JSON chunk, chunk " + std::to_string(index));
            }
            if (length == 0) {
                fail(at, "the JSON chunk is empty");
            }
            container.json = bytes_.substr(at + chunkHeaderSize, length);
        } else if (type == binaryChunk) {
            if (index != 1) {
                fail(at, "a BIN chunk as chunk " + std::to_string(index) +
                             "; the only one comes second");
            }
            container.hasBinary = true;
        } else {
            ++container.otherChunks;
        }
    }

    [[noreturn]] void fail(std::size_t at, std::string const& what) const {
        failAt(fileName_, at, what);
    }

    std::string_view bytes_;
    std::string const& fileName_;
};

} // namespace

GlbContainer GlbContainer::read(std::string_view bytes, std::string const& fileName) {
    if (bytes.size() < headerSize) {
        failAt(fileName, bytes.size(),
               "the GLB header breaks off after " + std::to_string(bytes.size()) +
                   " of its 12 bytes");
    }
    if (!bytes.starts_with("glTF")) {
        failAt(fileName, 0, "no GLB magic: the file does not begin with \"glTF\"");
    }
    if (std::uint32_t const version = word(bytes, 4); version != glbVersion) {
        failAt(fileName, 4,
               "GLB version " + std::to_string(version) + "; this reader reads version 2");
    }
    std::uint32_t const length = word(bytes, 8);
    if (length < headerSize + chunkHeaderSize) {
        failAt(fileName, 8,
               "the header declares " + std::to_string(length) +
                   " bytes, too few for the header and a chunk");
    }
    if (length > bytes.size()) {
        failAt(fileName, 8,
               "the header declares " + std::to_string(length) + " bytes, but the file has " +
                   std::to_string(bytes.size()));
    }
    GlbContainer container = ChunkReader(bytes.substr(0, length), fileName).read();
    container.trailing = bytes.size() - length;
    return container;
}

} // namespace kawm::demo
