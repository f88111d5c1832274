// RWClassicWString: the class library's wide character string.
#pragma once

#include "RWExport.h"

#include <cstddef>
#include <string>
#include <string_view>

/// A string of wide characters, held by value, with conversions from and to UTF-8.
class RW_EXPORT RWClassicWString {
public:
    RWClassicWString() = default;
    RWClassicWString(wchar_t const* text);    // NOLINT(google-explicit-constructor)
    RWClassicWString(std::wstring_view text); // NOLINT(google-explicit-constructor)

    /// Decodes UTF-8; each ill-formed sequence becomes U+FFFD.
    static RWClassicWString fromUtf8(std::string_view utf8);
    /// Encodes as UTF-8; a character that is no Unicode scalar value becomes U+FFFD.
    std::string toUtf8() const;

    wchar_t const* data() const noexcept { return text_.c_str(); }
    std::size_t length() const noexcept { return text_.size(); }
    bool isNull() const noexcept { return text_.empty(); }
    std::wstring_view view() const noexcept { return text_; }

    friend bool operator==(RWClassicWString const&, RWClassicWString const&) = default;

private:
    std::wstring text_;
};
