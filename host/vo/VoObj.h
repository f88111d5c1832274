/// \file
/// VoObj: a world object, the world-object library's unit of placement and structure.
#pragma once

#include "ApiObjType.h"
#include "AttachmentType.h"
#include "RWClassicTValOrderedVector.h"
#include "UXAutoPtr.h"
#include "UXTran3D.h"
#include "VoExport.h"
#include "VoObjCreationData.h"
#include "VoObjCreationStatus.h"
#include "VoObjKind.h"
#include "VoObjLazyEvaluation.h"
#include "VoObjLocator.h"

#include <cstddef>
#include <cstdint>
#include <new>

class DbObj;
class VoExternRef;
class VoLogicalCollection;
class VoObjectsList;
class VoScope;

/// A world object. Three relations give it parents, each kept consistent on both sides:
///   - its collection: `parent`, the VoCollection that holds it (VoCollection::addNode). Its
///     scope is the nearest scope among the collections above it;
///   - its attachment parent: `attachmentParentRef`, the object it is attached to (attachTo),
///     with `attachmentType`; the attached children form a tree;
///   - its logical collections: `logicalParents`, the VoLogicalCollections it belongs to,
///     any number of them.
/// Its primary parent, the frame of its relative location `relLoc`, is one of the first two,
/// as VoObjLocator says. The library refuses any attachment or collection link that would make
/// an object its own ancestor through attachments and collections together, so every chain of
/// parents ends, whatever is detached or deleted later.
///
/// Destroying a world object unlinks it everywhere: its attached children become roots, the
/// objects of a collection are left in none, and no collection, child or logical collection
/// keeps a pointer to it. Its external reference is not touched: whoever set it owns it.
///
/// The data members are the library's published layout and are read directly; of them, host
/// code writes only `externRef` and `relLoc`. The library keeps the others in step. The locator,
/// `locator`, is the one member of the object's base VoObjLocator::Site, of no size.
class VO_EXPORT VoObj : public VoObjLocator::Site {
public:
    /// A world object of kind code `kind`; throws std::out_of_range for a code beyond the
    /// 16 bits the object keeps.
    explicit VoObj(int kind = static_cast<int>(VoObjKind::part));
    VoObj(VoObj const&) = delete;
    VoObj& operator=(VoObj const&) = delete;

    /// \name Storage
    /// World objects made with new, of any class derived from VoObj, come from the host's block
    /// pool (ApiBlockPool): they lie among objects of their size, one after the other in the
    /// order they are made; those larger than the pool's blocks or of classes aligned beyond the
    /// plain new's alignment come from the heap.
    /// @{

    /// Storage for an object of `size` bytes, from the block pool, or the heap beyond its blocks.
    static void* operator new(std::size_t size);
    /// Gives the storage of an object of `size` bytes back to where it came from.
    static void operator delete(void* obj, std::size_t size) noexcept;
    /// Storage for an object of `size` bytes aligned beyond the plain new's, from the heap.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    /// Gives such storage back to the heap.
    static void operator delete(void* obj, std::size_t size, std::align_val_t alignment) noexcept;
    /// @}

    /// \name Virtual operations, in the library's table order
    /// @{

    /// Unlinks the object from its attachment parent and children, its collection and its
    /// logical collections, and leaves the location-updates cache; its children stay, detached.
    virtual ~VoObj();
    /// The kind code; 6 for a component (VoObjKind).
    virtual int objKind() const;
    /// Writes the kind code and its name into `type`.
    virtual void getApiType(ApiObjType& type) const;
    /// True for a scope; only VoScope and classes derived from it answer true, and the
    /// library uses such an object as a VoScope.
    virtual bool isScope() const;
    /// True when the object belongs to no logical collection.
    virtual bool isLogicalRoot();
    /// Initialises a new object for the database object `owner` from `data`: the library's own
    /// kinds take `data.location` as their relative location, and fail, changing nothing, when
    /// it is not an invertible affine transform. The status is always there and owned.
    virtual UXAutoPtr<VoObjCreationStatus> initFromCreationData(VoObjCreationData const& data,
                                                                DbObj* owner);
    /// @}

    /// \name Structure
    /// @{

    /// The nearest scope among the collections above the object, or null.
    VoScope* scope();
    /// The same, const.
    VoScope const* scope() const;
    /// True when the object is attached to nothing.
    bool isRoot() const noexcept { return attachmentParentRef.objPointer() == nullptr; }
    /// Appends the directly attached children to `list`, in the order they were attached.
    void getAttachedChildren(VoObjectsList& list) const;
    /// Appends the attached subtree to `list`, depth first, parents before their children,
    /// siblings in attachment order; the object itself is not included.
    void getAttachedSubtree(VoObjectsList& list) const;
    /// Attaches the object to `parent` (detaches it for null) as `type`; the object joins the
    /// end of the parent's children. Throws std::invalid_argument for a link that closes a
    /// cycle.
    void attachTo(VoObj* parent, AttachmentType type);
    /// Makes the object a member of `collection`, which then holds it too; nothing when it is
    /// one already.
    void addLogicalParent(VoLogicalCollection* collection);
    /// @}

    /// \name Placement
    /// @{

    /// Writes the absolute location into `out` (VoObjLocator::getAbsLoc).
    void getAbsLoc(UXTran3D& out) const;
    /// Writes into `out` the object's location in the frame of `other`: its absolute location
    /// times the inverse of `other`'s; the identity for the object itself.
    void getRelLocToObj(VoObj const& other, UXTran3D& out) const;
    /// Sets the relative location and tells the location-updates cache.
    void place(UXTran3D const& relative);
    /// @}

    /// \name Published layout
    /// The published members, interleaved with the library's own links so that what a walk of
    /// the attached tree or of a collection reads (reference, kind, children, next sibling,
    /// parents, next member) lies in the object's first 64 bytes, with its table of virtual
    /// functions: two cache lines at most, one where the object begins a line (one world object
    /// in eight of those in turn in the block pool, 216 bytes each behind a slab's 64-byte
    /// header). The placement, which a walk never reads, comes last.
    /// @{

    /// The database object the world object stands for; null when it names none. Not owned.
    VoExternRef* externRef = nullptr;

private:
    // The kind code, narrow so that it shares a word with the attachment type and the
    // location-updates cache's slot.
    std::int16_t kind_;

public:
    /// How the object is attached. It stays when the attachment parent is deleted, so that
    /// re-attaching the object restores it; an explicit detach resets it to none.
    AttachmentType attachmentType = AttachmentType::none;

private:
    friend class VoObjLocationUpdatesCache;
    // Set only while a cycle check's walk upward has reached the object (isAbove), in the byte
    // that the attachment type leaves before the next word.
    bool reached_ = false;
    // The object's place among the location-updates cache's entries; UINT32_MAX when absent.
    std::uint32_t movedSlot_ = UINT32_MAX;
    // The attached children, a list threaded through the children: the first child's
    // `prevSibling_` is the last child, the last child's `nextSibling_` is null.
    VoObj* firstChild_ = nullptr;
    VoObj* nextSibling_ = nullptr;

public:
    /// The attachment parent.
    VoObjLazyEvaluation attachmentParentRef;
    /// The collection that holds the object, or null. Set by VoCollection only.
    VoObj* parent = nullptr;

private:
    // The members of the collection `parent`, a doubly linked list from its first to its last;
    // the forward link, which walks of a collection read, still in the first 64 bytes.
    VoObj* nextMember_ = nullptr;
    VoObj* prevMember_ = nullptr;
    VoObj* prevSibling_ = nullptr;

public:
    /// The logical collections the object belongs to, in the order it joined them.
    RWClassicTValOrderedVector<VoLogicalCollection*> logicalParents;
    /// The placement relative to the primary parent.
    UXTran3D relLoc;
    /// @}

private:
    friend class KaWmObjAspect; // re-attaches the children of a world object it re-creates
    friend class VoCollection;
    friend class VoLogicalCollection;

    /// Re-links the object under attachment parent `newParent`, keeping its attachment type;
    /// throws std::invalid_argument for a link that closes a cycle.
    void setAttachmentParent(VoObj* newParent);
    /// Throws std::invalid_argument when `obj` is `newParent` or lies above it, so that linking
    /// `obj` below `newParent` would close a cycle. Constant time for an object with nothing
    /// attached to it and nothing held by it, which lies above no other, and for a link beside
    /// one from `obj` to `newParent` already; else linear in the objects above `newParent`.
    /// Allocates nothing once its buffer is as large as the largest walk before.
    static void checkNotAbove(VoObj const& obj, VoObj* newParent);
    /// True when `obj` is `from` or lies above it through attachment parents and collections.
    static bool isAbove(VoObj const& obj, VoObj& from);
    void unlinkChild(VoObj& child) noexcept;
};
