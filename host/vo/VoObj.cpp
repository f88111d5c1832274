#include "VoObj.h"

#include "ApiBlockPool.h"
#include "VoCollection.h"
#include "VoLogicalCollection.h"
#include "VoObjLocationUpdatesCache.h"
#include "VoObjectsList.h"
#include "VoScope.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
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

// The objects that a cycle check's walk upward has reached, in the order it reached them. Links
// are made one at a time (like every change to world objects, not beside anything else), so one
// buffer serves every walk; it keeps its room, so that a walk allocates only when it reaches
// more objects than every walk before it. Never destroyed: objects may be linked while the
// process exits.
std::vector<VoObj*>& reachedBuffer() {
    static auto* const reached = new std::vector<VoObj*>();
    return *reached;
}

// True when `obj` is a collection that holds nodes.
bool holdsNodes(VoObj const& obj) noexcept {
    auto const* const collection = dynamic_cast<VoCollection const*>(&obj);
    return collection != nullptr && collection->numOfNodes() > 0;
}

std::int16_t narrowKind(int kind) {
    if (kind < INT16_MIN || kind > INT16_MAX) {
        throw std::out_of_range("VoObj: a kind code beyond 16 bits");
    }
    return static_cast<std::int16_t>(kind);
}

} // namespace

void* VoObj::operator new(std::size_t size) {
    return ApiBlockPool::allocate(size);
}

void VoObj::operator delete(void* obj, std::size_t size) noexcept {
    ApiBlockPool::deallocate(obj, size);
}

void* VoObj::operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}

void VoObj::operator delete(void* obj, std::size_t /*size*/, std::align_val_t alignment) noexcept {
    ::operator delete(obj, alignment);
}

VoObj::VoObj(int kind)
    : kind_(narrowKind(kind)) {
    // What the class comment and the members' comments say of the layout. offsetof of a class with
    // virtual functions is conditionally supported: GCC and clang measure a class without virtual
    // bases, and a compiler that did not would refuse these assertions, not miscompile anything.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(sizeof(VoObj) == 216, "a world object is 216 bytes, 128 of them its placement");
    static_assert(offsetof(VoObj, nextMember_) + sizeof(std::uintptr_t) <= 64 &&
                      offsetof(VoObj, externRef) < 64 && offsetof(VoObj, firstChild_) < 64 &&
                      offsetof(VoObj, nextSibling_) < 64 && offsetof(VoObj, parent) < 64 &&
                      offsetof(VoObj, attachmentParentRef) < 64,
                  "what a walk reads lies in the first 64 bytes");
    static_assert(offsetof(VoObj, movedSlot_) == offsetof(VoObj, kind_) + 4 &&
                      offsetof(VoObj, attachmentType) < offsetof(VoObj, movedSlot_) &&
                      offsetof(VoObj, reached_) < offsetof(VoObj, movedSlot_),
                  "the kind, the attachment type and the walk's mark share a word with the slot");
    static_assert(offsetof(VoObj, relLoc) + sizeof(UXTran3D) == sizeof(VoObj),
                  "the placement comes last");
#pragma GCC diagnostic pop
}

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
    bool const invertible = data.location.isAffine() && data.location.isInvertible();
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

void VoObj::checkNotAbove(VoObj const& obj, VoObj* newParent) {
    if (newParent == nullptr) {
        return;
    }
    // An object with nothing attached to it and nothing held by it lies above no other, and an
    // object attached to nothing and held by nothing lies below no other: then only a link to
    // itself closes a cycle, so a structure built from its top down, or from its bottom up,
    // asks no more. A link beside one that already runs from `obj` up to `newParent` (attached
    // to what holds it, or held by what it is attached to) closes no cycle either, since the
    // links have none: so a structure whose objects are each held by and attached to one above
    // costs no walk for its second links.
    bool const direct =
        (obj.firstChild_ == nullptr && !holdsNodes(obj)) ||
        (newParent->attachmentParentRef.obj_ == nullptr && newParent->parent == nullptr) ||
        newParent == obj.parent || newParent == obj.attachmentParentRef.obj_;
    if (newParent == &obj || (!direct && isAbove(obj, *newParent))) {
        throw std::invalid_argument("VoObj: the link would make the object its own ancestor");
    }
}

// Each object has at most two upward links and the links are kept free of cycles; the walk marks
// each object it reaches, so that it visits each object above `from` once however the paths up
// meet again, and clears the marks however it ends.
bool VoObj::isAbove(VoObj const& obj, VoObj& from) {
    std::vector<VoObj*>& reached = reachedBuffer();
    class Unmark {
    public:
        explicit Unmark(std::vector<VoObj*>& objects) noexcept
            : objects_(objects) {}
        Unmark(Unmark const&) = delete;
        Unmark& operator=(Unmark const&) = delete;
        ~Unmark() {
            for (VoObj* const each : objects_) {
                each->reached_ = false;
            }
            objects_.clear();
        }

    private:
        std::vector<VoObj*>& objects_;
    } const unmark(reached);
    auto const reach = [&reached](VoObj* up) {
        if (up != nullptr && !up->reached_) {
            reached.push_back(up); // first, so that a failure leaves no mark behind
            up->reached_ = true;
        }
    };
    reach(&from);
    for (std::size_t next = 0; next < reached.size(); ++next) {
        VoObj const* const at = reached[next];
        if (at == &obj) {
            return true;
        }
        reach(at->attachmentParentRef.obj_);
        reach(at->parent);
    }
    return false;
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
