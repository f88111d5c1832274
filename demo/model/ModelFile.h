/// \file
/// readModelFile: the bytes of a model file, within a size limit.
#pragma once

#include "ModelError.h"

#include <cstdint>
#include <string>
#include <variant>

namespace kawm::demo {

/// The default of --max-model-size: the largest text the parser reads, 4 GiB less a byte, room
/// for some fifteen million objects.
inline constexpr std::uint64_t defaultMaxModelSize = 0xffff'ffff;

/// The bytes of the file at `path`, or what keeps them from being read, naming the file by
/// `path`: it cannot be opened or read, it is a directory, or it holds more than `maxBytes`. A
/// regular file is read in one piece into storage of its size; anything else (a pipe, a device)
/// piece by piece, stopping as soon as it exceeds the limit.
std::variant<std::string, ModelError> readModelFile(std::string const& path,
                                                    std::uint64_t maxBytes);

} // namespace kawm::demo
