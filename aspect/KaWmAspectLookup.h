/// \file
/// kaWmObjAspectOf: the one way the module finds the object aspect of a database object.
///
/// Internal to the module.
#pragma once

#include "DbObj.h"
#include "KaWmObjAspect.h"

/// Whether `aspect`, an object's aspect of type 0, is its object aspect: one that answers
/// secondary type 0. Every such aspect is a KaWmObjAspect: the module registers allocator id 0
/// for object aspects only.
[[nodiscard]] inline bool kaWmIsObjAspect(DbObjAspect const* aspect) {
    return aspect != nullptr && aspect->secondaryType() == KaWmObjAspect::aspectSecondaryType;
}

/// The object aspect of `obj`: its aspect of type 0 when that aspect answers secondary type 0;
/// else null. Whether the aspect holds a world object is left to the caller. Two bodies: a
/// const object is asked through the container's const lookup, any other through the non-const
/// one. Always inlined: a load, a compare and a virtual call, on every node of a walk.
[[nodiscard]] [[gnu::always_inline]] inline KaWmObjAspect* kaWmObjAspectOf(DbObj& obj) {
    DbObjAspect* const aspect = obj.aspects.get(KaWmObjAspect::aspectType);
    return kaWmIsObjAspect(aspect) ? static_cast<KaWmObjAspect*>(aspect) : nullptr;
}

/// The same, const, through the container's const lookup.
[[nodiscard]] [[gnu::always_inline]] inline KaWmObjAspect const* kaWmObjAspectOf(DbObj const& obj) {
    DbObjAspect const* const aspect = obj.aspects.get(KaWmObjAspect::aspectType);
    return kaWmIsObjAspect(aspect) ? static_cast<KaWmObjAspect const*>(aspect) : nullptr;
}
