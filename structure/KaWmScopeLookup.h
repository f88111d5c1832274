/// \file
/// The scope lookups: the scope node of a domain or of an instance manager.
#pragma once

#include "KaWmExport.h"

class DbDomain;
class DbInstanceMgr;
class DbObj;
class KaObj;

/// The domain's scope: the first node its iterator yields through a KaWmScopeFilter, that is
/// the first node, not excluded, whose object aspect holds a scope; null when there is none.
[[nodiscard]] KAWM_EXPORT KaObj const* kaWmDomainScope(DbDomain const& domain);
/// The same, for a domain held non-const, answering a model object that is too.
[[nodiscard]] KAWM_EXPORT KaObj* kaWmDomainScopeNonConst(DbDomain& domain);

/// The first node of the instance manager whose object aspect holds a scope, excluded or not;
/// null when there is none.
[[nodiscard]] KAWM_EXPORT DbObj* kaWmInstanceMgrGetScope(DbInstanceMgr& manager);

/// The model object of the parent (VoObj::parent) of a scope node's world object: that of the
/// first scope node whose parent has one, excluded or not; null when there is none.
[[nodiscard]] KAWM_EXPORT KaObj* kaWmInstanceMgrGetParent(DbInstanceMgr& manager);
