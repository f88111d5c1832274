// kaWmObjAspectOf: the one way the module finds the object aspect of a database object.
//
// Internal to the module.
#pragma once

#include "DbObj.h"
#include "KaWmObjAspect.h"

#include <type_traits>

/// The object aspect of `obj`: its aspect of type 0 when that aspect answers secondary type 0;
/// else null. A const object is asked through the container's const lookup and gives a const
/// aspect. Whether the aspect holds a world object is left to the caller.
/// Always inlined: it is a load, a compare and a virtual call, on every node of a walk.
template <class Obj>
requires std::is_base_of_v<DbObj, std::remove_const_t<Obj>>
[[gnu::always_inline]] inline auto kaWmObjAspectOf(Obj& obj) {
    using Aspect = std::conditional_t<std::is_const_v<Obj>, KaWmObjAspect const, KaWmObjAspect>;
    auto* const aspect = obj.aspects.get(KaWmObjAspect::aspectType);
    if (aspect == nullptr || aspect->secondaryType() != KaWmObjAspect::aspectSecondaryType) {
        return static_cast<Aspect*>(nullptr);
    }
    // Every aspect of type 0 and secondary type 0 is an object aspect: the module registers
    // allocator id 0 for object aspects only.
    return static_cast<Aspect*>(aspect);
}
