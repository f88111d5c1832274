/// \file
/// DbNodeFilter: the test that restricts an iteration over database nodes.
#pragma once

#include "DbExport.h"

class DbNode;

/// Decides which nodes an iterator yields. The caller owns the filter it passes to
/// createIterator, and the filter outlives the iterator. The base accepts every node; derived
/// filters override apply().
class DB_EXPORT DbNodeFilter {
public:
    DbNodeFilter() = default;
    /// Filters hold no state of the nodes they judge: copies judge alike.
    DbNodeFilter(DbNodeFilter const&) = default;
    /// As the copy.
    DbNodeFilter& operator=(DbNodeFilter const&) = default;
    virtual ~DbNodeFilter();

    /// True when the iterator is to yield `node`, which is never null.
    virtual bool apply(DbNode const* node) const;
};
