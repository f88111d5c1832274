#include "VoLogicalCollection.h"

#include <memory>
#include <stdexcept>

namespace {

// Takes the membership of `collection` out of `member`'s chain and answers it; null when the
// member has none.
VoObjMembership* detachFromMember(VoObjMembership*& chain,
                                  VoLogicalCollection const* collection) noexcept {
    for (VoObjMembership** at = &chain; *at != nullptr; at = &(*at)->nextOfMember) {
        if ((*at)->collection == collection) {
            VoObjMembership* const found = *at;
            *at = found->nextOfMember;
            return found;
        }
    }
    return nullptr;
}

} // namespace

bool VoLogicalCollection::Members::contains(VoObj const* obj) const noexcept {
    for (VoObjMembership const* at = first_; at != nullptr; at = at->next) {
        if (at->member == obj) {
            return true;
        }
    }
    return false;
}

VoLogicalCollection::VoLogicalCollection()
    : VoObj(static_cast<int>(VoObjKind::logicalCollection)) {}

VoLogicalCollection::~VoLogicalCollection() {
    while (VoObjMembership* const link = children_.first_) {
        VoObj& member = *link->member;
        unlinkMember(*link);
        detachFromMember(member.memberships_, this);
        member.logicalParents.removeAll(this);
        delete link;
    }
}

void VoLogicalCollection::addChild(VoObj* child) {
    if (child == this) {
        throw std::invalid_argument("VoLogicalCollection: a collection is not its own member");
    }
    if (child->logicalParents.contains(this)) {
        return;
    }
    // Everything that can fail comes first: the link, then the member's list of collections.
    auto link = std::make_unique<VoObjMembership>(VoObjMembership{this, child});
    child->logicalParents.insert(this);
    link->prev = children_.last_;
    (children_.last_ != nullptr ? children_.last_->next : children_.first_) = link.get();
    children_.last_ = link.get();
    ++children_.count_;
    link->nextOfMember = child->memberships_;
    child->memberships_ = link.release();
}

bool VoLogicalCollection::removeChild(VoObj* child) {
    VoObjMembership* const link = detachFromMember(child->memberships_, this);
    if (link == nullptr) {
        return false;
    }
    child->logicalParents.removeAll(this);
    unlinkMember(*link);
    delete link;
    return true;
}

void VoLogicalCollection::unlinkMember(VoObjMembership& link) noexcept {
    (link.prev != nullptr ? link.prev->next : children_.first_) = link.next;
    (link.next != nullptr ? link.next->prev : children_.last_) = link.prev;
    --children_.count_;
}
