/// \file
/// RWTValVector: the class library's value vector, a fixed-length array of values.
#pragma once

#include "RWThrow.h"
#include "RWToolMessages.h"
#include "RWValueBlock.h"

#include <cstddef>

/// An array of `length()` values of T, each value-initialised. Its length changes only through
/// reshape(); element access with [] is checked against the length and throws RWBoundsErr,
/// access with () is not checked. The values lie in one block of the heap behind one pointer.
template <class T>
class RWTValVector {
public:
    RWTValVector() = default;
    /// A vector of `length` value-initialised values.
    explicit RWTValVector(std::size_t length)
        : values_(length) {}

    /// The number of values.
    std::size_t length() const noexcept { return values_.length(); }

    /// Changes the length to `length`, keeping the first values and value-initialising new ones.
    void reshape(std::size_t length) { values_.reshape(length); }

    /// The value at `i`; throws RWBoundsErr when `i` is not below length().
    T& operator[](std::size_t i) { return data()[checked(i)]; }
    /// The same, read-only.
    T const& operator[](std::size_t i) const { return data()[checked(i)]; }

    /// The value at `i`, unchecked: `i` must be below length().
    T& operator()(std::size_t i) noexcept { return data()[i]; }
    /// The same, read-only.
    T const& operator()(std::size_t i) const noexcept { return data()[i]; }

    /// The first value, or null for length 0.
    T* data() noexcept { return values_.data(); }
    /// The same, read-only.
    T const* data() const noexcept { return values_.data(); }

private:
    std::size_t checked(std::size_t i) const {
        if (i >= length()) {
            RWThrow(RWBoundsErr(RWMessage(RWTOOL_INDEX(), {i, length()})));
        }
        return i;
    }

    RWValueBlock<T> values_;
};
