// ApiNodeTable: the identifier library's table of live database nodes.
#pragma once

#include "ApiExport.h"
#include "ApiId.h"
#include "ApiKey.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class DbNode;

/// The nodes that identifiers can designate, one table per process. Every database node enrols
/// itself for its lifetime and withdraws when it is destroyed; the node keeps the identifier it
/// was given, so finding a node's identifier asks nothing of the table. Resolving an identifier
/// takes constant time. A withdrawn node's slot is reused with a new generation, so stale
/// identifiers resolve to nothing. Each node enrols with a small tag of the database's choice,
/// its kind, which its identifier carries, so that resolving an identifier to a node of one kind
/// reads the slot alone and a node learns its kind from its own identifier. A slot takes 12
/// bytes. The table lives until the process ends.
class API_EXPORT ApiNodeTable {
public:
    /// The table; inline, since every resolution of an identifier asks for it.
    static ApiNodeTable& the() {
        ApiNodeTable* const table = instance_.load(std::memory_order_acquire);
        return table != nullptr ? *table : make();
    }

    ApiNodeTable(ApiNodeTable const&) = delete;
    ApiNodeTable& operator=(ApiNodeTable const&) = delete;

    /// The tags a node can enrol with: 0 to maxTag.
    static constexpr std::uint32_t maxTag = 2;
    /// The tag that `id` carries, one of a node's identifiers.
    static std::uint32_t tagOf(ApiId id) noexcept { return id.generation_ & tagMask; }

    /// \name Resolution
    /// @{
    /// The node `id` designates, or null.
    DbNode* node(ApiId id) const noexcept {
        Slot const* const entry = live(id);
        return entry == nullptr ? nullptr : entry->node();
    }
    /// The node `id` designates when it was enrolled with `tag`, else null.
    DbNode* node(ApiId id, std::uint32_t tag) const noexcept {
        return tagOf(id) == tag ? node(id) : nullptr;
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

    /// Enrols `node`, of kind `tag` (at most maxTag), whose key lives at `key` for as long as the
    /// node does; answers the identifier that designates it. Every node holds its key at the
    /// same place, so a slot keeps only the node: throws std::logic_error for a key elsewhere.
    ApiId enroll(DbNode* node, ApiKey const* key, std::uint32_t tag);
    /// Withdraws the node that `id` designates; nothing when it designates none.
    void withdraw(ApiId id) noexcept;

    /// A slot: its generation, whose low bits are the tag, and a word that holds the node while
    /// the slot is live and the next free slot while it is free. The word is kept in two halves,
    /// so that a slot is 4-aligned and takes 12 bytes.
    struct Slot {
        std::uint32_t generation = freeTag;
        std::array<std::uint32_t, 2> word{};

        DbNode* node() const noexcept {
            DbNode* held = nullptr;
            std::memcpy(&held, word.data(), sizeof word);
            return held;
        }
        void setNode(DbNode* held) noexcept { std::memcpy(word.data(), &held, sizeof word); }
    };
    static_assert(sizeof(std::uintptr_t) == sizeof(Slot::word), "a word holds a node's address");

    /// Makes the table at the first call, from whichever library asks first.
    static ApiNodeTable& make();

    /// The live slot `id` designates, or null. No identifier carries the free tag, so a free
    /// slot matches none.
    Slot const* live(ApiId id) const noexcept {
        if (id.slot_ >= slots_.size()) {
            return nullptr;
        }
        Slot const& slot = slots_[id.slot_];
        return slot.generation == id.generation_ && tagOf(id) != freeTag ? &slot : nullptr;
    }

    /// Set once by make(); never destroyed.
    static std::atomic<ApiNodeTable*> instance_;

    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = noSlot;
    /// Where a node holds its key, in bytes from its start; set by the first enrolment.
    std::ptrdiff_t keyOffset_ = noOffset;
    std::size_t enrolled_ = 0;

    /// The low bits of a generation: the tag of a live slot, `freeTag` in a free one.
    static constexpr std::uint32_t tagBits = 2;
    static constexpr std::uint32_t tagMask = (1U << tagBits) - 1;
    static constexpr std::uint32_t freeTag = tagMask;
    /// The last generation of a slot, which then retires: no identifier ever comes back.
    static constexpr std::uint32_t lastCount = UINT32_MAX >> tagBits;
    static_assert(maxTag < freeTag);
    static constexpr std::uint32_t noSlot = UINT32_MAX;
    static constexpr std::ptrdiff_t noOffset = PTRDIFF_MIN;
};
