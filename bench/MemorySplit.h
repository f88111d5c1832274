// The memory split of a model, layer by layer.
#pragma once

#include <cstddef>

namespace bench {

/// Builds n model objects in layers (nodes, names, object aspects, world objects), prints the
/// resident memory each layer adds per object and the sizes of its classes as one JSON object, and
/// answers the process's exit code.
int reportMemorySplit(std::size_t n);

} // namespace bench
