/// \file
/// ApiId: an identifier that designates a database node.
#pragma once

#include "ApiExport.h"
#include "ApiKey.h"

#include <cstdint>

class DbNode;

/// Designates one node of the database, or none. An identifier is a small value, copied
/// freely; it never keeps a node alive and never dangles: once its node is destroyed it
/// designates nothing, and no later node is ever designated by it. Two identifiers are equal
/// when they designate the same node, or when neither was ever set.
class API_EXPORT ApiId {
public:
    /// An identifier that designates nothing.
    ApiId() noexcept = default;

    /// Makes this identifier designate `node`, a live node or null; a null node makes it
    /// designate nothing. Constant time: the node keeps its identifier.
    void setNode(DbNode const* node) noexcept;
    /// Writes the designated node's key into `key`; the null key when the identifier
    /// designates nothing.
    void getKey(ApiKey& key) const;

    /// True when this identifier was never made to designate a node. An identifier whose node
    /// has since been destroyed is not null, but designates nothing.
    bool isNull() const noexcept { return generation_ == 0; }

    friend bool operator==(ApiId, ApiId) noexcept = default;

private:
    friend class ApiNodeTable;
    ApiId(std::uint32_t slot, std::uint32_t generation) noexcept
        : slot_(slot)
        , generation_(generation) {}

    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

static_assert(sizeof(ApiId) == 8, "an identifier is its slot and its generation");
