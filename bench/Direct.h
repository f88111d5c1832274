// The pieces of host work that the baselines share, written directly against the host
// libraries: what a caller would write without the module.
#pragma once

#include "DbNode.h"
#include "DbNodeFilter.h"
#include "DbObj.h"
#include "KaObj.h"
#include "KaWmExternRef.h"
#include "KaWmObjAspect.h"
#include "VoObj.h"

namespace direct {

/// The aspect of type 0 when it answers secondary type 0, read as the object aspect it is.
inline KaWmObjAspect const* objectAspect(DbObj const& obj) {
    DbObjAspect const* const aspect = obj.aspects.get(KaWmObjAspect::aspectType);
    return aspect != nullptr && aspect->secondaryType() == KaWmObjAspect::aspectSecondaryType
               ? static_cast<KaWmObjAspect const*>(aspect)
               : nullptr;
}
inline KaWmObjAspect* objectAspect(DbObj& obj) {
    DbObjAspect* const aspect = obj.aspects.get(KaWmObjAspect::aspectType);
    return aspect != nullptr && aspect->secondaryType() == KaWmObjAspect::aspectSecondaryType
               ? static_cast<KaWmObjAspect*>(aspect)
               : nullptr;
}

/// The world object held by `obj`'s object aspect, or null.
inline VoObj const* worldObject(DbObj const& obj) {
    KaWmObjAspect const* const aspect = objectAspect(obj);
    return aspect != nullptr ? aspect->voObj() : nullptr;
}

/// The model object that `obj`'s external reference names, by the unchecked cast: every world
/// object of these models names its model object through an object aspect's reference.
inline KaObj* modelObject(VoObj const* obj) {
    return obj != nullptr && obj->externRef != nullptr
               ? static_cast<KaWmExternRef*>(obj->externRef)->kaObj()
               : nullptr;
}

/// Accepts the nodes that are not excluded and whose object aspect holds a scope.
class ScopeFilter final : public DbNodeFilter {
public:
    bool apply(DbNode const* node) const override {
        if (node->isExcluded()) {
            return false;
        }
        VoObj const* const obj = worldObject(*static_cast<DbObj const*>(node));
        return obj != nullptr && obj->isScope();
    }
};

} // namespace direct
