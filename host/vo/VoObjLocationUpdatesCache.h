/// \file
/// VoObjLocationUpdatesCache: the world objects whose location changed since they were last
/// collected.
#pragma once

#include "VoExport.h"

#include <vector>

class VoObj;

/// The module's start-up, which alone initialises the cache.
extern "C" void kaWmInit();

/// Collects the world objects that the library's own operations moved (VoObj::place,
/// VoObj::attachTo, VoCollection::addNode and removeNode), so that a host can redraw or
/// recompute what depends on them. It collects nothing until it is initialised at start-up;
/// a direct assignment to VoObj::relLoc is not seen. A destroyed object is forgotten.
///
/// The cache is flat: an array of the moved objects, each of which keeps its own place in it,
/// so that recording and forgetting take constant time and an object that never moved costs
/// the cache nothing.
class VO_EXPORT VoObjLocationUpdatesCache {
public:
    VoObjLocationUpdatesCache() = delete;

    /// Whether start-up has initialised the cache, so that it collects moves.
    static bool isInitialized() noexcept;
    /// Records that `obj` moved.
    static void noteMoved(VoObj& obj);
    /// Forgets `obj`, which is being destroyed.
    static void forget(VoObj& obj) noexcept;
    /// The objects moved since the last call, in no particular order; the cache is emptied.
    static std::vector<VoObj*> takeUpdates() noexcept;
    /// Empties the cache without reading it and gives its memory back: a host that has no use
    /// for the updates of a phase, such as building a model, drains them after it, so that the
    /// cache does not keep one entry for every object ever moved.
    static void drain() noexcept;

private:
    friend void ::kaWmInit();
    static void initialize();
};
