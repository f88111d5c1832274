#include "ApiNodeTable.h"

#include <stdexcept>

std::atomic<ApiNodeTable*> ApiNodeTable::instance_{nullptr};

// Never destroyed, so that nodes destroyed while the process exits can still withdraw.
ApiNodeTable& ApiNodeTable::make() {
    static auto* const table = new ApiNodeTable();
    instance_.store(table, std::memory_order_release);
    return *table;
}

ApiId ApiNodeTable::enroll(DbNode* node, Nodes const& nodes, std::uint32_t tag) {
    if (tag > maxTag) {
        throw std::invalid_argument("ApiNodeTable::enroll: no such tag");
    }
    if (nodes_ == nullptr) {
        nodes_ = &nodes;
    } else if (nodes_ != &nodes) {
        throw std::logic_error("ApiNodeTable::enroll: nodes of another library");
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
    return entry == nullptr ? nullptr : &nodes_->key(*entry->node());
}
