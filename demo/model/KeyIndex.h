/// \file
/// KeyIndex: the numbers of nodes by their keys, in one flat table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kawm::demo {

/// An index from keys to the numbers 0, 1, ... of the nodes that bear them, for models of
/// millions of nodes: open addressing in one array of small slots, which a lookup probes in
/// one cache miss or two, and the keys in a second array, read only where a slot's hash matches.
/// The index holds views of the keys, which must outlive it.
///
/// Many keys are added or looked up faster together (addAll, findAll): the slots of the keys a
/// little ahead are asked of memory while the key at hand is probed, so that the misses of many
/// keys overlap instead of waiting one after the other.
class KeyIndex {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    /// An index with room for `capacity` keys; more may be added, at the cost of a rehash.
    explicit KeyIndex(std::size_t capacity = 0);

    /// Adds `key` as the next node, numbered size() before the call. Answers none, or the node
    /// that already bears `key`, which is then left as it was and nothing is added.
    std::uint32_t add(std::string_view key);

    /// The node that bears `key`, or none.
    [[nodiscard]] std::uint32_t find(std::string_view key) const noexcept;

    /// A key found already where addAll adds it: its place among the keys added, and the node
    /// that bears it.
    struct Repeat {
        std::size_t at;
        std::uint32_t first;
    };
    /// Adds the `count` keys that `keyAt(0)` to `keyAt(count - 1)` give, in order, as add does
    /// each; stops at the first key that some node bears already.
    template <class KeyAt>
    [[nodiscard]] std::optional<Repeat> addAll(std::size_t count, KeyAt const& keyAt);
    /// Calls `found(i, node)` with what find answers for each of the `count` keys that `keyAt`
    /// gives, in order.
    template <class KeyAt, class Found>
    void findAll(std::size_t count, KeyAt const& keyAt, Found const& found) const;

    [[nodiscard]] std::size_t size() const noexcept { return keys_.size(); }

private:
    struct Slot {
        std::uint32_t tag = 0; ///< the upper half of the key's hash; 0 for an empty slot
        std::uint32_t node = 0;
    };

    static std::uint64_t hash(std::string_view key) noexcept;
    static std::uint32_t tagOf(std::uint64_t hash) noexcept;
    void grow(std::size_t capacity);
    /// The slot of `key`, or the empty slot where it would go.
    std::size_t probe(std::string_view key, std::uint64_t hash) const noexcept;

    /// How many keys ahead addAll and findAll ask for their slots.
    static constexpr std::size_t ahead = 16;

    /// Hashes the keys that `keyAt` gives, `ahead` of the one at hand, asking for their slots.
    template <class KeyAt>
    class Pipeline {
    public:
        Pipeline(KeyIndex const& index, std::size_t count, KeyAt const& keyAt) noexcept
            : index_(index)
            , count_(count)
            , keyAt_(keyAt) {
            for (std::size_t i = 0; i < ahead && i < count; ++i) {
                ask(i);
            }
        }
        /// The hash of key `i`, the keys being taken in order; asks for the slot of key i + ahead.
        std::uint64_t hashOf(std::size_t i) noexcept {
            std::uint64_t const h = hashes_[i % ahead];
            if (i + ahead < count_) {
                ask(i + ahead);
            }
            return h;
        }

    private:
        void ask(std::size_t i) noexcept {
            std::uint64_t const h = hash(keyAt_(i));
            hashes_[i % ahead] = h;
            __builtin_prefetch(&index_.slots_[h & (index_.slots_.size() - 1)]);
        }

        KeyIndex const& index_;
        std::size_t count_;
        KeyAt const& keyAt_;
        std::array<std::uint64_t, ahead> hashes_{};
    };

    /// Adds `key` of hash `h`, the room for it made; none, or the node that bears it already.
    std::uint32_t addHashed(std::string_view key, std::uint64_t h);

    std::vector<Slot> slots_; ///< a power of two, at most half full
    std::vector<std::string_view> keys_;
};

template <class KeyAt>
std::optional<KeyIndex::Repeat> KeyIndex::addAll(std::size_t count, KeyAt const& keyAt) {
    keys_.reserve(keys_.size() + count);
    grow(keys_.size() + count);
    Pipeline<KeyAt> hashes(*this, count, keyAt);
    for (std::size_t i = 0; i < count; ++i) {
        if (std::uint32_t const first = addHashed(keyAt(i), hashes.hashOf(i)); first != none) {
            return Repeat{i, first};
        }
    }
    return std::nullopt;
}

template <class KeyAt, class Found>
void KeyIndex::findAll(std::size_t count, KeyAt const& keyAt, Found const& found) const {
    if (slots_.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            found(i, none);
        }
        return;
    }
    Pipeline<KeyAt> hashes(*this, count, keyAt);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view const key = keyAt(i);
        Slot const& slot = slots_[probe(key, hashes.hashOf(i))];
        found(i, slot.tag == 0 ? none : slot.node);
    }
}

} // namespace kawm::demo
