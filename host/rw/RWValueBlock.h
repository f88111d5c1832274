/// \file
/// RWValueBlock: the storage of the class library's vectors, one pointer wide.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

/// Owns `length()` values of T, each value-initialised when made, in one block of the heap
/// that starts with a header: the length and a count that the holder keeps there for itself
/// (an ordered vector's number of entries). No block is held for length 0, so an empty holder
/// is one null pointer and allocates nothing.
template <class T>
class RWValueBlock {
public:
    RWValueBlock() noexcept = default;
    /// A block of `length` value-initialised values, the holder's count 0.
    explicit RWValueBlock(std::size_t length)
        : head_(make(length, 0, 0, [](T* /*to*/) noexcept {})) {}
    /// A block of its own with copies of `other`'s values and count.
    RWValueBlock(RWValueBlock const& other)
        : head_(copyOf(other.head_)) {}
    /// Takes `other`'s block, leaving `other` empty.
    RWValueBlock(RWValueBlock&& other) noexcept
        : head_(std::exchange(other.head_, nullptr)) {}
    /// Takes the block of `other`, a copy or a moved-from holder, and lets go of its own.
    RWValueBlock& operator=(RWValueBlock other) noexcept {
        std::swap(head_, other.head_);
        return *this;
    }
    ~RWValueBlock() { release(head_); }

    /// The number of values; 0 without a block.
    std::size_t length() const noexcept { return head_ != nullptr ? head_->length : 0; }
    /// The holder's count; 0 without a block, and kept at most the length by reshape.
    std::size_t used() const noexcept { return head_ != nullptr ? head_->used : 0; }
    /// Sets the holder's count; only while a block is held.
    void setUsed(std::size_t used) noexcept { head_->used = used; }

    /// The first value, or null without a block.
    T* data() noexcept { return head_ != nullptr ? values(head_) : nullptr; }
    /// The same, read-only.
    T const* data() const noexcept { return head_ != nullptr ? values(head_) : nullptr; }

    /// Changes the length, keeping the first values and value-initialising new ones; a failure
    /// leaves the block as it was. The new values are made first, so that values that move
    /// without throwing are moved only once nothing can fail any more; others are copied.
    void reshape(std::size_t length) {
        if (length == this->length()) {
            return;
        }
        std::size_t const kept = std::min(length, this->length());
        T* const from = data();
        Head* const fresh = make(length, std::min(used(), length), kept, [from, kept](T* to) {
            if constexpr (std::is_nothrow_move_constructible_v<T>) {
                std::uninitialized_move_n(from, kept, to);
            } else {
                std::uninitialized_copy_n(from, kept, to); // the old values stay intact
            }
        });
        release(head_);
        head_ = fresh;
    }

private:
    struct Head {
        std::size_t length;
        std::size_t used;
    };
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static constexpr std::size_t offset = (sizeof(Head) + alignof(T) - 1) / alignof(T) * alignof(T);
    // The size of a value, which may be a pointer.
    static constexpr std::size_t valueBytes = sizeof(T); // NOLINT(bugprone-sizeof-expression)

    /// The values of a block, once they are made.
    static T* values(Head* head) noexcept {
        return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(head) + offset));
    }
    static T const* values(Head const* head) noexcept {
        return std::launder(
            reinterpret_cast<T const*>(reinterpret_cast<char const*>(head) + offset));
    }

    /// A block of `length` values, or null for length 0: the values from `kept` on are
    /// value-initialised, then `fill(to)` makes the first `kept` at `to`. A `fill` that throws
    /// has destroyed what it made; then the other values are destroyed and the storage freed.
    template <class Fill>
    static Head* make(std::size_t length, std::size_t used, std::size_t kept, Fill const& fill) {
        if (length == 0) {
            return nullptr;
        }
        if (length > (static_cast<std::size_t>(-1) - offset) / valueBytes) {
            throw std::bad_array_new_length();
        }
        void* const raw = ::operator new(offset + length * valueBytes);
        // Where the values go: no value lives there yet, so the address is not laundered.
        T* const to = reinterpret_cast<T*>(static_cast<char*>(raw) + offset);
        try {
            std::uninitialized_value_construct_n(to + kept, length - kept);
        } catch (...) {
            ::operator delete(raw);
            throw;
        }
        try {
            fill(to);
        } catch (...) {
            std::destroy_n(to + kept, length - kept);
            ::operator delete(raw);
            throw;
        }
        return ::new (raw) Head{length, used};
    }
    static Head* copyOf(Head const* head) {
        if (head == nullptr) {
            return nullptr;
        }
        T const* const from = values(head);
        std::size_t const length = head->length;
        return make(length, head->used, length,
                    [from, length](T* to) { std::uninitialized_copy_n(from, length, to); });
    }

    static void release(Head* head) noexcept {
        if (head != nullptr) {
            std::destroy_n(values(head), head->length);
            ::operator delete(head);
        }
    }

    Head* head_ = nullptr;
};

static_assert(sizeof(RWValueBlock<double>) == sizeof(void*), "a block holder is one pointer wide");
