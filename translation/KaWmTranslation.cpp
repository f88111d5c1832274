#include "KaWmTranslation.h"

#include "KaDbObj.h"
#include "KaWmAspectLookup.h"
#include "KaWmExternRef.h"
#include "VoObj.h"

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
    // The world-object library holds references of other kinds too.
    auto const* const ref = dynamic_cast<KaWmExternRef const*>(obj->externRef);
    return ref != nullptr ? ref->kaObj() : nullptr;
}
