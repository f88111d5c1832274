// ApiNodeTable: the identifier library's table of live database nodes.
#pragma once

#include "ApiExport.h"
#include "ApiId.h"
#include "ApiKey.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class DbNode;

/// The nodes that identifiers can designate, one table per process. Every database node enrols
/// itself for its lifetime and withdraws when it is destroyed; the node keeps the identifier it
/// was given, so finding a node's identifier asks nothing of the table. Resolving an identifier
/// takes constant time. A withdrawn node's slot is reused with a new generation, so stale
/// identifiers resolve to nothing. Each node enrols with a small tag of the database's choice,
/// its kind, kept in its slot, so that resolving an identifier to a node of one kind reads the
/// slot alone. The table lives until the process ends.
class API_EXPORT ApiNodeTable {
public:
    /// The table; inline, since every resolution of an identifier asks for it.
    static ApiNodeTable& the() {
        ApiNodeTable* const table = instance_.load(std::memory_order_acquire);
        return table != nullptr ? *table : make();
    }

    ApiNodeTable(ApiNodeTable const&) = delete;
    ApiNodeTable& operator=(ApiNodeTable const&) = delete;

    /// \name Resolution
    /// @{
    /// The node `id` designates, or null.
    DbNode* node(ApiId id) const noexcept;
    /// The node `id` designates when it was enrolled with `tag`, else null.
    DbNode* node(ApiId id, std::uint32_t tag) const noexcept {
        Slot const* const entry = live(id);
        return entry != nullptr && entry->link == tag ? entry->node : nullptr;
    }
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

    /// Enrols `node`, of kind `tag`, whose key lives at `key` for as long as the node does;
    /// answers the identifier that designates it. Every node holds its key at the same place, so a
    /// slot keeps only the node: throws std::logic_error for a key elsewhere.
    ApiId enroll(DbNode* node, ApiKey const* key, std::uint32_t tag);
    /// Withdraws the node that `id` designates; nothing when it designates none.
    void withdraw(ApiId id) noexcept;

    struct Slot {
        DbNode* node = nullptr;
        std::uint32_t generation = 0;
        /// The node's tag while the slot is live; the next free slot while it is free.
        std::uint32_t link = 0;
    };

    /// Makes the table at the first call, from whichever library asks first.
    static ApiNodeTable& make();

    Slot const* live(ApiId id) const noexcept {
        if (id.generation_ == 0 || id.slot_ >= slots_.size()) {
            return nullptr;
        }
        Slot const& slot = slots_[id.slot_];
        return slot.node != nullptr && slot.generation == id.generation_ ? &slot : nullptr;
    }

    /// Set once by make(); never destroyed.
    static std::atomic<ApiNodeTable*> instance_;

    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = noSlot;
    /// Where a node holds its key, in bytes from its start; set by the first enrolment.
    std::ptrdiff_t keyOffset_ = noOffset;
    std::size_t enrolled_ = 0;

    static constexpr std::uint32_t noSlot = UINT32_MAX;
    static constexpr std::ptrdiff_t noOffset = PTRDIFF_MIN;
};
