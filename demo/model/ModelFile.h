/// \file
/// readModelFile, readModelStream: the bytes of a model file, within a size limit.
#pragma once

#include "ModelError.h"
#include "ModelText.h"

#include <cstdint>
#include <string>
#include <variant>

namespace kawm::demo {

/// The default of --max-model-size: the largest text the parser reads, 4 GiB less a byte, room
/// for some fifteen million objects.
inline constexpr std::uint64_t defaultMaxModelSize = 0xffff'ffff;

/// The bytes of the file at `path`, or what keeps them from being read, naming the file by
/// `path`: it cannot be opened or read, it is a directory, or it holds more than `maxBytes`. A
/// regular file is read in one piece into storage of its size, padded for the parser; anything
/// else (a pipe, a device) as readModelStream reads it.
std::variant<ModelText, ModelError> readModelFile(std::string const& path, std::uint64_t maxBytes);

/// The bytes that the open descriptor `fd` gives up to its end, or what keeps them from being
/// read, naming the stream `name`. The stream is read piece by piece, so that memory stays
/// bounded by what it has given: reading stops as soon as it exceeds `maxBytes`, and at its first
/// NUL byte, which no text of a model holds, as the loader would report it (with its line and
/// column). A stream that begins as a binary glTF container does ("glTF"), whose header declares
/// its length: reading then stops once it holds more than that, and the reader judges.
std::variant<ModelText, ModelError> readModelStream(int fd, std::string const& name,
                                                    std::uint64_t maxBytes);

} // namespace kawm::demo
