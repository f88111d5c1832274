// heapAllocations: the number of allocations through the global operator new in this process.
#pragma once

#include <cstddef>

/// Counts every allocation made through any form of the global operator new so far; the
/// executable that links HeapCount.cpp replaces those operators by counting ones.
std::size_t heapAllocations() noexcept;
