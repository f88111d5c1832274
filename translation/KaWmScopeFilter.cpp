#include "KaWmScopeFilter.h"

#include "DbObj.h"
#include "KaWmAspectLookup.h"

KaWmScopeFilter::~KaWmScopeFilter() = default;

bool KaWmScopeFilter::apply(DbNode const* node) const {
    if (node->isExcluded()) {
        return false;
    }
    // The nodes of a domain that are not excluded are database objects.
    KaWmObjAspect const* const aspect = kaWmObjAspectOf(*static_cast<DbObj const*>(node));
    return aspect != nullptr && aspect->isScope();
}
