/// \file
/// IdxStream: an in-memory stream of the indexed-stream library.
#pragma once

#include "IdxExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// A sequence of bytes written at the end and read from a position that starts at the front.
/// Integers are stored little-endian. Reading past the end throws std::out_of_range and
/// consumes nothing.
class IDX_EXPORT IdxStream {
public:
    /// Appends `value`, four bytes.
    void writeInt32(std::int32_t value);
    /// Reads the next four bytes as an integer.
    std::int32_t readInt32();

    /// Every byte written, read or not.
    std::vector<std::byte> const& bytes() const noexcept { return bytes_; }
    /// Bytes written but not read yet.
    std::size_t remaining() const noexcept { return bytes_.size() - position_; }
    /// Reading starts again at the front.
    void rewind() noexcept { position_ = 0; }

private:
    std::vector<std::byte> bytes_;
    std::size_t position_ = 0;
};
