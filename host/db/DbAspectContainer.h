/// \file
/// DbAspectContainer: the aspects of a database object, one per aspect type.
#pragma once

#include "DbExport.h"
#include "DbObjAspect.h"

#include <memory>
#include <utility>
#include <vector>

/// Owns the aspects of one database object, at most one per aspect type. Objects carry a
/// handful of aspects, most of them one, so a container of one aspect holds it and its type
/// in itself, two words; from the second aspect on, the container holds a list of them all
/// instead. A lookup is a short scan that makes no virtual call.
class DB_EXPORT DbAspectContainer {
public:
    DbAspectContainer() noexcept
        : one_(nullptr) {}
    DbAspectContainer(DbAspectContainer const&) = delete;
    DbAspectContainer& operator=(DbAspectContainer const&) = delete;
    ~DbAspectContainer();

    /// The aspect of aspect type `type`, or null.
    DbObjAspect* get(DbObjAspect::Type type) {
        return const_cast<DbObjAspect*>(std::as_const(*this).get(type));
    }
    /// The same, const.
    DbObjAspect const* get(DbObjAspect::Type type) const noexcept {
        if (!many_) {
            return type == oneType_ ? one_ : nullptr;
        }
        return getMany(type);
    }

    /// Takes `aspect` over; an aspect of the same type held so far is destroyed first.
    DbObjAspect& add(std::unique_ptr<DbObjAspect> aspect);
    /// Destroys the aspect of type `type`; false when there is none.
    bool remove(DbObjAspect::Type type);

    /// The number of aspects held.
    std::size_t size() const noexcept {
        if (!many_) {
            return one_ == nullptr ? 0 : 1;
        }
        return all_->size();
    }

private:
    struct Entry {
        DbObjAspect::Type type = 0;
        std::unique_ptr<DbObjAspect> aspect;
    };
    using Entries = std::vector<Entry>;

    DbObjAspect const* getMany(DbObjAspect::Type type) const noexcept;
    /// Destroys what the container holds and leaves it empty.
    void clear() noexcept;

    union {
        /// The only aspect, owned; null for an empty container.
        DbObjAspect* one_;
        /// Two aspects or more, owned, in the order they came.
        Entries* all_;
    };
    /// The type of `one_`, while the container holds at most one aspect.
    DbObjAspect::Type oneType_ = 0;
    /// Which member of the union is held: `all_` when true. Last, so that the padding behind
    /// it can hold a member of the class that holds the container.
    bool many_ = false;
};

static_assert(sizeof(DbAspectContainer) == 2 * sizeof(void*), "a container is two words");
