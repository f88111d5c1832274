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
    // What the aspect's isScope() answers, asked of its world object here: apply runs for every
    // node a walk visits, and the aspect's own answer would be one more call per node.
    VoObj const* const obj = aspect != nullptr ? aspect->voObj() : nullptr;
    return obj != nullptr && obj->isScope();
}
