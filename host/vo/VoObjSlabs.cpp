#include "VoObjSlabs.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A slab is one block of `slabBytes`, aligned to its size, so that the slab of a slot is found
// from the slot's address. Its header comes first, its slots after it. A size is a multiple of
// its alignment, so that slots of sizes rounded to 8 bytes, behind a header of whole cache
// lines, keep each object aligned as its class asks, up to the alignment of the plain new.
constexpr std::size_t slabBytes = std::size_t{64} * 1024;
// Slabs come from the heap a region of this many at a time: the heap's own alignment of a
// block as small as one slab would leave a fragment of the heap beside each slab.
constexpr std::size_t regionSlabs = 32;
constexpr std::size_t granule = 8;
constexpr std::size_t largestSlot = 1024;
constexpr std::size_t sizeCount = largestSlot / granule;

struct FreeSlot {
    FreeSlot* next;
};

struct Size;

struct Slab {
    Size* size;
    std::size_t slotBytes;
    // Neighbours among the slabs of its size that have a free slot.
    Slab* prev;
    Slab* next;
    // Slots given back, and the first slot never handed out.
    FreeSlot* free;
    char* untouched;
    std::size_t live;
};
constexpr std::size_t headerBytes = (sizeof(Slab) + 63) / 64 * 64;
// The last word of the first slab's header links the regions, newest first, from `regions`,
// whether that slab is empty or not: so every region is reachable from its start, as leak
// checkers ask of memory still held.
constexpr std::size_t regionLinkAt = headerBytes - sizeof(char*);
static_assert(sizeof(Slab) <= regionLinkAt);

struct Size {
    Slab* open = nullptr; // the slabs with a free slot
};

// A slab that holds no object, chained through its first bytes.
struct EmptySlab {
    EmptySlab* next;
};

// Trivially destructible, so that objects destroyed while the process exits still find them.
constinit Size sizes[sizeCount];
// The slabs of no size, for any size to take.
constinit EmptySlab* emptySlabs = nullptr;
constinit char* regions = nullptr;

char* end(Slab& slab) noexcept {
    return reinterpret_cast<char*>(&slab) + slabBytes;
}

bool full(Slab& slab) noexcept {
    return slab.free == nullptr &&
           static_cast<std::size_t>(end(slab) - slab.untouched) < slab.slotBytes;
}

void link(Size& size, Slab& slab) noexcept {
    slab.prev = nullptr;
    slab.next = size.open;
    if (size.open != nullptr) {
        size.open->prev = &slab;
    }
    size.open = &slab;
}

void unlink(Size& size, Slab& slab) noexcept {
    (slab.prev != nullptr ? slab.prev->next : size.open) = slab.next;
    if (slab.next != nullptr) {
        slab.next->prev = slab.prev;
    }
}

// Makes `slab` empty: every slot untouched and closed to the address sanitizer.
Slab& empty(Slab& slab, Size& size, std::size_t slotBytes) noexcept {
    slab.size = &size;
    slab.slotBytes = slotBytes;
    slab.free = nullptr;
    slab.untouched = reinterpret_cast<char*>(&slab) + headerBytes;
    slab.live = 0;
    ASAN_POISON_MEMORY_REGION(slab.untouched, slabBytes - headerBytes);
    return slab;
}

// Gives `slab` to the slabs of no size. Its links stay open to the address sanitizer, whose
// leak check reads no closed memory.
void retire(void* slab) noexcept {
    ASAN_POISON_MEMORY_REGION(slab, slabBytes);
    ASAN_UNPOISON_MEMORY_REGION(slab, sizeof(EmptySlab));
    ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(slab) + regionLinkAt, sizeof(char*));
    emptySlabs = ::new (slab) EmptySlab{emptySlabs};
}

// A slab of no size, from a new region when there is none.
void* takeEmptySlab() {
    if (emptySlabs == nullptr) {
        constexpr std::size_t regionBytes = regionSlabs * slabBytes;
        auto* const region =
            static_cast<char*>(::operator new (regionBytes, std::align_val_t{slabBytes}));
        for (std::size_t k = regionSlabs; k-- > 0;) {
            retire(region + k * slabBytes);
        }
        std::memcpy(region + regionLinkAt, &regions, sizeof regions);
        regions = region;
    }
    EmptySlab* const taken = emptySlabs;
    emptySlabs = taken->next;
    ASAN_UNPOISON_MEMORY_REGION(taken, headerBytes);
    return taken;
}

// A slab of `size` with a free slot, linked among its open slabs.
Slab& openSlab(Size& size, std::size_t slotBytes) {
    if (size.open == nullptr) {
        link(size, empty(*::new (takeEmptySlab()) Slab, size, slotBytes));
    }
    return *size.open;
}

} // namespace

void* VoObjSlabs::allocate(std::size_t bytes) {
    if (bytes > largestSlot) {
        return ::operator new(bytes);
    }
    std::size_t const index = bytes == 0 ? 0 : (bytes - 1) / granule;
    Size& size = sizes[index];
    Slab& slab = openSlab(size, (index + 1) * granule);
    void* slot = nullptr;
    if (slab.free != nullptr) {
        ASAN_UNPOISON_MEMORY_REGION(slab.free, sizeof(FreeSlot));
        slot = slab.free;
        slab.free = slab.free->next;
    } else {
        slot = slab.untouched;
        slab.untouched += slab.slotBytes;
    }
    ASAN_UNPOISON_MEMORY_REGION(slot, slab.slotBytes);
    ++slab.live;
    if (full(slab)) {
        unlink(size, slab);
    }
    return slot;
}

void VoObjSlabs::release(void* storage, std::size_t bytes) noexcept {
    if (storage == nullptr) {
        return;
    }
    if (bytes > largestSlot) {
        ::operator delete(storage);
        return;
    }
    auto const intoSlab = reinterpret_cast<std::uintptr_t>(storage) & (slabBytes - 1);
    Slab& slab = *reinterpret_cast<Slab*>(static_cast<char*>(storage) - intoSlab);
    Size& size = *slab.size;
    bool const wasFull = full(slab);
    auto* const slot = static_cast<FreeSlot*>(storage);
    slot->next = slab.free;
    slab.free = slot;
    ASAN_POISON_MEMORY_REGION(storage, slab.slotBytes);
    if (wasFull) {
        link(size, slab);
    }
    if (--slab.live != 0) {
        return;
    }
    unlink(size, slab);
    retire(&slab);
}
