// RWTValVector: the class library's value vector, a fixed-length array of values.
#pragma once

#include "RWThrow.h"
#include "RWToolMessages.h"

#include <cstddef>
#include <vector>

/// An array of `length()` values of T, each value-initialised. Its length changes only through
/// reshape(); element access with [] is checked against the length and throws RWBoundsErr,
/// access with () is not checked.
template <class T>
class RWTValVector {
public:
    RWTValVector() = default;
    explicit RWTValVector(std::size_t length)
        : values_(length) {}

    std::size_t length() const noexcept { return values_.size(); }

    /// Changes the length to `length`, keeping the first values and value-initialising new ones.
    void reshape(std::size_t length) { values_.resize(length); }

    T& operator[](std::size_t i) { return values_[checked(i)]; }
    T const& operator[](std::size_t i) const { return values_[checked(i)]; }

    T& operator()(std::size_t i) noexcept { return values_[i]; }
    T const& operator()(std::size_t i) const noexcept { return values_[i]; }

    T* data() noexcept { return values_.data(); }
    T const* data() const noexcept { return values_.data(); }

private:
    std::size_t checked(std::size_t i) const {
        if (i >= values_.size()) {
            RWThrow(RWBoundsErr(RWMessage(RWTOOL_INDEX(), {i, values_.size()})));
        }
        return i;
    }

    std::vector<T> values_;
};
