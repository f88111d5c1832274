/// \file
/// RWClassicTValOrderedVector: the class library's ordered vector of values.
#pragma once

#include "RWBoundsErr.h"
#include "RWThrow.h"
#include "RWToolMessages.h"
#include "RWValueBlock.h"

#include <algorithm>
#include <cstddef>
#include <utility>

/// A sequence of values of T in insertion order, held in one block of the heap whose length is
/// the vector's capacity and which also keeps the number of entries, so that the vector is one
/// pointer wide. Appending grows the capacity geometrically, so n appends cost O(n).
/// Element access with [] is checked against the number of entries and throws RWBoundsErr,
/// access with () is not checked.
///
/// A default-constructed vector holds no storage; give a capacity to the constructor or to
/// resize() when the number of entries is known.
template <class T>
class RWClassicTValOrderedVector {
public:
    RWClassicTValOrderedVector() = default;
    /// An empty vector with room for `capacity` entries.
    explicit RWClassicTValOrderedVector(std::size_t capacity)
        : store_(capacity) {}

    /// \name Size and capacity
    /// @{

    /// The number of entries.
    std::size_t entries() const noexcept { return store_.used(); }
    /// True without entries.
    bool isEmpty() const noexcept { return entries() == 0; }
    /// The number of entries the vector holds before it grows.
    std::size_t capacity() const noexcept { return store_.length(); }

    /// Sets the capacity to `capacity`, but never below the number of entries.
    void resize(std::size_t capacity) { store_.reshape(std::max(capacity, entries())); }

    /// Removes every entry; the capacity stays.
    void clear() noexcept {
        if (capacity() != 0) {
            store_.setUsed(0);
        }
    }
    /// @}

    /// \name Element access
    /// @{

    /// The entry at `i`; throws RWBoundsErr for `i` at or beyond entries().
    T& operator[](std::size_t i) { return store_.data()[checked(i)]; }
    /// The same, const.
    T const& operator[](std::size_t i) const { return store_.data()[checked(i)]; }
    /// The entry at `i`, unchecked: `i` must be below entries().
    T& operator()(std::size_t i) noexcept { return store_.data()[i]; }
    /// The same, const.
    T const& operator()(std::size_t i) const noexcept { return store_.data()[i]; }
    /// The first entry; throws RWBoundsErr when there is none.
    T const& first() const { return (*this)[0]; }
    /// The last entry; throws RWBoundsErr when there is none.
    T const& last() const { return (*this)[isEmpty() ? 0 : entries() - 1]; }

    /// The entries, first to last, for range-based for.
    T const* begin() const noexcept { return store_.data(); }
    /// The end of the entries.
    T const* end() const noexcept { return store_.data() + entries(); }
    /// @}

    /// \name Changes
    /// @{

    /// Appends `value` at the end.
    void insert(T const& value) {
        std::size_t const count = entries();
        if (count == capacity()) {
            T copy(value); // `value` may be an entry, which growing the storage moves
            store_.reshape(std::max<std::size_t>(8, 2 * count));
            store_.data()[count] = std::move(copy);
        } else {
            store_.data()[count] = value;
        }
        store_.setUsed(count + 1);
    }
    /// The same as insert().
    void append(T const& value) { insert(value); }

    /// Removes the entry at `i`, keeping the order of the others.
    void removeAt(std::size_t i) {
        checked(i);
        std::move(store_.data() + i + 1, store_.data() + entries(), store_.data() + i);
        store_.setUsed(entries() - 1);
    }

    /// Removes every entry equal to `value`; answers how many were removed.
    std::size_t removeAll(T const& value) {
        if (isEmpty()) {
            return 0;
        }
        T const copy(value); // `value` may be an entry, which the removal overwrites
        T* const end = store_.data() + entries();
        T* const last = std::remove(store_.data(), end, copy);
        auto const removed = static_cast<std::size_t>(end - last);
        store_.setUsed(entries() - removed);
        return removed;
    }
    /// @}

    /// True when an entry equals `value`; linear in the entries.
    bool contains(T const& value) const { return std::find(begin(), end(), value) != end(); }

private:
    std::size_t checked(std::size_t i) const {
        if (i >= entries()) {
            RWThrow(RWBoundsErr(RWMessage(RWTOOL_INDEXERR(), {i, entries()})));
        }
        return i;
    }

    RWValueBlock<T> store_;
};

static_assert(sizeof(RWClassicTValOrderedVector<void*>) == sizeof(void*),
              "an ordered vector is one pointer wide");
