/// \file
/// UXAutoPtr: the tools library's owning pointer with an ownership flag.
#pragma once

#include <utility>

/// A pointer and a flag that says whether it owns the pointee. When it owns one, it deletes it
/// on destruction and before taking another; release() gives up ownership but keeps the
/// pointer. Ownership passes by moving: the source is released, so it deletes nothing when it
/// ends. An UXAutoPtr can hold a pointer it does not own, for an object whose owner is
/// elsewhere.
template <class T>
class UXAutoPtr {
public:
    UXAutoPtr() noexcept = default;
    /// Holds `pointer`, which it deletes at the end when `owns`.
    explicit UXAutoPtr(T* pointer, bool owns = true) noexcept
        : ptr_(pointer)
        , owns_(owns) {}

    /// Takes `other`'s pointer and flag and releases `other`.
    UXAutoPtr(UXAutoPtr&& other) noexcept
        : ptr_(other.ptr_)
        , owns_(other.owns_) {
        other.release();
    }
    /// The same from an UXAutoPtr of a class derived from T.
    template <class U>
    UXAutoPtr(UXAutoPtr<U>&& other) noexcept // NOLINT(google-explicit-constructor)
        : ptr_(other.get())
        , owns_(other.owns()) {
        other.release();
    }

    /// Deletes the pointee if it owns one, then takes `other`'s pointer and flag and releases
    /// `other`. When both hold the same object nothing is deleted, and this pointer owns it if
    /// either did.
    UXAutoPtr& operator=(UXAutoPtr&& other) noexcept {
        if (this == &other) {
            return *this;
        }
        if (ptr_ == other.ptr_) {
            owns_ = owns_ || other.owns_;
        } else {
            if (owns_) {
                delete ptr_;
            }
            ptr_ = other.ptr_;
            owns_ = other.owns_;
        }
        other.release();
        return *this;
    }

    UXAutoPtr(UXAutoPtr const&) = delete;
    UXAutoPtr& operator=(UXAutoPtr const&) = delete;

    ~UXAutoPtr() {
        if (owns_) {
            delete ptr_;
        }
    }

    /// The pointer, owned or not; null when none is held.
    T* get() const noexcept { return ptr_; }
    /// The pointee's members; a pointer must be held.
    T* operator->() const noexcept { return ptr_; }
    /// The pointee; a pointer must be held.
    T& operator*() const noexcept { return *ptr_; }
    /// True when the pointee is deleted with this pointer.
    bool owns() const noexcept { return owns_; }

    /// Returns the pointer and gives up ownership; the pointer stays held.
    T* release() noexcept {
        owns_ = false;
        return ptr_;
    }

private:
    T* ptr_ = nullptr;
    bool owns_ = false;
};
