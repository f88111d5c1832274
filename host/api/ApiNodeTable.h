// ApiNodeTable: the identifier library's table of live database nodes.
#pragma once

#include "ApiExport.h"
#include "ApiId.h"
#include "ApiKey.h"

#include <cstdint>
#include <vector>

class DbNode;

/// The nodes that identifiers can designate, one table per process. Every database node enrols
/// itself for its lifetime and withdraws when it is destroyed; the node keeps the identifier it
/// was given, so finding a node's identifier asks nothing of the table. Resolving an identifier
/// takes constant time. A withdrawn node's slot is reused with a new generation, so stale
/// identifiers resolve to nothing. The table lives until the process ends.
class API_EXPORT ApiNodeTable {
public:
    static ApiNodeTable& the();

    ApiNodeTable(ApiNodeTable const&) = delete;
    ApiNodeTable& operator=(ApiNodeTable const&) = delete;

    /// \name Resolution
    /// @{
    /// The node `id` designates, or null.
    DbNode* node(ApiId id) const noexcept;
    /// The key of the node `id` designates, or null.
    ApiKey const* key(ApiId id) const noexcept;
    /// The number of enrolled nodes.
    std::size_t size() const noexcept { return enrolled_; }
    /// @}

private:
    // Nodes enrol themselves, once each, from their constructor and withdraw from their
    // destructor.
    friend class DbNode;
    ApiNodeTable() = default;

    /// Enrols `node`, whose key lives at `key` for as long as the node does; answers the
    /// identifier that designates it.
    ApiId enroll(DbNode* node, ApiKey const* key);
    /// Withdraws the node that `id` designates; nothing when it designates none.
    void withdraw(ApiId id) noexcept;

    struct Slot {
        DbNode* node = nullptr;
        ApiKey const* key = nullptr;
        std::uint32_t generation = 0;
        std::uint32_t nextFree = 0;
    };

    Slot const* live(ApiId id) const noexcept;

    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = noSlot;
    std::size_t enrolled_ = 0;

    static constexpr std::uint32_t noSlot = UINT32_MAX;
};
