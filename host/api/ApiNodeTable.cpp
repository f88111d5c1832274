#include "ApiNodeTable.h"

#include <stdexcept>

// Never destroyed, so that nodes destroyed while the process exits can still withdraw.
ApiNodeTable& ApiNodeTable::the() {
    static auto* const table = new ApiNodeTable();
    return *table;
}

ApiId ApiNodeTable::enroll(DbNode* node, ApiKey const* key) {
    std::uint32_t slot = freeHead_;
    if (slot == noSlot) {
        if (slots_.size() >= noSlot) {
            throw std::length_error("ApiNodeTable::enroll: the table is full");
        }
        slots_.emplace_back();
        slot = static_cast<std::uint32_t>(slots_.size() - 1);
    }
    Slot& entry = slots_[slot];
    if (slot == freeHead_) {
        freeHead_ = entry.nextFree;
    }
    entry.node = node;
    entry.key = key;
    ++entry.generation;
    ++enrolled_;
    return {slot, entry.generation};
}

void ApiNodeTable::withdraw(ApiId id) noexcept {
    Slot const* const entry = live(id);
    if (entry == nullptr) {
        return;
    }
    --enrolled_;
    Slot& slot = slots_[id.slot_];
    slot.node = nullptr;
    slot.key = nullptr;
    // A slot whose generations are used up is retired, so that no identifier ever comes back.
    if (slot.generation == UINT32_MAX) {
        return;
    }
    slot.nextFree = freeHead_;
    freeHead_ = id.slot_;
}

DbNode* ApiNodeTable::node(ApiId id) const noexcept {
    Slot const* const entry = live(id);
    return entry == nullptr ? nullptr : entry->node;
}

ApiKey const* ApiNodeTable::key(ApiId id) const noexcept {
    Slot const* const entry = live(id);
    return entry == nullptr ? nullptr : entry->key;
}

ApiNodeTable::Slot const* ApiNodeTable::live(ApiId id) const noexcept {
    if (id.generation_ == 0 || id.slot_ >= slots_.size()) {
        return nullptr;
    }
    Slot const& slot = slots_[id.slot_];
    return slot.node != nullptr && slot.generation == id.generation_ ? &slot : nullptr;
}
