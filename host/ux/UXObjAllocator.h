/// \file
/// UXObjAllocator: an allocator that makes default-constructed objects of class D.
#pragma once

#include "UXBaseObjAllocator.h"

#include <type_traits>

/// Makes `new D()`, handed out as a T*. Holds no data.
template <class T, class D>
class UXObjAllocator final : public UXBaseObjAllocator<T> {
    static_assert(std::is_base_of_v<T, D>, "the allocator makes objects of a class derived from T");

public:
    UXObjAllocator() = default;

    T* create() const override { return new D(); }
    UXBaseObjAllocator<T>* clone() const override { return new UXObjAllocator(); }
};
