#include "KaWmScopeLookup.h"

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "DbIterator.h"
#include "KaObj.h"
#include "KaWmAspectLookup.h"
#include "KaWmScopeFilter.h"
#include "KaWmTranslation.h"
#include "UXAutoPtr.h"
#include "VoObj.h"

namespace {

// Walks the manager's nodes up to the first scope node for which `candidate(node, scope)`
// gives a non-null result, and answers that result, or null.
template <class Candidate>
auto firstScopeCandidate(DbInstanceMgr& manager, Candidate candidate) {
    decltype(candidate(nullptr, nullptr)) result = nullptr;
    UXAutoPtr<DbIterator> const nodes(manager.createIterator(nullptr));
    if (!nodes->next()) {
        return result;
    }
    do {
        DbNode* const node = nodes->current();
        // Every node an instance manager yields is a database object.
        KaWmObjAspect* const aspect = kaWmObjAspectOf(*static_cast<DbObj*>(node));
        VoObj* const obj = aspect != nullptr ? aspect->voObj() : nullptr;
        if (obj != nullptr && obj->isScope()) {
            result = candidate(node, obj);
        }
    } while (result == nullptr && nodes->next());
    return result;
}

} // namespace

KaObj const* kaWmDomainScope(DbDomain const& domain) {
    // The filter must outlive the iterator, which is destroyed first.
    KaWmScopeFilter filter;
    UXAutoPtr<DbIterator> const nodes(domain.createIterator(&filter));
    return nodes->next() ? static_cast<KaObj const*>(nodes->current()) : nullptr;
}

KaObj* kaWmDomainScopeNonConst(DbDomain& domain) {
    return const_cast<KaObj*>(kaWmDomainScope(domain));
}

DbObj* kaWmInstanceMgrGetScope(DbInstanceMgr& manager) {
    return firstScopeCandidate(manager,
                               [](DbNode* node, VoObj*) { return static_cast<DbObj*>(node); });
}

KaObj* kaWmInstanceMgrGetParent(DbInstanceMgr& manager) {
    return firstScopeCandidate(
        manager, [](DbNode*, VoObj* scope) { return voObjToNonConstKaObj(scope->parent); });
}
