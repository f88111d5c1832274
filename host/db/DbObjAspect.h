/// \file
/// DbObjAspect: a pluggable aspect of a database object.
#pragma once

#include "ApiObjType.h"
#include "DbExport.h"
#include "IdxObject.h"

#include <cstddef>
#include <cstdint>
#include <new>

class DbDomain;
class DbObj;

/// Behaviour attached to a database object by kind. An object holds at most one aspect of each
/// aspect type (DbAspectContainer); the secondary type tells apart the kinds that share a type.
/// The database makes aspects through DbObjAspectFactory, sets `owner`, and owns them through
/// the object's container.
///
/// The virtual table continues IdxObject's: the seven stream operations, the destructor, then
/// the operations below in the order they are declared.
class DB_EXPORT DbObjAspect : public IdxObject {
public:
    /// The code of an aspect type; an object holds at most one aspect of each.
    using Type = std::int32_t;
    /// The code that tells apart the kinds of aspect that share a type.
    using SecondaryType = std::int32_t;

    DbObjAspect(DbObjAspect const&) = delete;
    DbObjAspect& operator=(DbObjAspect const&) = delete;
    ~DbObjAspect() override;

    /// \name Allocation
    /// Aspects made with new come from the identifier library's block pool (ApiBlockPool), as
    /// nodes do.
    /// @{

    /// Storage for an aspect of `size` bytes, from the block pool.
    static void* operator new(std::size_t size);
    /// Storage for an aspect of a class aligned beyond the plain new's, from the heap.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    /// Gives the storage of an aspect of `size` bytes back to the block pool.
    static void operator delete(void* aspect, std::size_t size) noexcept;
    /// Gives the storage of an over-aligned aspect back to the heap.
    static void operator delete(void* aspect, std::size_t size,
                                std::align_val_t alignment) noexcept;
    /// @}

    /// The aspect's type, by which its object's container holds and finds it.
    virtual Type type() const = 0;
    /// The kind of the aspect among those of its type.
    virtual SecondaryType secondaryType() const = 0;
    /// The type code written with the aspect; the base writes type().
    virtual Type writeType() const;
    /// The secondary type code written with the aspect; the base writes secondaryType().
    virtual SecondaryType writeSecondaryType() const;
    /// Whether the aspect has changes of its own to write for `domain`; the base has none.
    virtual bool isModified(DbDomain const& domain) const;
    /// Whether the aspect makes its owner count as changed for `domain`; the base never does.
    virtual bool isDbObjModified(DbDomain const& domain) const;
    /// Describes the aspect's object type in `type`; the base describes none and leaves `type`
    /// as it was.
    virtual void getApiType(ApiObjType& type) const;
    /// Whether the aspect is written with `domain`: when its owner lies directly in it.
    virtual bool shouldBeWritten(DbDomain const& domain) const;

    /// The database object that carries the aspect; set by the database.
    DbObj* owner = nullptr;

protected:
    DbObjAspect() = default;
};
