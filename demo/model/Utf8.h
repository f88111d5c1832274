/// \file
/// utf8: the characters of UTF-8 text, one at a time.
#pragma once

#include <cstddef>
#include <string_view>

/// The one reading of UTF-8 that the demo's checks and escapes share: a character is a
/// well-formed sequence in its shortest form, of a scalar value (no surrogate, nothing beyond
/// U+10FFFF); any other byte starts no character.
namespace kawm::demo::utf8 {

/// The first character of some text: its code point and its length in bytes, 0 when the text
/// is empty or begins with a byte that starts no character.
struct Character {
    char32_t code = 0;
    std::size_t length = 0;
};

/// The character that `text` begins with.
[[nodiscard]] constexpr Character first(std::string_view text) noexcept {
    if (text.empty()) {
        return {};
    }
    auto const byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(0);
    if (lead < 0x80) {
        return Character{lead, 1};
    }
    std::size_t const length = lead < 0xc2   ? 0
                               : lead < 0xe0 ? 2
                               : lead < 0xf0 ? 3
                               : lead < 0xf5 ? 4
                                             : 0;
    if (length == 0 || length > text.size()) {
        return {};
    }
    char32_t code = lead & (0x7fU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0U) != 0x80U) {
            return {};
        }
        code = (code << 6U) | (byte(i) & 0x3fU);
    }
    bool const shortest =
        length == 2 || (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
    bool const scalar = code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    return shortest && scalar ? Character{code, length} : Character{};
}

/// Whether `code` is a control character: C0 (U+0000 to U+001F), DEL (U+007F) or C1 (U+0080
/// to U+009F, which terminals obey as they do C0: U+009B begins an escape sequence).
[[nodiscard]] constexpr bool isControl(char32_t code) noexcept {
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

} // namespace kawm::demo::utf8
