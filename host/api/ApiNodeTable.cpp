#include "ApiNodeTable.h"

#include <stdexcept>

std::atomic<ApiNodeTable*> ApiNodeTable::instance_{nullptr};

// Never destroyed, so that nodes destroyed while the process exits can still withdraw.
ApiNodeTable& ApiNodeTable::make() {
    static auto* const table = new ApiNodeTable();
    instance_.store(table, std::memory_order_release);
    return *table;
}

ApiId ApiNodeTable::enroll(DbNode* node, ApiKey const* key, std::uint32_t tag) {
    if (tag > maxTag) {
        throw std::invalid_argument("ApiNodeTable::enroll: no such tag");
    }
    std::ptrdiff_t const offset =
        reinterpret_cast<char const*>(key) - reinterpret_cast<char const*>(node);
    if (keyOffset_ == noOffset) {
        keyOffset_ = offset;
    } else if (offset != keyOffset_) {
        throw std::logic_error("ApiNodeTable::enroll: a node holds its key elsewhere");
    }
    std::uint32_t slot = freeHead_;
    if (slot == noSlot) {
        if (slots_.size() >= noSlot) {
            throw std::length_error("ApiNodeTable::enroll: the table is full");
        }
        slots_.emplace_back();
        slot = static_cast<std::uint32_t>(slots_.size() - 1);
    } else {
        freeHead_ = slots_[slot].word[0];
    }
    Slot& entry = slots_[slot];
    std::uint32_t const count = (entry.generation >> tagBits) + 1;
    entry.generation = (count << tagBits) | tag;
    entry.setNode(node);
    ++enrolled_;
    return {slot, entry.generation};
}

void ApiNodeTable::withdraw(ApiId id) noexcept {
    if (live(id) == nullptr) {
        return;
    }
    --enrolled_;
    Slot& slot = slots_[id.slot_];
    slot.generation |= freeTag;
    slot.setNode(nullptr);
    // A slot whose generations are used up is retired, so that no identifier ever comes back.
    if ((slot.generation >> tagBits) == lastCount) {
        return;
    }
    slot.word[0] = freeHead_;
    freeHead_ = id.slot_;
}

ApiKey const* ApiNodeTable::key(ApiId id) const noexcept {
    Slot const* const entry = live(id);
    if (entry == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<ApiKey const*>(reinterpret_cast<char const*>(entry->node()) +
                                           keyOffset_);
}
