// Replacements of every form of the global operator new and delete: they count allocations, fail
// the one a test arms, and forward to malloc and free.
#include "AllocationFaults.h"

#include <cstdlib>
#include <new>

namespace {

struct State {
    bool counting = false;
    bool failing = false;
    bool failed = false;
    std::size_t remaining = 0;
    std::size_t allocations = 0;
    std::size_t bytes = 0;
};

State state;
allocation_faults::Origin origin = nullptr;
void const* failedAt = nullptr;

// Counts the allocation and its bytes; answers false for the one armed to fail.
bool admit(std::size_t size) noexcept {
    if (!state.counting) {
        return true;
    }
    void const* const place = origin != nullptr ? origin() : nullptr;
    if (origin != nullptr && place == nullptr) {
        return true;
    }
    ++state.allocations;
    state.bytes += size;
    if (state.failing && state.remaining-- == 0) {
        state.failing = false;
        state.failed = true;
        failedAt = place;
        return false;
    }
    return true;
}

void* allocate(std::size_t size) noexcept {
    return admit(size) ? std::malloc(size == 0 ? 1 : size) : nullptr;
}

void* allocate(std::size_t size, std::align_val_t alignment) noexcept {
    if (!admit(size)) {
        return nullptr;
    }
    auto const align = static_cast<std::size_t>(alignment);
    std::size_t const rounded = size == 0 ? align : (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

void* orThrow(void* p) {
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

namespace allocation_faults {

void failAfter(std::size_t n) noexcept {
    failedAt = nullptr;
    state = {true, true, false, n, 0};
}

void count() noexcept {
    state = {true, false, false, 0, 0};
}

void disarm() noexcept {
    state.counting = false;
    state.failing = false;
}

std::size_t allocations() noexcept {
    return state.allocations;
}

std::size_t bytes() noexcept {
    return state.bytes;
}

bool failed() noexcept {
    return state.failed;
}

void countOnlyFrom(Origin from) noexcept {
    origin = from;
}

void const* failedPlace() noexcept {
    return failedAt;
}

} // namespace allocation_faults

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
