/// \file
/// DbInstanceMgr: a node that keeps track of a set of database objects, its instances.
#pragma once

#include "ApiId.h"
#include "DbExport.h"
#include "DbNode.h"

#include <cstdint>
#include <vector>

class DbDomain;
class DbIterator;
class DbNodeFilter;

class DbObj;

/// Lists database objects that live elsewhere in the database, in the order they were added.
/// It holds them by identifier and owns none: an instance destroyed since it was added is no
/// longer yielded. Like a domain, it is excluded from walks over objects.
///
/// Its virtual table follows DbDomain's layout: database() then createIterator().
class DB_EXPORT DbInstanceMgr : public DbNode {
public:
    DbInstanceMgr()
        : DbNode(Kind::instanceManager) {}
    ~DbInstanceMgr() override;

    bool isExcluded() const override;
    /// The database of the domain that holds the manager; null when it lies in no domain.
    virtual DbDomain* database() const;
    /// A new iterator over the live instances that `filter` accepts; the caller owns it.
    virtual DbIterator* createIterator(DbNodeFilter* filter) const;

    /// Lists `instance` after the instances listed so far.
    void addInstance(DbObj const& instance);
    /// Forgets `instance`; false when it is not listed.
    bool removeInstance(DbObj const& instance);
    /// The number of instances added and not removed, destroyed ones included.
    std::uint64_t numOfInstances() const noexcept { return instances_.size(); }

private:
    class Iterator;

    std::vector<ApiId> instances_;
};
