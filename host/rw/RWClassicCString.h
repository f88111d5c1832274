// RWClassicCString: the class library's narrow character string.
#pragma once

#include "RWExport.h"

#include <cstddef>
#include <string>
#include <string_view>

/// A string of narrow characters, held by value.
class RW_EXPORT RWClassicCString {
public:
    RWClassicCString() = default;
    RWClassicCString(char const* text);      // NOLINT(google-explicit-constructor)
    RWClassicCString(std::string_view text); // NOLINT(google-explicit-constructor)

    char const* data() const noexcept { return text_.c_str(); }
    std::size_t length() const noexcept { return text_.size(); }
    bool isNull() const noexcept { return text_.empty(); }
    std::string_view view() const noexcept { return text_; }

    friend bool operator==(RWClassicCString const&, RWClassicCString const&) = default;

private:
    std::string text_;
};
