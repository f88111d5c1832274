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
};

State state;

void* allocate(std::size_t size) {
    if (state.counting) {
        ++state.allocations;
        if (state.failing && state.remaining-- == 0) {
            state.failing = false;
            state.failed = true;
            throw std::bad_alloc();
        }
    }
    if (void* const p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

namespace allocation_faults {

void failAfter(std::size_t n) noexcept {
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

bool failed() noexcept {
    return state.failed;
}

} // namespace allocation_faults

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
    try {
        return allocate(size);
    } catch (std::bad_alloc const&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept {
    return operator new(size, std::nothrow);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t /*size*/) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t /*size*/) noexcept {
    std::free(p);
}
