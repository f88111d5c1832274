#include "VoObjLocationUpdatesCache.h"

#include "UXStartupLog.h"
#include "VoObj.h"

#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

constexpr std::uint32_t absent = UINT32_MAX;

struct Cache {
    bool initialized = false;
    /// Each moved object once; `moved[i]->movedSlot_ == i`.
    std::vector<VoObj*> moved;
};

// Never destroyed, so that world objects destroyed while the process exits can still be
// forgotten; made in static storage, so that no call that reaches it allocates.
Cache& cache() noexcept {
    alignas(Cache) static unsigned char storage[sizeof(Cache)];
    static Cache* const instance = new (storage) Cache();
    return *instance;
}

} // namespace

bool VoObjLocationUpdatesCache::isInitialized() noexcept {
    return cache().initialized;
}

void VoObjLocationUpdatesCache::noteMoved(VoObj& obj) {
    Cache& c = cache();
    if (!c.initialized || obj.movedSlot_ != absent) {
        return;
    }
    if (c.moved.size() == absent) {
        throw std::length_error("VoObjLocationUpdatesCache: too many moved objects");
    }
    c.moved.push_back(&obj);
    obj.movedSlot_ = static_cast<std::uint32_t>(c.moved.size() - 1);
}

void VoObjLocationUpdatesCache::forget(VoObj& obj) noexcept {
    std::uint32_t const slot = obj.movedSlot_;
    if (slot == absent) {
        return;
    }
    std::vector<VoObj*>& moved = cache().moved;
    VoObj* const last = moved.back();
    moved[slot] = last;
    last->movedSlot_ = slot;
    moved.pop_back();
    obj.movedSlot_ = absent;
}

std::vector<VoObj*> VoObjLocationUpdatesCache::takeUpdates() noexcept {
    std::vector<VoObj*> updates;
    updates.swap(cache().moved);
    for (VoObj* const obj : updates) {
        obj->movedSlot_ = absent;
    }
    return updates;
}

void VoObjLocationUpdatesCache::drain() noexcept {
    // Taken out, not cleared, so that the storage of the most entries ever held goes too.
    takeUpdates();
}

void VoObjLocationUpdatesCache::initialize() {
    UXStartupLog::record("VoObjLocationUpdatesCache::initialize");
    drain();
    cache().initialized = true;
}
