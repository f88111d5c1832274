// Replacements of every form of the global operator new and delete that count allocations and
// forward to malloc and free.
#include "HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised to zero, so allocations made while other files' static objects are being
// constructed are counted correctly too.
std::atomic<std::size_t> allocations{0};

void* allocate(std::size_t size) noexcept {
    // Relaxed order is enough because the count publishes no other data. It rises before malloc
    // runs, so a failed request is counted as well.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which orThrow would take for exhausted memory, so an empty
    // request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size, std::align_val_t alignment) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    auto const align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment for aligned_alloc: size 20 with alignment 16 gives
    // 35 / 16 * 16 = 32. Size 0 becomes one full alignment unit.
    std::size_t const rounded = size == 0 ? align : (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

// Only the throwing forms pass through here; the nothrow forms hand the null straight to their
// caller.
void* orThrow(void* p) {
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

// The total is never reset, so a caller measures a stretch of code by the difference of two
// readings.
std::size_t heapAllocations() noexcept {
    return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(allocate(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(allocate(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
    return allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept {
    return allocate(size, alignment);
}

// Both malloc and aligned_alloc give memory that free releases, so each delete form below can
// ignore its size and alignment arguments. A null pointer is a no-op.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::nothrow_t const&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::nothrow_t const&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, std::nothrow_t const&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, std::nothrow_t const&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
