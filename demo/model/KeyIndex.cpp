#include "KeyIndex.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace kawm::demo {

KeyIndex::KeyIndex(std::size_t capacity) {
    keys_.reserve(capacity);
    grow(capacity);
}

std::uint64_t KeyIndex::hash(std::string_view key) noexcept {
    return std::hash<std::string_view>{}(key);
}

std::uint32_t KeyIndex::tagOf(std::uint64_t hash) noexcept {
    auto const tag = static_cast<std::uint32_t>(hash >> 32U);
    return tag == 0 ? 1 : tag;
}

std::size_t KeyIndex::probe(std::string_view key, std::uint64_t hash) const noexcept {
    std::size_t const mask = slots_.size() - 1;
    std::uint32_t const tag = tagOf(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot const& slot = slots_[at];
        if (slot.tag == 0 || (slot.tag == tag && keys_[slot.node] == key)) {
            return at;
        }
    }
}

void KeyIndex::grow(std::size_t capacity) {
    std::size_t const size = std::bit_ceil(std::max<std::size_t>(2 * capacity, 16));
    if (size <= slots_.size()) {
        return;
    }
    slots_.assign(size, Slot{});
    for (std::size_t node = 0; node < keys_.size(); ++node) {
        std::uint64_t const h = hash(keys_[node]);
        slots_[probe(keys_[node], h)] = Slot{tagOf(h), static_cast<std::uint32_t>(node)};
    }
}

std::uint32_t KeyIndex::add(std::string_view key) {
    if (2 * (keys_.size() + 1) > slots_.size()) {
        grow(2 * keys_.size() + 1);
    }
    return addHashed(key, hash(key));
}

std::uint32_t KeyIndex::addHashed(std::string_view key, std::uint64_t h) {
    Slot& slot = slots_[probe(key, h)];
    if (slot.tag != 0) {
        return slot.node;
    }
    slot = Slot{tagOf(h), static_cast<std::uint32_t>(keys_.size())};
    keys_.push_back(key);
    return none;
}

std::uint32_t KeyIndex::find(std::string_view key) const noexcept {
    if (slots_.empty()) {
        return none;
    }
    Slot const& slot = slots_[probe(key, hash(key))];
    return slot.tag == 0 ? none : slot.node;
}

} // namespace kawm::demo
