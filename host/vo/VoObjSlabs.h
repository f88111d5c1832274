// VoObjSlabs: the storage of the world objects made with new.
#pragma once

#include "VoExport.h"

#include <cstddef>

/// Hands out the storage of world objects (VoObj::operator new) and of their memberships of
/// logical collections (VoObjMembership), each size of object from
/// slabs of its own: blocks of the heap cut into slots of exactly that size. Objects made one
/// after the other lie one after the other, so walks in the order of making touch memory in
/// order, and an object costs its size and nothing more. Slabs come from the heap in regions of
/// several, and a slab whose objects are all gone is kept for the next slab of any size: the
/// regions stay with the process, for reuse, until it ends. Objects larger than a slab's slots
/// come from the heap directly.
///
/// One set of slabs serves the process; like every change to world objects, making and
/// deleting them is not safe beside anything else.
class VO_EXPORT VoObjSlabs {
public:
    VoObjSlabs() = delete;

    /// Storage for an object of `size` bytes; throws std::bad_alloc.
    [[nodiscard]] static void* allocate(std::size_t size);
    /// Gives back the storage of an object of `size` bytes that allocate gave.
    static void release(void* storage, std::size_t size) noexcept;
};
