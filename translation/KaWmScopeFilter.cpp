#include "KaWmScopeFilter.h"

#include "DbObj.h"
#include "KaWmAspectLookup.h"
#include "VoObj.h"

KaWmScopeFilter::~KaWmScopeFilter() = default;

bool KaWmScopeFilter::apply(DbNode const* node) const {
    if (node->isExcluded()) {
        return false;
    }
    // The nodes of a domain that are not excluded are database objects.
    KaWmObjAspect const* const aspect = kaWmObjAspectOf(*static_cast<DbObj const*>(node));
    // The aspect's isScope(), asked of its world object here: apply runs for every node a walk
    // visits, and the aspect's own answer is an out-of-line call.
    VoObj const* const obj = aspect != nullptr ? aspect->voObj() : nullptr;
    return obj != nullptr && obj->isScope();
}
