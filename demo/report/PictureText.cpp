#include "PictureText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kawm::demo::picture_text {

namespace {

std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return "0";
    }
    double const unit = std::pow(10.0, decimals);
    double const rounded = std::round(value * unit) / unit;
    std::array<char, 64> buffer{};
    auto const [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded == 0 ? 0.0 : rounded,
                      std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return "0";
    }
    std::string text(buffer.data(), end);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

// The length of the well-formed UTF-8 sequence that `text` begins with; 0 for none.
std::size_t utf8Length(std::string_view text) {
    auto const byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(0);
    std::size_t const length = lead < 0x80   ? 1
                               : lead < 0xc2 ? 0
                               : lead < 0xe0 ? 2
                               : lead < 0xf0 ? 3
                               : lead < 0xf5 ? 4
                                             : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0U) != 0x80U) {
            return 0;
        }
    }
    // No overlong forms, surrogates or code points beyond U+10FFFF.
    bool const bad = (lead == 0xe0 && byte(1) < 0xa0) || (lead == 0xed && byte(1) >= 0xa0) ||
                     (lead == 0xf0 && byte(1) < 0x90) || (lead == 0xf4 && byte(1) >= 0x90);
    return bad ? 0 : length;
}

// The code point of a well-formed UTF-8 sequence.
char32_t decode(std::string_view sequence) {
    auto const lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead;
    }
    char32_t c = lead & (0x7fU >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        c = (c << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3fU);
    }
    return c;
}

} // namespace

std::string pixels(double value) {
    return fixed(value, 1);
}

std::string coordinate(double value) {
    return fixed(value, 3);
}

std::string xml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t const length = utf8Length(text.substr(i));
        char32_t const c = length == 0 ? 0 : decode(text.substr(i, length));
        bool const allowed = c == '\t' || c == '\n' || (c >= 0x20 && c <= 0xd7ff) ||
                             (c >= 0xe000 && c <= 0xfffd) || c >= 0x10000;
        if (!allowed) {
            out += "\xEF\xBF\xBD";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            out += text.substr(i, length);
        }
        i += std::max<std::size_t>(length, 1);
    }
    return out;
}

std::string dot(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char const c : text) {
        count += (static_cast<unsigned char>(c) & 0xc0U) != 0x80U ? 1 : 0;
    }
    return count;
}

std::string describe(Scene::Object const& obj) {
    std::string text = obj.key + " (";
    if (!obj.name.empty() && obj.name != Scene::leaf(obj.key)) {
        text += obj.name + ", ";
    }
    text += Scene::kindName(obj.kind);
    if (obj.subComponent) {
        text += ", sub-component";
    }
    if (obj.superComponent) {
        text += ", super-component";
    }
    text += ") at (" + coordinate(obj.location[0][3]) + ", " + coordinate(obj.location[1][3]) +
            ", " + coordinate(obj.location[2][3]) + ')';
    return text;
}

} // namespace kawm::demo::picture_text
