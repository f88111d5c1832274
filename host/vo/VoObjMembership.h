/// \file
/// VoObjMembership: one world object's membership of one logical collection.
#pragma once

#include "ApiBlockPool.h"

#include <cstddef>

class VoLogicalCollection;
class VoObj;

/// The link between a logical collection and one of its members, threaded through the
/// collection's members in the order they joined and found by member through the collection's
/// index of them. Either side unlinks it in constant time, so deleting n members one by one
/// takes O(n), and a world object in no logical collection pays nothing for them. Made and
/// deleted by VoLogicalCollection only, in the host's block pool (ApiBlockPool), like the world
/// objects.
struct VoObjMembership {
    /// Storage for a link, from the block pool.
    static void* operator new(std::size_t size) { return ApiBlockPool::allocate(size); }
    /// Gives a link's storage back to the block pool.
    static void operator delete(void* link, std::size_t size) noexcept {
        ApiBlockPool::deallocate(link, size);
    }

    /// The collection; not owned.
    VoLogicalCollection* collection;
    /// The member; not owned.
    VoObj* member;
    /// The previous member's link, or null for the first.
    VoObjMembership* prev = nullptr;
    /// The next member's link, or null for the last.
    VoObjMembership* next = nullptr;
};
