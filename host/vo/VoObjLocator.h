// VoObjLocator: the part of a world object that places it in the world.
#pragma once

#include "UXTran3D.h"
#include "VoExport.h"

class VoObj;

extern "C" void kaWmInit();

/// Computes where its world object lies. A world object's relative location (VoObj::relLoc) is
/// its placement in the frame of its primary parent; its absolute location is the relative
/// location times the primary parent's absolute location, up to an object without primary
/// parent, which lies in the world frame.
///
/// Which of the object's parents is the primary parent depends on the process-wide locator
/// type, chosen at start-up:
///   - `hierarchy` (the library's default): the collection that holds the object (VoObj::parent);
///   - `attachment`: the object's attachment parent when it is attached, else the collection
///     that holds it.
/// The chain of primary parents always ends: the library keeps attachments and collections
/// together free of cycles.
///
/// A locator is the member VoObj::locator of its owner and holds no data: it finds the owner at
/// its fixed place within the world object.
class VO_EXPORT VoObjLocator {
public:
    /// Which of an object's parents is its primary parent.
    enum PrimaryLocaorType : int {
        hierarchy = 0, ///< the collection that holds it
        attachment = 1 ///< its attachment parent when it is attached, else its collection
    };

    VoObjLocator(VoObjLocator const&) = delete;
    VoObjLocator& operator=(VoObjLocator const&) = delete;

    /// The frame of the owner's relative location, or null for the world frame.
    VoObj* primaryParent() const noexcept;
    /// Writes the owner's absolute location into `out`; walks the chain of primary parents.
    void getAbsLoc(UXTran3D& out) const;

    /// The process-wide locator type; kaWmInit chooses `attachment`.
    static PrimaryLocaorType primaryLocatorType() noexcept { return primaryLocaorType_; }
    /// The primary parent that `obj` has under locator type `type`.
    static VoObj* primaryParentUnder(VoObj const& obj, PrimaryLocaorType type) noexcept;

private:
    friend class VoObj;
    friend void ::kaWmInit();
    static PrimaryLocaorType primaryLocaorType_;

    VoObjLocator() noexcept = default;
    VoObj const& owner() const noexcept;
};
