/// \file
/// ObjectMap: a number for each of many model objects, in one flat table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KaObj;

namespace kawm::demo {

/// The numbers that a walk of a report gives the objects it meets (a depth, a slot): open
/// addressing in one array of pairs, at most half full, so that a lookup costs a cache miss and
/// makes no allocation, where a node-based map of a million objects allocated a million times.
/// It holds pointers to the objects, which it never follows.
class ObjectMap {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    /// A map with room for `capacity` objects; more may be added, at the cost of a rehash.
    explicit ObjectMap(std::size_t capacity = 0);

    /// The number of `obj`, or none.
    [[nodiscard]] std::uint32_t find(KaObj const* obj) const noexcept;
    /// The number of `obj`, which is set to `value` first when it has none; and whether it was.
    std::uint32_t& emplace(KaObj const* obj, std::uint32_t value, bool& added);
    /// The number of `obj`, set to `value` whether it had one or not.
    void set(KaObj const* obj, std::uint32_t value);

    [[nodiscard]] std::size_t size() const noexcept { return size_; }

    /// Asks memory for the place of `obj`, which a walk will look up soon.
    void prefetch(KaObj const* obj) const noexcept { __builtin_prefetch(&entries_[homeOf(obj)]); }

private:
    struct Entry {
        KaObj const* obj = nullptr;
        std::uint32_t value = 0;
    };

    /// Where the probe for `obj` begins.
    [[nodiscard]] std::size_t homeOf(KaObj const* obj) const noexcept {
        // Objects lie at least 16 bytes apart: their address's low bits say nothing.
        auto const address = reinterpret_cast<std::uintptr_t>(obj);
        return ((address >> 4U) * 0x9e3779b97f4a7c15ULL >> 17U) & (entries_.size() - 1);
    }
    /// The entry of `obj`, or the empty one where it would go.
    [[nodiscard]] std::size_t slotOf(KaObj const* obj) const noexcept;
    void grow(std::size_t capacity);

    std::vector<Entry> entries_; ///< a power of two
    std::size_t size_ = 0;
};

} // namespace kawm::demo
