// RWClassicTValOrderedVector: the class library's ordered vector of values.
#pragma once

#include "RWTValVector.h"

#include <algorithm>
#include <cstddef>
#include <utility>

/// A sequence of values of T in insertion order, held in an RWTValVector whose length is the
/// vector's capacity. Appending grows the capacity geometrically, so n appends cost O(n).
/// Element access with [] is checked against the number of entries and throws RWBoundsErr,
/// access with () is not checked.
///
/// A default-constructed vector holds no storage; give a capacity to the constructor or to
/// resize() when the number of entries is known.
template <class T>
class RWClassicTValOrderedVector {
public:
    RWClassicTValOrderedVector() = default;
    explicit RWClassicTValOrderedVector(std::size_t capacity)
        : store_(capacity) {}

    /// \name Size and capacity
    /// @{
    std::size_t entries() const noexcept { return count_; }
    bool isEmpty() const noexcept { return count_ == 0; }
    std::size_t capacity() const noexcept { return store_.length(); }

    /// Sets the capacity to `capacity`, but never below the number of entries.
    void resize(std::size_t capacity) { store_.reshape(std::max(capacity, count_)); }

    /// Removes every entry; the capacity stays.
    void clear() noexcept { count_ = 0; }
    /// @}

    /// \name Element access
    /// @{
    T& operator[](std::size_t i) { return store_(checked(i)); }
    T const& operator[](std::size_t i) const { return store_(checked(i)); }
    T& operator()(std::size_t i) noexcept { return store_(i); }
    T const& operator()(std::size_t i) const noexcept { return store_(i); }
    T const& first() const { return (*this)[0]; }
    T const& last() const { return (*this)[count_ == 0 ? 0 : count_ - 1]; }

    T const* begin() const noexcept { return store_.data(); }
    T const* end() const noexcept { return store_.data() + count_; }
    /// @}

    /// \name Changes
    /// @{
    /// Appends `value` at the end.
    void insert(T const& value) {
        if (count_ == store_.length()) {
            T copy(value); // `value` may be an entry, which growing the storage moves
            store_.reshape(std::max<std::size_t>(8, 2 * count_));
            store_(count_++) = std::move(copy);
            return;
        }
        store_(count_++) = value;
    }
    void append(T const& value) { insert(value); }

    /// Removes the entry at `i`, keeping the order of the others.
    void removeAt(std::size_t i) {
        checked(i);
        std::move(store_.data() + i + 1, store_.data() + count_, store_.data() + i);
        --count_;
    }

    /// Removes every entry equal to `value`; answers how many were removed.
    std::size_t removeAll(T const& value) {
        T const copy(value); // `value` may be an entry, which the removal overwrites
        T* const last = std::remove(store_.data(), store_.data() + count_, copy);
        auto const removed = static_cast<std::size_t>(store_.data() + count_ - last);
        count_ -= removed;
        return removed;
    }
    /// @}

    bool contains(T const& value) const { return std::find(begin(), end(), value) != end(); }

private:
    std::size_t checked(std::size_t i) const {
        if (i >= count_) {
            RWThrow(RWBoundsErr(RWMessage(RWTOOL_INDEXERR(), {i, count_})));
        }
        return i;
    }

    RWTValVector<T> store_;
    std::size_t count_ = 0;
};
