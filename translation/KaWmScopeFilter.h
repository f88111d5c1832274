/// \file
/// KaWmScopeFilter: the node filter that accepts the scope nodes of a domain.
#pragma once

#include "DbNodeFilter.h"
#include "KaWmExport.h"

class DbNode;

/// Accepts exactly the nodes that are not excluded and whose object aspect holds a world object
/// that is a scope. The filter has no state: every filter accepts the same nodes, and copies,
/// moves and assignments concern the base part only.
class KAWM_EXPORT KaWmScopeFilter : public DbNodeFilter {
public:
    /// A filter; all filters accept the same nodes.
    KaWmScopeFilter() = default;
    /// Copies the base part.
    KaWmScopeFilter(KaWmScopeFilter const&) = default;
    /// Moves the base part.
    KaWmScopeFilter(KaWmScopeFilter&&) = default;
    /// Assigns the base part.
    KaWmScopeFilter& operator=(KaWmScopeFilter const&) = default;
    /// Move-assigns the base part.
    KaWmScopeFilter& operator=(KaWmScopeFilter&&) = default;
    /// Destroys the base part.
    ~KaWmScopeFilter() override;

    /// True when `node` is a scope node. Allocates nothing.
    [[nodiscard]] bool apply(DbNode const* node) const override;
};
