// DbObjAspect: a pluggable aspect of a database object.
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
    using Type = std::int32_t;
    using SecondaryType = std::int32_t;

    DbObjAspect(DbObjAspect const&) = delete;
    DbObjAspect& operator=(DbObjAspect const&) = delete;
    ~DbObjAspect() override;

    /// \name Allocation
    /// Aspects made with new come from the identifier library's block pool (ApiBlockPool), as
    /// nodes do.
    /// @{
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* aspect, std::size_t size) noexcept;
    static void operator delete(void* aspect, std::size_t size,
                                std::align_val_t alignment) noexcept;
    /// @}

    virtual Type type() const = 0;
    virtual SecondaryType secondaryType() const = 0;
    /// The codes written with the aspect: its type and secondary type.
    virtual Type writeType() const;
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
