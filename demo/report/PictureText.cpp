#include "PictureText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kawm::demo {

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

} // namespace

std::string PictureText::pixels(double value) {
    return fixed(value, 1);
}

std::string PictureText::coordinate(double value) {
    return fixed(value, 3);
}

std::string PictureText::xml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                out += "\xEF\xBF\xBD";
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string PictureText::dot(std::string_view text) {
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

std::size_t PictureText::characters(std::string_view text) {
    std::size_t count = 0;
    for (char const c : text) {
        count += (static_cast<unsigned char>(c) & 0xc0U) != 0x80U ? 1 : 0;
    }
    return count;
}

std::string PictureText::describe(Scene::Object const& obj) {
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

} // namespace kawm::demo
