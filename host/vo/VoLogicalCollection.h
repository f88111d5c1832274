// VoLogicalCollection: a named grouping of world objects that does not place them.
#pragma once

#include "RWClassicTValOrderedVector.h"
#include "VoExport.h"
#include "VoObj.h"

/// Groups world objects, its children, without holding or placing them: an object belongs to
/// any number of logical collections, listed in its `logicalParents`. The two sides are kept in
/// step: addChild and VoObj::addLogicalParent each make the whole link, once. Destroying
/// either side unlinks it from the other. Linking and unlinking walk the collection's children.
class VO_EXPORT VoLogicalCollection : public VoObj {
public:
    VoLogicalCollection();
    ~VoLogicalCollection() override;

    /// Makes `child` a member, listed after the others; nothing when it is one already. Throws
    /// std::invalid_argument for the collection itself: a collection outlives the deletion of
    /// each of its members.
    void addChild(VoObj* child);
    /// Takes `child` out; false when it is no member.
    bool removeChild(VoObj* child);

    RWClassicTValOrderedVector<VoObj*> const& children() const noexcept { return children_; }

private:
    friend class VoObj;
    RWClassicTValOrderedVector<VoObj*> children_;
};
