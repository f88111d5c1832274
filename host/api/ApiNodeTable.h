/// \file
/// ApiNodeTable: the identifier library's table of live database nodes.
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
///
/// The identifier library knows nodes only as the table holds them: what else it needs of a
/// node (its identifier, its key, its database) it asks through Nodes, the one way from this
/// library to the library that defines nodes, which hands its answers over with each enrolment.
class API_EXPORT ApiNodeTable {
public:
    /// What the identifier library asks of the library whose nodes enrol. That library keeps one
    /// instance for the process and passes it with every enrolment; no node exists before.
    class Nodes {
    public:
        Nodes(Nodes const&) = delete;
        Nodes& operator=(Nodes const&) = delete;

        /// The identifier that `node` was enrolled with.
        virtual ApiId id(DbNode const& node) const noexcept = 0;
        /// The key of `node`, which lives as long as the node.
        virtual ApiKey const& key(DbNode const& node) const noexcept = 0;
        /// The database that holds `node`: the root of its domain tree, the node itself when it
        /// lies in no domain. Keys are paths within one database, so only the node's library can
        /// say whether two keys can be compared at all.
        virtual DbNode const& database(DbNode const& node) const noexcept = 0;

    protected:
        constexpr Nodes() noexcept = default;
        ~Nodes() = default;
    };

    /// The table; inline, since every resolution of an identifier asks for it.
    static ApiNodeTable& the() {
        ApiNodeTable* const table = instance_.load(std::memory_order_acquire);
        return table != nullptr ? *table : make();
    }

    ApiNodeTable(ApiNodeTable const&) = delete;
    ApiNodeTable& operator=(ApiNodeTable const&) = delete;

    /// The tags a node can enrol with: 0 to maxTag.
    static constexpr std::uint32_t maxTag = 2;
    /// The identifiers a slot gives out, one a generation, before it retires for good: the
    /// generation counts in the 30 bits above the tag, and no count comes back.
    static constexpr std::uint32_t generationsPerSlot = (1U << 30) - 1;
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
    /// The answers of the library whose nodes enrol; null before the first enrolment, when no
    /// node exists to ask about.
    Nodes const* nodes() const noexcept { return nodes_; }
    /// @}

private:
    // Nodes enrol themselves, once each, from their constructor and withdraw from their
    // destructor.
    friend class DbNode;
    ApiNodeTable() = default;

    /// Enrols `node`, of kind `tag` (at most maxTag), whose library answers through `nodes`;
    /// answers the identifier that designates it. One library's nodes enrol: throws
    /// std::logic_error for answers other than the first enrolment's.
    ApiId enroll(DbNode* node, Nodes const& nodes, std::uint32_t tag);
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
    static_assert(sizeof(Slot) == 12 && alignof(Slot) == 4, "a slot takes 12 bytes");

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
    /// Set by the first enrolment.
    Nodes const* nodes_ = nullptr;
    std::size_t enrolled_ = 0;

    /// The low bits of a generation: the tag of a live slot, `freeTag` in a free one.
    static constexpr std::uint32_t tagBits = 2;
    static constexpr std::uint32_t tagMask = (1U << tagBits) - 1;
    static constexpr std::uint32_t freeTag = tagMask;
    /// The last generation of a slot, which then retires: no identifier ever comes back.
    static constexpr std::uint32_t lastCount = generationsPerSlot;
    static_assert(lastCount == UINT32_MAX >> tagBits, "the count fills the bits above the tag");
    static_assert(maxTag < freeTag, "no live slot carries the free tag");
    static constexpr std::uint32_t noSlot = UINT32_MAX;
};
