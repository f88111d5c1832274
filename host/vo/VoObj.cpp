#include "VoObj.h"

#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObjLocationUpdatesCache.h"
#include "VoObjSlabs.h"
#include "VoObjectsList.h"
#include "VoScope.h"

#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace {

char const* kindName(int kind) noexcept {
    switch (static_cast<VoObjKind>(kind)) {
    case VoObjKind::part:
        return "part";
    case VoObjKind::collection:
        return "collection";
    case VoObjKind::scope:
        return "scope";
    case VoObjKind::logicalCollection:
        return "logical collection";
    case VoObjKind::component:
        return "component";
    }
    return "world object";
}

// True when `target` is `from` or lies above it through attachment parents and collections.
// Each object has at most two upward links and the links are kept free of cycles, so the walk
// visits each object above `from` once.
bool reachesUpward(VoObj const* from, VoObj const& target) {
    std::vector<VoObj const*> pending;
    std::unordered_set<VoObj const*> seen;
    for (VoObj const* obj = from; obj != nullptr;) {
        if (obj == &target) {
            return true;
        }
        for (VoObj const* up : {obj->attachmentParentRef.objPointer(), obj->parent}) {
            if (up != nullptr && seen.insert(up).second) {
                pending.push_back(up);
            }
        }
        obj = pending.empty() ? nullptr : pending.back();
        if (!pending.empty()) {
            pending.pop_back();
        }
    }
    return false;
}

std::int16_t narrowKind(int kind) {
    if (kind < INT16_MIN || kind > INT16_MAX) {
        throw std::out_of_range("VoObj: a kind code beyond 16 bits");
    }
    return static_cast<std::int16_t>(kind);
}

} // namespace

void* VoObj::operator new(std::size_t size) {
    return VoObjSlabs::allocate(size);
}

void VoObj::operator delete(void* obj, std::size_t size) noexcept {
    VoObjSlabs::release(obj, size);
}

void* VoObj::operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}

void VoObj::operator delete(void* obj, std::size_t /*size*/, std::align_val_t alignment) noexcept {
    ::operator delete(obj, alignment);
}

VoObj::VoObj(int kind)
    : kind_(narrowKind(kind)) {}

VoObj::~VoObj() {
    while (firstChild_ != nullptr) {
        VoObj& child = *firstChild_;
        unlinkChild(child);
        child.attachmentParentRef.obj_ = nullptr;
    }
    if (VoObj* const attachedTo = attachmentParentRef.obj_) {
        attachedTo->unlinkChild(*this);
    }
    if (parent != nullptr) {
        static_cast<VoCollection*>(parent)->unlinkMember(*this);
    }
    for (std::size_t k = logicalParents.entries(); k-- > 0;) {
        logicalParents(k)->forget(*this);
    }
    VoObjLocationUpdatesCache::forget(*this);
}

int VoObj::objKind() const {
    return kind_;
}

void VoObj::getApiType(ApiObjType& type) const {
    int const kind = objKind();
    type = ApiObjType(kind, kindName(kind));
}

bool VoObj::isScope() const {
    return false;
}

bool VoObj::isLogicalRoot() {
    return logicalParents.isEmpty();
}

UXAutoPtr<VoObjCreationStatus> VoObj::initFromCreationData(VoObjCreationData const& data,
                                                           DbObj* /*owner*/) {
    bool invertible = data.location.isAffine();
    if (invertible) {
        try {
            UXTran3D inverse;
            data.location.inverse(inverse);
        } catch (std::domain_error const&) {
            invertible = false;
        }
    }
    if (!invertible) {
        return UXAutoPtr<VoObjCreationStatus>(
            new VoObjCreationStatus(false, "the location is not an invertible affine transform"));
    }
    relLoc = data.location;
    return UXAutoPtr<VoObjCreationStatus>(new VoObjCreationStatus(true));
}

VoScope* VoObj::scope() {
    return const_cast<VoScope*>(std::as_const(*this).scope());
}

VoScope const* VoObj::scope() const {
    for (VoObj const* holder = parent; holder != nullptr; holder = holder->parent) {
        if (holder->isScope()) {
            return static_cast<VoScope const*>(holder);
        }
    }
    return nullptr;
}

void VoObj::getAttachedChildren(VoObjectsList& list) const {
    VoObjectsList::Filler fill(list);
    for (VoObj* child = firstChild_; child != nullptr; child = child->nextSibling_) {
        fill.add(child);
    }
}

void VoObj::getAttachedSubtree(VoObjectsList& list) const {
    VoObjectsList::Filler fill(list);
    VoObj* node = firstChild_;
    while (node != nullptr) {
        fill.add(node);
        // The walk comes to the next sibling once it has left the object's subtree: ask for it
        // now, so that the climb back does not wait for memory.
        __builtin_prefetch(node->nextSibling_);
        if (node->firstChild_ != nullptr) {
            node = node->firstChild_;
            continue;
        }
        while (node != this && node->nextSibling_ == nullptr) {
            node = node->attachmentParentRef.obj_;
        }
        node = node == this ? nullptr : node->nextSibling_;
    }
}

void VoObj::attachTo(VoObj* newParent, AttachmentType type) {
    setAttachmentParent(newParent);
    attachmentType = newParent != nullptr ? type : AttachmentType::none;
    VoObjLocationUpdatesCache::noteMoved(*this);
}

void VoObj::addLogicalParent(VoLogicalCollection* collection) {
    collection->addChild(this);
}

void VoObj::getAbsLoc(UXTran3D& out) const {
    locator.getAbsLoc(out);
}

void VoObj::getRelLocToObj(VoObj const& other, UXTran3D& out) const {
    if (&other == this) {
        out = UXTran3D();
        return;
    }
    UXTran3D mine;
    getAbsLoc(mine);
    UXTran3D theirs;
    other.getAbsLoc(theirs);
    theirs.inverse(theirs);
    out = mine * theirs;
}

void VoObj::place(UXTran3D const& relative) {
    relLoc = relative;
    VoObjLocationUpdatesCache::noteMoved(*this);
}

void VoObj::setAttachmentParent(VoObj* newParent) {
    VoObj* const oldParent = attachmentParentRef.obj_;
    if (newParent == oldParent) {
        return;
    }
    checkNotAbove(*this, newParent);
    if (oldParent != nullptr) {
        oldParent->unlinkChild(*this);
    }
    attachmentParentRef.obj_ = newParent;
    if (newParent == nullptr) {
        return;
    }
    VoObj*& first = newParent->firstChild_;
    VoObj* const last = first != nullptr ? first->prevSibling_ : nullptr;
    (last != nullptr ? last->nextSibling_ : first) = this;
    prevSibling_ = last != nullptr ? last : this;
    first->prevSibling_ = this;
}

void VoObj::checkNotAbove(VoObj const& obj, VoObj const* newParent) {
    if (reachesUpward(newParent, obj)) {
        throw std::invalid_argument("VoObj: the link would make the object its own ancestor");
    }
}

void VoObj::unlinkChild(VoObj& child) noexcept {
    VoObj* const next = child.nextSibling_;
    VoObj* const prev = child.prevSibling_; // the last child when `child` is the first
    if (&child == firstChild_) {
        firstChild_ = next;
    } else {
        prev->nextSibling_ = next;
    }
    if (next != nullptr) {
        next->prevSibling_ = prev;
    } else if (firstChild_ != nullptr) {
        firstChild_->prevSibling_ = prev; // `child` was the last
    }
    child.prevSibling_ = nullptr;
    child.nextSibling_ = nullptr;
}
