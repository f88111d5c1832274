// ApiNodeTable: the identifier library's table of live database nodes.
#pragma once

#include "ApiExport.h"
#include "ApiId.h"
#include "ApiKey.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class DbNode;

/// The nodes that identifiers can designate, one table per process. Every database node enrols
/// itself for its lifetime and withdraws when it is destroyed. Resolving an identifier takes
/// constant time; so does finding the identifier of a node (a hash lookup). A withdrawn node's
/// slot is reused with a new generation, so stale identifiers resolve to nothing. The table
/// lives until the process ends.
class API_EXPORT ApiNodeTable {
public:
    static ApiNodeTable& the();

    ApiNodeTable(ApiNodeTable const&) = delete;
    ApiNodeTable& operator=(ApiNodeTable const&) = delete;

    /// \name Enrolment, by the database
    /// @{
    /// Enrols `node`, whose key lives at `key` for as long as the node does; answers the
    /// identifier that designates it.
    ApiId enroll(DbNode* node, ApiKey const* key);
    /// Withdraws the node that `id` designates; nothing when it designates none.
    void withdraw(ApiId id) noexcept;
    /// @}

    /// \name Resolution
    /// @{
    /// The node `id` designates, or null.
    DbNode* node(ApiId id) const noexcept;
    /// The key of the node `id` designates, or null.
    ApiKey const* key(ApiId id) const noexcept;
    /// The identifier of `node`; one that designates nothing when `node` is not enrolled.
    ApiId idOf(DbNode const* node) const noexcept;
    /// The number of enrolled nodes.
    std::size_t size() const noexcept { return index_.size(); }
    /// @}

private:
    ApiNodeTable() = default;

    struct Slot {
        DbNode* node = nullptr;
        ApiKey const* key = nullptr;
        std::uint32_t generation = 0;
        std::uint32_t nextFree = 0;
    };

    Slot const* live(ApiId id) const noexcept;

    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = noSlot;
    std::unordered_map<DbNode const*, std::uint32_t> index_;

    static constexpr std::uint32_t noSlot = UINT32_MAX;
};
