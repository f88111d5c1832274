/// \file
/// DbNode: a node of the database, the common base of objects, domains and instance managers.
#pragma once

#include "ApiId.h"
#include "ApiKey.h"
#include "ApiNodeTable.h"
#include "DbExport.h"
#include "RWClassicWString.h"

#include <cstddef>
#include <cstdint>
#include <new>

class DbDomain;

/// A node of the database. Nodes live in domains, which own them (DbDomain::createNode); a node
/// made on its own lies in no domain until a domain adopts it. Every node is enrolled in the
/// identifier table for its lifetime, so identifiers designate it (id()) and stop designating it
/// when it is destroyed.
///
/// Every node is of one of the three kinds the database knows, fixed at construction and carried
/// by its identifier, so that telling a database object from a domain needs no cast (isDbObj())
/// and the node spends no byte on it. Only the three classes of those kinds make a node, each
/// of its own kind, so that a node's kind says which of them it is. A node is 40 bytes: what the
/// layout publishes, its identifier and its table of virtual functions.
///
/// `key`, `domain` and `name` are the database's published layout: they are read directly, and
/// the database keeps `key` and `domain` in step with the domain tree, so host code changes at
/// most `name`.
class DB_EXPORT DbNode {
public:
    DbNode(DbNode const&) = delete;
    DbNode& operator=(DbNode const&) = delete;
    virtual ~DbNode();

    /// True for a node that walks over a domain's objects pass over: domains, instance
    /// managers and objects marked excluded.
    virtual bool isExcluded() const = 0;

    /// \name Allocation
    /// Nodes made with new come from the identifier library's block pool (ApiBlockPool): a
    /// node costs its size and no heap header, and nodes made in order lie in order.
    /// @{

    /// Storage for a node of `size` bytes, from the block pool.
    static void* operator new(std::size_t size);
    /// Storage for a node of a class aligned beyond the plain new's, from the heap.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    /// Gives the storage of a node of `size` bytes back to the block pool.
    static void operator delete(void* node, std::size_t size) noexcept;
    /// Gives the storage of an over-aligned node back to the heap.
    static void operator delete(void* node, std::size_t size, std::align_val_t alignment) noexcept;
    /// @}

    /// The node's kind: the database class it belongs to, which its identifier carries.
    enum class Kind : std::uint8_t {
        domain,         ///< a DbDomain
        object,         ///< a DbObj
        instanceManager ///< a DbInstanceMgr
    };
    /// The kind the node was made as; read from its identifier, in constant time.
    Kind kind() const noexcept { return static_cast<Kind>(ApiNodeTable::tagOf(id_)); }
    /// True for a database object (a DbObj).
    bool isDbObj() const noexcept { return kind() == Kind::object; }

    /// The identifier that designates this node.
    ApiId id() const noexcept { return id_; }

    /// The node's database key: from the root domain of its database to the node. The empty
    /// key for a root domain, the null key for a node in no domain.
    ApiKey key;
    /// The domain that holds the node; null for a root domain or a node in no domain.
    DbDomain* domain = nullptr;
    /// The display name that the application gives the node; null until it gives one. The
    /// database stores no default: a node without a name is shown by its key's last segment,
    /// which whoever shows it takes from `key` (ApiKey::leaf).
    RWClassicWString name;

private:
    // The classes of the three kinds, and no other, make nodes.
    friend class DbDomain;
    friend class DbInstanceMgr;
    friend class DbObj;
    explicit DbNode(Kind kind);

    ApiId id_;
};

static_assert(sizeof(DbNode) == 40,
              "a node is its table pointer, key, domain, name and identifier");
