/// \file
/// RWClassicWString: the class library's wide character string.
#pragma once

#include "RWExport.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// A string of wide characters, with conversions from and to UTF-8. The text is immutable and
/// shared between copies, so a string is one pointer and copying it copies no text; the empty
/// string holds nothing at all.
class RW_EXPORT RWClassicWString {
public:
    RWClassicWString() noexcept = default;
    /// A copy of the NUL-terminated `text`; an empty one allocates nothing.
    RWClassicWString(wchar_t const* text); // NOLINT(google-explicit-constructor)
    /// A copy of `text`; an empty one allocates nothing.
    RWClassicWString(std::wstring_view text); // NOLINT(google-explicit-constructor)
    /// Shares `other`'s text.
    RWClassicWString(RWClassicWString const& other) noexcept;
    /// Takes `other`'s text, leaving `other` empty.
    RWClassicWString(RWClassicWString&& other) noexcept
        : rep_(other.rep_) {
        other.rep_ = nullptr;
    }
    /// Shares `other`'s text and lets go of its own.
    RWClassicWString& operator=(RWClassicWString const& other) noexcept;
    /// Takes `other`'s text, leaving `other` empty, and lets go of its own.
    RWClassicWString& operator=(RWClassicWString&& other) noexcept;
    ~RWClassicWString();

    /// Decodes UTF-8; each ill-formed sequence becomes U+FFFD.
    static RWClassicWString fromUtf8(std::string_view utf8);
    /// Encodes as UTF-8; a character that is no Unicode scalar value becomes U+FFFD.
    std::string toUtf8() const;

    /// The text, NUL-terminated.
    wchar_t const* data() const noexcept { return rep_ == nullptr ? L"" : rep_->text(); }
    /// The number of characters, without the final NUL.
    std::size_t length() const noexcept { return rep_ == nullptr ? 0 : rep_->length; }
    /// True for the empty string, which holds no text.
    bool isNull() const noexcept { return rep_ == nullptr; }
    /// The text as a view, valid as long as the string holds it.
    std::wstring_view view() const noexcept { return {data(), length()}; }

    friend bool operator==(RWClassicWString const& a, RWClassicWString const& b) noexcept {
        return a.rep_ == b.rep_ || a.view() == b.view();
    }

private:
    /// The shared text: a count of the strings that hold it, its length, then the characters
    /// and a NUL in the same allocation.
    struct Rep {
        std::atomic<std::uint32_t> references;
        std::uint32_t length;

        wchar_t* text() noexcept { return reinterpret_cast<wchar_t*>(this + 1); }
        wchar_t const* text() const noexcept { return reinterpret_cast<wchar_t const*>(this + 1); }
    };

    /// A string of `length` characters, unset but for the final NUL; nothing for length 0.
    static Rep* allocate(std::size_t length);
    static void release(Rep* rep) noexcept;

    Rep* rep_ = nullptr;
};

static_assert(sizeof(RWClassicWString) == sizeof(void*), "a string is one pointer");
