#include "VoObjectsList.h"

#include "VoExternRef.h"
#include "VoObj.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr std::size_t firstBlockSize = 16;

} // namespace

// A block of links: this header, then room for `size` links, made as they are used.
struct VoObjectsList::Block {
    Block* previous;
    std::size_t size;
};

// The links lie right after the header and are freed with their block, never destroyed.
static_assert(alignof(VoObjLink) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
static_assert(std::is_trivially_destructible_v<VoObjLink>);

VoObjectsList::VoObjectsList() noexcept = default;

VoObjectsList::~VoObjectsList() {
    for (Block* block = last_; block != nullptr;) {
        Block* const previous = block->previous;
        ::operator delete(block);
        block = previous;
    }
}

void VoObjectsList::grow(std::size_t count) {
    static_assert(sizeof(Block) % alignof(VoObjLink) == 0);
    std::size_t const size = std::max(last_ == nullptr ? firstBlockSize : 2 * last_->size, count);
    if (size > (static_cast<std::size_t>(-1) - sizeof(Block)) / sizeof(VoObjLink)) {
        throw std::bad_array_new_length();
    }
    void* const raw = ::operator new(sizeof(Block) + size * sizeof(VoObjLink));
    last_ = ::new (raw) Block{last_, size};
    free_ = static_cast<VoObjLink*>(static_cast<void*>(last_ + 1));
    end_ = free_ + size;
}

void VoObjectsList::insertObject(VoObj* obj) {
    Filler(*this).add(obj);
}

void VoObjectsList::objVector(RWClassicTValOrderedVector<ApiId>& ids) const {
    std::size_t const needed = ids.entries() + entries();
    if (ids.capacity() < needed) {
        ids.resize(needed);
    }
    for (RWIsvSlink const* link = objects.firstLink(); link != nullptr; link = link->next()) {
        VoObj const* const obj = static_cast<VoObjLink const*>(link)->obj;
        ApiId id;
        if (obj != nullptr && obj->externRef != nullptr) {
            obj->externRef->getApiId(id);
        }
        ids.insert(id);
    }
}
