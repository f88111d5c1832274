// DbAspectContainer: the aspects of a database object, one per aspect type.
#pragma once

#include "DbExport.h"
#include "DbObjAspect.h"

#include <memory>
#include <utility>
#include <vector>

/// Owns the aspects of one database object, at most one per aspect type. Objects carry a
/// handful of aspects, most of them one, so the first is held in the container itself and the
/// others in a list made when the second comes. A lookup is a short scan that makes no virtual
/// call.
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
        if (first_.aspect != nullptr && first_.type == type) {
            return first_.aspect.get();
        }
        return more_ == nullptr ? nullptr : getMore(type);
    }

    /// Takes `aspect` over; an aspect of the same type held so far is destroyed first.
    DbObjAspect& add(std::unique_ptr<DbObjAspect> aspect);
    /// Destroys the aspect of type `type`; false when there is none.
    bool remove(DbObjAspect::Type type);

    std::size_t size() const noexcept {
        return (first_.aspect != nullptr ? 1 : 0) + (more_ == nullptr ? 0 : more_->size());
    }

private:
    struct Entry {
        DbObjAspect::Type type = 0;
        std::unique_ptr<DbObjAspect> aspect;
    };

    DbObjAspect const* getMore(DbObjAspect::Type type) const noexcept;

    /// The first aspect; empty only when the container is.
    Entry first_;
    /// The others, in the order they came; null until there are any.
    std::unique_ptr<std::vector<Entry>> more_;
};
