/// \file
/// RWClassicCString: the class library's narrow character string.
#pragma once

#include "RWExport.h"

#include <cstddef>
#include <string>
#include <string_view>

/// A string of narrow characters, held by value.
class RW_EXPORT RWClassicCString {
public:
    RWClassicCString() = default;
    /// A copy of the NUL-terminated `text`.
    RWClassicCString(char const* text); // NOLINT(google-explicit-constructor)
    /// A copy of `text`.
    RWClassicCString(std::string_view text); // NOLINT(google-explicit-constructor)

    /// The text, NUL-terminated; valid until the string changes or ends.
    char const* data() const noexcept { return text_.c_str(); }
    /// The number of characters, without the final NUL.
    std::size_t length() const noexcept { return text_.size(); }
    /// True for the empty string, the library's null string.
    bool isNull() const noexcept { return text_.empty(); }
    /// The text as a view, valid as long as data().
    std::string_view view() const noexcept { return text_; }

    friend bool operator==(RWClassicCString const&, RWClassicCString const&) = default;

private:
    std::string text_;
};
