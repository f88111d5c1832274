/// \file
/// DbObj: a database object, the kind of node that carries aspects.
#pragma once

#include "DbAspectContainer.h"
#include "DbExport.h"
#include "DbNode.h"

/// A database object: a node with aspects. It owns its aspects through `aspects` and makes new
/// ones through the aspect factory (createAspect). An object can be marked excluded, so that
/// walks over its domain's objects pass it over.
class DB_EXPORT DbObj : public DbNode {
public:
    ~DbObj() override;

    bool isExcluded() const override;
    /// The root domain of the object's database: the outermost domain above it, where keys
    /// common to several of its objects are resolved. Null for an object in no domain.
    virtual DbDomain* rootDomain() const;

    /// Marks the object excluded from walks over its domain's objects, or no longer.
    void setExcluded(bool excluded) noexcept { excludedMark_ = excluded; }

    /// Makes an aspect of the kind registered under `allocatorId` with the aspect factory,
    /// makes this object its owner and adds it to `aspects`, replacing an aspect of the same
    /// type. Null, and no change, for an unknown kind.
    DbObjAspect* createAspect(long allocatorId);

    /// The object's aspects, part of the database's published layout. The mark that follows
    /// lies in the container's padding.
    [[no_unique_address]] DbAspectContainer aspects;

protected:
    DbObj()
        : DbNode(Kind::object) {}

private:
    bool excludedMark_ = false;
};

static_assert(sizeof(DbObj) == sizeof(DbNode) + sizeof(DbAspectContainer),
              "the excluded mark lies in the padding of the aspects");
