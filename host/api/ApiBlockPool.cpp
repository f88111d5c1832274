#include "ApiBlockPool.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// A slab is one block of `slabBytes`, aligned to its size, so that the slab of a slot is found
// from the slot's address. Its header comes first, its slots after it: a header of whole cache
// lines and slots of multiples of 8 bytes keep a block of a multiple of 16 bytes aligned to 16.
constexpr std::size_t slabBytes = std::size_t{64} * 1024;
// Slabs come from the heap a region of this many at a time: the heap's own alignment of a block
// as small as one slab would leave a fragment of the heap beside each slab.
constexpr std::size_t regionSlabs = 32;
constexpr std::size_t granule = 8;
constexpr std::size_t sizeCount = ApiBlockPool::maxBlock / granule;
// The free slots a thread takes from the slabs, or gives back to them, at once; it keeps at
// most twice as many of each size.
constexpr std::size_t batch = 32;

// A free slot, in a slab's list or in a thread's: its first bytes link it to the next.
struct FreeSlot {
    FreeSlot* next;
};

struct Slab {
    std::size_t slotBytes;
    std::size_t sizeIndex;
    // Neighbours among the slabs of its size that have a free slot.
    Slab* prev;
    Slab* next;
    // Slots given back, and the first slot never handed out.
    FreeSlot* free;
    char* untouched;
    // Slots handed out, to callers or to the threads that keep them.
    std::size_t live;
};
constexpr std::size_t headerBytes = (sizeof(Slab) + 63) / 64 * 64;
// The last word of the first slab's header links the regions, newest first, whether that slab
// is empty or not: so every region is reachable from its start, as leak checkers ask of memory
// still held.
constexpr std::size_t regionLinkAt = headerBytes - sizeof(char*);
static_assert(sizeof(Slab) <= regionLinkAt, "the region link follows the header's fields");
static_assert(headerBytes % 16 == 0, "slots behind the header keep the alignment of their size");

// A slab that holds no slot of any size, chained through its first bytes.
struct EmptySlab {
    EmptySlab* next;
};

// Everything that links the slabs; read and written under the lock only. Trivially
// destructible, so that blocks given back while the process exits still find it.
struct Slabs {
    // By size, the slabs that have a free slot.
    std::array<Slab*, sizeCount> open{};
    // The slabs of no size, for any size to take.
    EmptySlab* empty = nullptr;
    // By size, the next slab never used of the region that the size opened last, and how many
    // of that region's slabs are left: a size fills regions of its own as it grows, so that the
    // records of one kind made in turn lie in as few regions as they can.
    std::array<char*, sizeCount> fresh{};
    std::array<std::size_t, sizeCount> freshLeft{};
    char* regions = nullptr;
};
constinit Slabs slabs;

// Never destroyed, like the slabs it guards.
std::mutex& slabsLock() {
    static auto* const lock = new std::mutex();
    return *lock;
}

// The free slots that one thread keeps, by size. Trivially destructible, so that a block given
// back as the thread ends, after it gave its slots back, still finds its cache closed.
struct Cache {
    std::array<FreeSlot*, sizeCount> free{};
    std::array<std::uint8_t, sizeCount> count{};
    // The thread gives its slots back when it ends.
    bool enrolled = false;
    // It has given them back: from now on it keeps none.
    bool closed = false;
};
static_assert(2 * batch + 1 <= UINT8_MAX, "a count holds what a thread keeps of a size");
constinit thread_local Cache cache;

// ---- Free slots, closed to the address sanitizer but for the moment their link is used

FreeSlot* makeFree(void* slot, FreeSlot* next, std::size_t bytes) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(FreeSlot));
    FreeSlot* const made = ::new (slot) FreeSlot{next};
    ASAN_POISON_MEMORY_REGION(slot, bytes);
    return made;
}

FreeSlot* nextOf(FreeSlot* slot) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(FreeSlot));
    FreeSlot* const next = slot->next;
    ASAN_POISON_MEMORY_REGION(slot, sizeof(FreeSlot));
    return next;
}

// ---- The slabs, under the lock

Slab& slabOf(void* slot) noexcept {
    auto const intoSlab = reinterpret_cast<std::uintptr_t>(slot) & (slabBytes - 1);
    return *std::launder(reinterpret_cast<Slab*>(static_cast<char*>(slot) - intoSlab));
}

bool full(Slab const& slab) noexcept {
    auto const* const end = reinterpret_cast<char const*>(&slab) + slabBytes;
    return slab.free == nullptr && static_cast<std::size_t>(end - slab.untouched) < slab.slotBytes;
}

void link(Slab& slab) noexcept {
    Slab*& first = slabs.open[slab.sizeIndex];
    slab.prev = nullptr;
    slab.next = first;
    if (first != nullptr) {
        first->prev = &slab;
    }
    first = &slab;
}

void unlink(Slab& slab) noexcept {
    (slab.prev != nullptr ? slab.prev->next : slabs.open[slab.sizeIndex]) = slab.next;
    if (slab.next != nullptr) {
        slab.next->prev = slab.prev;
    }
}

// Gives `slab` to the slabs of no size. Its links stay open to the address sanitizer, whose
// leak check reads no closed memory.
void retire(void* slab) noexcept {
    ASAN_POISON_MEMORY_REGION(slab, slabBytes);
    ASAN_UNPOISON_MEMORY_REGION(slab, sizeof(EmptySlab));
    ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(slab) + regionLinkAt, sizeof(char*));
    slabs.empty = ::new (slab) EmptySlab{slabs.empty};
}

// A slab for size `index`: the next of the size's own region; else one that any size emptied;
// else the first of a new region for the size, whose other slabs stay untouched until it takes
// them.
void* takeEmptySlab(std::size_t index) {
    if (slabs.freshLeft[index] == 0 && slabs.empty != nullptr) {
        EmptySlab* const taken = slabs.empty;
        slabs.empty = taken->next;
        ASAN_UNPOISON_MEMORY_REGION(taken, headerBytes);
        return taken;
    }
    if (slabs.freshLeft[index] == 0) {
        constexpr std::size_t regionBytes = regionSlabs * slabBytes;
        auto* const region =
            static_cast<char*>(::operator new (regionBytes, std::align_val_t{slabBytes}));
        ASAN_POISON_MEMORY_REGION(region, regionBytes);
        ASAN_UNPOISON_MEMORY_REGION(region + regionLinkAt, sizeof(char*));
        std::memcpy(region + regionLinkAt, &slabs.regions, sizeof slabs.regions);
        slabs.regions = region;
        slabs.fresh[index] = region;
        slabs.freshLeft[index] = regionSlabs;
    }
    char* const taken = slabs.fresh[index];
    slabs.fresh[index] += slabBytes;
    --slabs.freshLeft[index];
    ASAN_UNPOISON_MEMORY_REGION(taken, headerBytes);
    return taken;
}

// A slab of size `index` with a free slot, linked among its open slabs; its slots untouched
// are closed to the address sanitizer.
Slab& openSlab(std::size_t index) {
    if (slabs.open[index] == nullptr) {
        void* const storage = takeEmptySlab(index);
        char* const slots = static_cast<char*>(storage) + headerBytes;
        Slab& slab = *::new (storage)
                         Slab{(index + 1) * granule, index, nullptr, nullptr, nullptr, slots, 0};
        ASAN_POISON_MEMORY_REGION(slots, slabBytes - headerBytes);
        link(slab);
    }
    return *slabs.open[index];
}

// A slot of size `index`, closed.
void* take(std::size_t index) {
    Slab& slab = openSlab(index);
    void* slot = nullptr;
    if (slab.free != nullptr) {
        slot = slab.free;
        slab.free = nextOf(slab.free);
    } else {
        slot = slab.untouched;
        slab.untouched += slab.slotBytes;
    }
    ++slab.live;
    if (full(slab)) {
        unlink(slab);
    }
    return slot;
}

// Gives `slot` back to its slab; a slab left without live slots goes to the slabs of no size.
void give(void* slot) noexcept {
    Slab& slab = slabOf(slot);
    bool const wasFull = full(slab);
    slab.free = makeFree(slot, slab.free, slab.slotBytes);
    if (wasFull) {
        link(slab);
    }
    if (--slab.live == 0) {
        unlink(slab);
        retire(&slab);
    }
}

// ---- A thread's own slots

void* pop(Cache& own, std::size_t index) noexcept {
    FreeSlot* const slot = own.free[index];
    own.free[index] = nextOf(slot);
    --own.count[index];
    return slot;
}

void push(Cache& own, std::size_t index, void* slot) noexcept {
    own.free[index] = makeFree(slot, own.free[index], (index + 1) * granule);
    ++own.count[index];
}

// Gives every slot the thread keeps back to the slabs, when it ends.
void giveBackAll() noexcept {
    Cache& own = cache;
    own.closed = true;
    std::lock_guard const lock(slabsLock());
    for (std::size_t index = 0; index < sizeCount; ++index) {
        while (own.free[index] != nullptr) {
            give(pop(own, index));
        }
    }
}

class GiveBackAtThreadEnd {
public:
    GiveBackAtThreadEnd() noexcept = default;
    GiveBackAtThreadEnd(GiveBackAtThreadEnd const&) = delete;
    GiveBackAtThreadEnd& operator=(GiveBackAtThreadEnd const&) = delete;
    ~GiveBackAtThreadEnd() { giveBackAll(); }
};

// Fills the thread's slots of size `index` with a batch from the slabs, the first taken on top:
// slots that lie in turn are handed out in turn.
void refill(Cache& own, std::size_t index) {
    if (!own.enrolled) {
        thread_local GiveBackAtThreadEnd const atThreadEnd;
        own.enrolled = true;
    }
    std::array<void*, batch> taken{};
    std::size_t count = 0;
    {
        std::lock_guard const lock(slabsLock());
        try {
            for (; count < batch; ++count) {
                taken[count] = take(index);
            }
        } catch (std::bad_alloc const&) {
            if (count == 0) {
                throw;
            }
        }
    }
    while (count > 0) {
        push(own, index, taken[--count]);
    }
}

// Gives `count` of the thread's slots of size `index` back to the slabs.
void giveBack(Cache& own, std::size_t index, std::size_t count) noexcept {
    std::lock_guard const lock(slabsLock());
    for (; count > 0; --count) {
        give(pop(own, index));
    }
}

std::size_t indexOf(std::size_t size) noexcept {
    return size == 0 ? 0 : (size - 1) / granule;
}

} // namespace

void* ApiBlockPool::allocate(std::size_t size) {
    if (size > maxBlock) {
        return ::operator new(size);
    }
    std::size_t const index = indexOf(size);
    Cache& own = cache;
    void* slot = nullptr;
    if (own.free[index] != nullptr) {
        slot = pop(own, index);
    } else if (own.closed) {
        std::lock_guard const lock(slabsLock());
        slot = take(index);
    } else {
        refill(own, index);
        slot = pop(own, index);
    }
    ASAN_UNPOISON_MEMORY_REGION(slot, (index + 1) * granule);
    return slot;
}

void ApiBlockPool::deallocate(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    if (size > maxBlock) {
        ::operator delete(block);
        return;
    }
    std::size_t const index = indexOf(size);
    Cache& own = cache;
    // A thread that keeps no slots, or no more, gives the block straight back.
    if (!own.enrolled || own.closed) {
        std::lock_guard const lock(slabsLock());
        give(block);
        return;
    }
    push(own, index, block);
    if (own.count[index] > 2 * batch) {
        giveBack(own, index, batch);
    }
}
