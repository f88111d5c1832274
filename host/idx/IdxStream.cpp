#include "IdxStream.h"

#include <stdexcept>

void IdxStream::writeInt32(std::int32_t value) {
    auto const bits = static_cast<std::uint32_t>(value);
    for (unsigned shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<std::byte>((bits >> shift) & 0xFFU));
    }
}

std::int32_t IdxStream::readInt32() {
    if (remaining() < 4) {
        throw std::out_of_range("IdxStream::readInt32: the stream holds fewer than 4 bytes");
    }
    std::uint32_t bits = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        bits |= static_cast<std::uint32_t>(bytes_[position_++]) << shift;
    }
    return static_cast<std::int32_t>(bits);
}
