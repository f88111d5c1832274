// VoObjMembership: one world object's membership of one logical collection.
#pragma once

class VoLogicalCollection;
class VoObj;

/// The link between a logical collection and one of its members, threaded through two lists:
/// the collection's members, in the order they joined, and the member's own memberships. Both
/// sides unlink it in constant time, so deleting n members one by one takes O(n). Made and
/// deleted by VoLogicalCollection only.
struct VoObjMembership {
    VoLogicalCollection* collection;
    VoObj* member;
    /// Neighbours among the collection's members.
    VoObjMembership* prev = nullptr;
    VoObjMembership* next = nullptr;
    /// The member's next membership, in no particular order.
    VoObjMembership* nextOfMember = nullptr;
};
