/// \file
/// ApiBlockPool: the storage of the records the host libraries keep one of per object.
#pragma once

#include "ApiExport.h"

#include <cstddef>

/// Hands out blocks of up to maxBlock bytes: the nodes and aspects of the database, the segments
/// of keys, the world objects and their memberships of logical collections. Each size, rounded
/// up to 8 bytes, comes from slabs of its own: blocks of the heap of 64 KiB cut into slots of
/// exactly that size, so that a block costs its size and nothing more (the general heap adds a
/// header to each), and blocks asked for one after another lie one after another, so that
/// records made in order are read in order. A freed block is the next one its thread gets for
/// its size. Slabs come from the heap in regions of several, each size filling regions of its
/// own as it grows, so that the records of one kind lie together; a slab whose blocks are all
/// free is kept for the next slab of any size, which takes it before it opens a region: the
/// regions stay with the process, for reuse, until it ends. Larger blocks come from the heap
/// directly.
///
/// Blocks whose size is a multiple of 16 are aligned to 16, the others to 8: enough for any
/// object of that size with at most the default new alignment.
///
/// Safe to use from several threads at once, though the host makes most of its records on one:
/// each thread keeps a few free blocks of each size of its own, takes them from the slabs a batch
/// at a time under one lock, and gives its surplus back the same way, and all it keeps when it
/// ends. Under the address sanitizer a block is open while it is handed out and closed while it
/// is free, so that a read of a destroyed record is caught as it would be on the general heap.
class API_EXPORT ApiBlockPool {
public:
    /// The largest block, in bytes, that the pool cuts from its slabs; a larger one comes from
    /// the heap.
    static constexpr std::size_t maxBlock = 1024;

    ApiBlockPool() = delete;

    /// A block of `size` bytes; throws std::bad_alloc when no memory is left.
    [[nodiscard]] static void* allocate(std::size_t size);
    /// Gives back `block`, which allocate(size) gave out, with the same size; nothing for null.
    static void deallocate(void* block, std::size_t size) noexcept;
};
