// ApiBlockPool: small blocks of memory for the records the database keeps one of per node.
#pragma once

#include "ApiExport.h"

#include <cstddef>

/// Hands out small blocks, of sizes up to maxBlock, from large chunks, one free list per size
/// rounded up to 8 bytes. A block costs its size and nothing more (the general heap adds a
/// header to each), and blocks asked for one after another lie one after another, so records
/// made in order are read in order. A freed block is the next one given out for its size.
///
/// Blocks whose size is a multiple of 16 are aligned to 16, the others to 8: enough for any
/// object of that size with at most the default new alignment. Larger sizes come from the
/// general heap. The chunks stay with the process, for reuse, until it ends. Safe to use from
/// several threads.
class API_EXPORT ApiBlockPool {
public:
    static constexpr std::size_t maxBlock = 256;

    ApiBlockPool() = delete;

    /// A block of `size` bytes; throws std::bad_alloc when no memory is left.
    [[nodiscard]] static void* allocate(std::size_t size);
    /// Gives back `block`, which allocate(size) gave out, with the same size.
    static void deallocate(void* block, std::size_t size) noexcept;
};
