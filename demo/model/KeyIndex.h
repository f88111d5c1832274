/// \file
/// KeyIndex: the numbers of nodes by their keys, in one flat table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kawm::demo {

/// An index from keys to the numbers 0, 1, ... of the nodes that bear them, for models of
/// millions of nodes: open addressing in one array of small slots, which a lookup probes in
/// one cache miss or two, and the keys in a second array, read only where a slot's hash matches.
/// The index holds views of the keys, which must outlive it.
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

    std::vector<Slot> slots_; ///< a power of two, at most half full
    std::vector<std::string_view> keys_;
};

} // namespace kawm::demo
