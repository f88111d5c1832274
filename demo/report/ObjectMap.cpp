#include "ObjectMap.h"

#include <algorithm>
#include <bit>

namespace kawm::demo {

ObjectMap::ObjectMap(std::size_t capacity) {
    grow(capacity);
}

std::size_t ObjectMap::slotOf(KaObj const* obj) const noexcept {
    std::size_t const mask = entries_.size() - 1;
    for (std::size_t at = homeOf(obj);; at = (at + 1) & mask) {
        Entry const& entry = entries_[at];
        if (entry.obj == obj || entry.obj == nullptr) {
            return at;
        }
    }
}

void ObjectMap::grow(std::size_t capacity) {
    std::size_t const size = std::bit_ceil(std::max<std::size_t>(2 * capacity, 16));
    if (size <= entries_.size()) {
        return;
    }
    std::vector<Entry> old(size);
    old.swap(entries_);
    for (Entry const& entry : old) {
        if (entry.obj != nullptr) {
            entries_[slotOf(entry.obj)] = entry;
        }
    }
}

std::uint32_t ObjectMap::find(KaObj const* obj) const noexcept {
    Entry const& entry = entries_[slotOf(obj)];
    return entry.obj == nullptr ? none : entry.value;
}

std::uint32_t& ObjectMap::emplace(KaObj const* obj, std::uint32_t value, bool& added) {
    if (2 * (size_ + 1) > entries_.size()) {
        grow(2 * size_ + 1);
    }
    Entry& entry = entries_[slotOf(obj)];
    added = entry.obj == nullptr;
    if (added) {
        entry = Entry{obj, value};
        ++size_;
    }
    return entry.value;
}

void ObjectMap::set(KaObj const* obj, std::uint32_t value) {
    bool added = false;
    emplace(obj, value, added) = value;
}

} // namespace kawm::demo
