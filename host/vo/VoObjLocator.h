/// \file
/// VoObjLocator: the part of a world object that places it in the world.
#pragma once

#include "UXTran3D.h"
#include "VoExport.h"

class VoObj;

/// The module's start-up, which alone chooses the locator type.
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
/// A locator is the member VoObj::locator of its owner and holds no data. The member is the one
/// member of a base of VoObj, VoObjLocator::Site, which it begins: the locator finds its owner
/// by the conversions the language defines for that, from the member to the base and from the
/// base down to the world object, wherever a class derived from VoObj puts it.
class VO_EXPORT VoObjLocator {
public:
    class Site;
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

/// The base of VoObj that holds its locator and nothing else: a class of no size, standard
/// layout, so that its one member and the base itself are pointer-interconvertible. VoObj is the
/// only class made from it.
class VoObjLocator::Site {
public:
    /// Where the object lies: its primary parent and its absolute location.
    [[no_unique_address]] VoObjLocator locator;

private:
    friend class VoObj;
    Site() noexcept = default;
};
