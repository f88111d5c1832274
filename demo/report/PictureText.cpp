#include "PictureText.h"

#include "Utf8.h"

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

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

// Whether XML 1.0 carries the character `c`: tab, line breaks and what is neither a control of
// C0, a surrogate nor U+FFFE or U+FFFF; false for a byte that starts no character.
bool carried(utf8::Character c) noexcept {
    return c.length > 0 && (c.code == '\t' || c.code == '\n' || c.code == '\r' ||
                            (c.code >= 0x20 && c.code <= 0xd7ff) ||
                            (c.code >= 0xe000 && c.code <= 0xfffd) || c.code >= 0x10000);
}

// `text` inside a quoted DOT string whose backslashes Graphviz reads as escapes, each
// backslash written as `backslash`.
std::string dotString(std::string_view text, std::string_view backslash) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        utf8::Character const c = utf8::first(text);
        if (c.code == '\n') {
            out += "\\n";
        } else if (!carried(c) || utf8::isControl(c.code)) {
            out += replacement;
        } else if (c.code == '"') {
            out += "\\\"";
        } else if (c.code == '\\') {
            out += backslash;
        } else if (c.code == '&') {
            out += "&amp;"; // Graphviz reads character references in every string
        } else {
            out += text.substr(0, c.length);
        }
        text.remove_prefix(std::max<std::size_t>(c.length, 1));
    }
    return out;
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
    while (!text.empty()) {
        utf8::Character const c = utf8::first(text);
        if (!carried(c)) {
            out += replacement;
        } else if (c.code == '&') {
            out += "&amp;";
        } else if (c.code == '<') {
            out += "&lt;";
        } else if (c.code == '>') {
            out += "&gt;";
        } else if (c.code == '"') {
            out += "&quot;";
        } else {
            out += text.substr(0, c.length);
        }
        text.remove_prefix(std::max<std::size_t>(c.length, 1));
    }
    return out;
}

std::string dot(std::string_view text) {
    return dotString(text, "\\\\");
}

std::string dotTooltip(std::string_view text) {
    return dotString(text, "\\\\\\\\");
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
