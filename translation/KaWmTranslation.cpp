#include "KaWmTranslation.h"

#include "KaDbObj.h"
#include "KaWmAspectLookup.h"
#include "KaWmExternRef.h"
#include "VoObj.h"

#include <typeinfo>

// The database-object twins have two bodies each: the const one goes through the aspect
// container's const lookup. The model-object twin is the const one with its result made
// non-const, as every other twin of the module.
VoObj* dbObjToVoObj(DbObj& obj) {
    KaWmObjAspect* const aspect = kaWmObjAspectOf(obj);
    return aspect != nullptr ? aspect->voObj() : nullptr;
}

VoObj const* dbObjToVoObj(DbObj const& obj) {
    KaWmObjAspect const* const aspect = kaWmObjAspectOf(obj);
    return aspect != nullptr ? aspect->voObj() : nullptr;
}

VoObj* kaObjIdToNonConstVoObj(ApiId const& id) {
    DbObj* const obj = dbObj(id);
    return obj != nullptr ? dbObjToVoObj(*obj) : nullptr;
}

VoObj const* kaObjIdToConstVoObj(ApiId const& id) {
    DbObj const* const obj = dbObj(id);
    return obj != nullptr ? dbObjToVoObj(*obj) : nullptr;
}

KaObj* voObjToNonConstKaObj(VoObj* obj) noexcept {
    return const_cast<KaObj*>(voObjToConstKaObj(obj));
}

KaObj const* voObjToConstKaObj(VoObj const* obj) noexcept {
    if (obj == nullptr) {
        return nullptr;
    }
    VoExternRef const* const held = obj->externRef;
    if (held == nullptr) {
        return nullptr;
    }
    // Nearly every reference is the module's own, which the identity of its type information
    // tells at once; the world-object library holds references of other kinds too, and some
    // derive from ours, and those take the full check.
    if (&typeid(*held) == &typeid(KaWmExternRef)) {
        return static_cast<KaWmExternRef const*>(held)->kaObj();
    }
    auto const* const ref = dynamic_cast<KaWmExternRef const*>(held);
    return ref != nullptr ? ref->kaObj() : nullptr;
}
