// VoObjMembership: one world object's membership of one logical collection.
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
    static void* operator new(std::size_t size) { return ApiBlockPool::allocate(size); }
    static void operator delete(void* link, std::size_t size) noexcept {
        ApiBlockPool::deallocate(link, size);
    }

    VoLogicalCollection* collection;
    VoObj* member;
    /// Neighbours among the collection's members.
    VoObjMembership* prev = nullptr;
    VoObjMembership* next = nullptr;
};
