#include "ApiBlockPool.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define API_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define API_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(API_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define API_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define API_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define API_POISON(block, size) ((void)(block), (void)(size))
#define API_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

constexpr std::size_t granule = 8;
constexpr std::size_t chunkBytes = std::size_t{64} * 1024;

/// The blocks of one size: freed ones in a list threaded through them, and the untouched rest
/// of the newest chunk. Freed and untouched blocks are poisoned under the address sanitizer, so
/// that a read of a destroyed record is caught as it would be on the general heap.
struct SizeClass {
    std::mutex mutex;
    void* freed = nullptr;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    /// The newest chunk, whose first word names the one before: every chunk stays reachable.
    void* chunks = nullptr;
};

/// Room at the start of a chunk for the link to the previous one, keeping blocks aligned to 16.
constexpr std::size_t chunkHeader = 16;

std::array<SizeClass, ApiBlockPool::maxBlock / granule>& classes() {
    // Never destroyed: blocks may be given back while the process exits.
    static auto* const all = new std::array<SizeClass, ApiBlockPool::maxBlock / granule>();
    return *all;
}

std::size_t rounded(std::size_t size) noexcept {
    return size == 0 ? granule : (size + granule - 1) / granule * granule;
}

} // namespace

void* ApiBlockPool::allocate(std::size_t size) {
    if (size > maxBlock) {
        return ::operator new(size);
    }
    std::size_t const block = rounded(size);
    SizeClass& blocks = classes()[block / granule - 1];
    std::lock_guard const lock(blocks.mutex);
    if (blocks.freed != nullptr) {
        void* const reused = blocks.freed;
        API_UNPOISON(reused, block);
        blocks.freed = *static_cast<void**>(reused);
        return reused;
    }
    if (blocks.next == blocks.end) {
        std::size_t const bytes = (chunkBytes - chunkHeader) / block * block;
        auto* const chunk = static_cast<std::byte*>(::operator new(chunkHeader + bytes));
        std::memcpy(chunk, &blocks.chunks, sizeof blocks.chunks);
        blocks.chunks = chunk;
        blocks.next = chunk + chunkHeader;
        blocks.end = blocks.next + bytes;
        API_POISON(blocks.next, bytes);
    }
    void* const carved = blocks.next;
    blocks.next += block;
    API_UNPOISON(carved, block);
    return carved;
}

void ApiBlockPool::deallocate(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    if (size > maxBlock) {
        ::operator delete(block);
        return;
    }
    std::size_t const bytes = rounded(size);
    SizeClass& blocks = classes()[bytes / granule - 1];
    std::lock_guard const lock(blocks.mutex);
    *static_cast<void**>(block) = blocks.freed;
    blocks.freed = block;
    API_POISON(block, bytes);
}
