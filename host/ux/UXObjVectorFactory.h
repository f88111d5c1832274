/// \file
/// UXObjVectorFactory: a factory of objects of the kinds registered with it, by id.
#pragma once

#include "UXBaseObjAllocator.h"

#include <memory>
#include <unordered_map>
#include <vector>

/// Makes objects deriving from T by kind id. Each kind is added once, with an allocator of
/// which the factory keeps its own clone, so that the caller's allocator may be a temporary.
/// Looking a kind up takes constant time.
template <class T>
class UXObjVectorFactory {
public:
    UXObjVectorFactory() = default;
    UXObjVectorFactory(UXObjVectorFactory const&) = delete;
    UXObjVectorFactory& operator=(UXObjVectorFactory const&) = delete;

    /// Adds kind `id`, made by a clone of `allocator`. Refused (false, nothing kept) when the
    /// kind is known already or `allocator` is null.
    bool addAllocator(long id, UXBaseObjAllocator<T>* allocator) {
        if (allocator == nullptr || allocators_.contains(id)) {
            return false;
        }
        std::unique_ptr<UXBaseObjAllocator<T>> copy(allocator->clone());
        ids_.reserve(ids_.size() + 1);
        allocators_.emplace(id, std::move(copy));
        ids_.push_back(id);
        return true;
    }

    /// A new object of kind `id`, owned by the caller; null for an unknown kind.
    T* create(long id) const {
        auto const found = allocators_.find(id);
        return found == allocators_.end() ? nullptr : found->second->create();
    }

    /// True when kind `id` was added; constant time.
    bool contains(long id) const { return allocators_.contains(id); }

    /// The kinds, in the order in which they were added.
    std::vector<long> const& ids() const noexcept { return ids_; }

private:
    std::unordered_map<long, std::unique_ptr<UXBaseObjAllocator<T>>> allocators_;
    std::vector<long> ids_;
};
