#include "VoLogicalCollection.h"

#include "UXLinearProbing.h"

#include <cstdint>
#include <stdexcept>

VoObjMembership* VoLogicalCollection::Members::find(VoObj const* obj) const noexcept {
    if (index_ == nullptr) {
        return nullptr;
    }
    // Ends: the index is at most half full (reserveOne), so a free bucket ends every run.
    for (std::size_t i = home(obj);; i = (i + 1) & mask_) {
        VoObjMembership* const link = index_[i];
        if (link == nullptr || link->member == obj) {
            return link;
        }
    }
}

std::size_t VoLogicalCollection::Members::home(VoObj const* obj) const noexcept {
    // Fibonacci hashing: the address's high bits, mixed down, pick the bucket.
    std::uint64_t const mixed = reinterpret_cast<std::uintptr_t>(obj) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32U)) & mask_;
}

void VoLogicalCollection::Members::reserveOne() {
    std::size_t const buckets = index_ == nullptr ? 0 : mask_ + 1;
    if (2 * (count_ + 1) <= buckets) {
        return;
    }
    std::size_t const grown = buckets == 0 ? 8 : 2 * buckets;
    auto index = std::make_unique<VoObjMembership*[]>(grown);
    index_ = std::move(index);
    mask_ = grown - 1;
    for (VoObjMembership* link = first_; link != nullptr; link = link->next) {
        std::size_t i = home(link->member);
        while (index_[i] != nullptr) {
            i = (i + 1) & mask_;
        }
        index_[i] = link;
    }
}

void VoLogicalCollection::Members::append(VoObjMembership& link) noexcept {
    link.prev = last_;
    (last_ != nullptr ? last_->next : first_) = &link;
    last_ = &link;
    ++count_;
    std::size_t i = home(link.member);
    while (index_[i] != nullptr) {
        i = (i + 1) & mask_;
    }
    index_[i] = &link;
}

void VoLogicalCollection::Members::remove(VoObjMembership& link) noexcept {
    (link.prev != nullptr ? link.prev->next : first_) = link.next;
    (link.next != nullptr ? link.next->prev : last_) = link.prev;
    --count_;
    std::size_t hole = home(link.member);
    while (index_[hole] != &link) {
        hole = (hole + 1) & mask_;
    }
    uxRemoveFromProbeRun(
        index_.get(), mask_, hole,
        [](VoObjMembership const* entry) noexcept { return entry == nullptr; },
        [this](VoObjMembership const* entry) noexcept { return home(entry->member); });
}

VoLogicalCollection::VoLogicalCollection()
    : VoObj(static_cast<int>(VoObjKind::logicalCollection)) {}

VoLogicalCollection::~VoLogicalCollection() {
    while (VoObjMembership* const link = children_.first_) {
        VoObj& member = *link->member;
        children_.remove(*link);
        leave(member);
        delete link;
    }
}

void VoLogicalCollection::leave(VoObj& member) const noexcept {
    // The collection is in the member's list once. It is looked for from the end: collections
    // that go in the reverse order of their making, as a domain's do, are found at once, where a
    // member of many collections would be searched through for each.
    auto& parents = member.logicalParents;
    for (std::size_t k = parents.entries(); k-- > 0;) {
        if (parents(k) == this) {
            parents.removeAt(k);
            return;
        }
    }
}

void VoLogicalCollection::addChild(VoObj* child) {
    if (child == this) {
        throw std::invalid_argument("VoLogicalCollection: a collection is not its own member");
    }
    // The collection's own index answers in constant time; the member's list of collections
    // would be walked, and a member of many collections made their adding quadratic.
    if (children_.contains(child)) {
        return;
    }
    // Everything that can fail comes first: the link, room in the index, then the member's
    // list of collections.
    auto link = std::make_unique<VoObjMembership>(VoObjMembership{this, child});
    children_.reserveOne();
    child->logicalParents.insert(this);
    children_.append(*link.release());
}

bool VoLogicalCollection::removeChild(VoObj* child) {
    VoObjMembership* const link = children_.find(child);
    if (link == nullptr) {
        return false;
    }
    leave(*child);
    children_.remove(*link);
    delete link;
    return true;
}

void VoLogicalCollection::forget(VoObj const& member) noexcept {
    VoObjMembership* const link = children_.find(&member);
    if (link == nullptr) {
        return;
    }
    children_.remove(*link);
    delete link;
}
