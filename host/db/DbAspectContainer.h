// DbAspectContainer: the aspects of a database object, one per aspect type.
#pragma once

#include "DbExport.h"
#include "DbObjAspect.h"

#include <memory>
#include <utility>
#include <vector>

/// Owns the aspects of one database object, at most one per aspect type. Objects carry a
/// handful of aspects, so a lookup is a short scan that makes no virtual call.
class DB_EXPORT DbAspectContainer {
public:
    DbAspectContainer() = default;
    DbAspectContainer(DbAspectContainer const&) = delete;
    DbAspectContainer& operator=(DbAspectContainer const&) = delete;
    ~DbAspectContainer();

    /// The aspect of aspect type `type`, or null.
    DbObjAspect* get(DbObjAspect::Type type) {
        return const_cast<DbObjAspect*>(std::as_const(*this).get(type));
    }
    DbObjAspect const* get(DbObjAspect::Type type) const noexcept {
        for (Entry const& entry : entries_) {
            if (entry.type == type) {
                return entry.aspect.get();
            }
        }
        return nullptr;
    }

    /// Takes `aspect` over; an aspect of the same type held so far is destroyed first.
    DbObjAspect& add(std::unique_ptr<DbObjAspect> aspect);
    /// Destroys the aspect of type `type`; false when there is none.
    bool remove(DbObjAspect::Type type);

    std::size_t size() const noexcept { return entries_.size(); }

private:
    struct Entry {
        DbObjAspect::Type type;
        std::unique_ptr<DbObjAspect> aspect;
    };

    std::vector<Entry> entries_;
};
