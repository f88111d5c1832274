#include "VoObjLocationUpdatesCache.h"

#include "UXStartupLog.h"

namespace {

struct Cache {
    bool initialized = false;
    std::unordered_set<VoObj*> moved;
};

// Never destroyed, so that world objects destroyed while the process exits can still be
// forgotten.
Cache& cache() {
    static auto* const instance = new Cache();
    return *instance;
}

} // namespace

bool VoObjLocationUpdatesCache::isInitialized() noexcept {
    return cache().initialized;
}

void VoObjLocationUpdatesCache::noteMoved(VoObj& obj) {
    if (cache().initialized) {
        cache().moved.insert(&obj);
    }
}

void VoObjLocationUpdatesCache::forget(VoObj& obj) noexcept {
    cache().moved.erase(&obj);
}

std::vector<VoObj*> VoObjLocationUpdatesCache::takeUpdates() {
    std::vector<VoObj*> updates(cache().moved.begin(), cache().moved.end());
    drain();
    return updates;
}

void VoObjLocationUpdatesCache::drain() noexcept {
    // clear() would keep the buckets of the largest set the cache ever held.
    std::unordered_set<VoObj*>().swap(cache().moved);
}

void VoObjLocationUpdatesCache::initialize() {
    UXStartupLog::record("VoObjLocationUpdatesCache::initialize");
    cache().moved.clear();
    cache().initialized = true;
}
