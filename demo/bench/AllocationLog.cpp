#include "AllocationLog.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace kawm::demo::bench {
namespace {

bool on = false;
std::size_t* sizes = nullptr;
std::size_t recorded = 0;
std::size_t capacity = 0;

} // namespace

void AllocationLog::start() noexcept {
    recorded = 0;
    on = true;
}

void AllocationLog::stop() noexcept {
    on = false;
}

std::size_t AllocationLog::count() noexcept {
    return recorded;
}

void AllocationLog::note(std::size_t size) noexcept {
    if (!on) {
        return;
    }
    if (recorded == capacity) {
        std::size_t const grown = std::max<std::size_t>(std::size_t{1} << 16U, 2 * capacity);
        void* const more = std::realloc(sizes, grown * sizeof(std::size_t));
        if (more == nullptr) {
            on = false; // the record is cut short rather than the work disturbed
            return;
        }
        sizes = static_cast<std::size_t*>(more);
        capacity = grown;
    }
    sizes[recorded++] = size;
}

double AllocationLog::replay() {
    std::vector<void*> blocks(recorded);
    auto const start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < recorded; ++i) {
        blocks[i] = ::operator new(sizes[i]);
        std::memset(blocks[i], 0x5a, sizes[i]);
    }
    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (void* const block : blocks) {
        ::operator delete(block);
    }
    return seconds;
}

} // namespace kawm::demo::bench

// The process's operator new, plain and aligned, which tells the log.
void* operator new(std::size_t size) {
    kawm::demo::bench::AllocationLog::note(size);
    if (void* const block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept {
    std::free(block);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    kawm::demo::bench::AllocationLog::note(size);
    auto const align = static_cast<std::size_t>(alignment);
    if (void* const block = std::aligned_alloc(align, (size + align - 1) / align * align)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block, std::align_val_t /*alignment*/) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    std::free(block);
}
