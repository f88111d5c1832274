#include "ModelError.h"

#include <array>

namespace kawm::demo {
namespace {

constexpr std::array<char, 16> hexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

void appendHex(std::string& out, unsigned char byte) {
    out += "\\x";
    out += hexDigits[byte >> 4U];
    out += hexDigits[byte & 0xfU];
}

// The length of the printable UTF-8 character that `text` begins with; 0 when it begins with a
// control character or a byte that starts no well-formed character.
std::size_t printableLength(std::string_view text) noexcept {
    auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const first = byte(0);
    if (first < 0x80) {
        return first >= 0x20 && first != 0x7f ? 1 : 0;
    }
    std::size_t length = 0;
    char32_t code = 0;
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        code = first & 0x1fU;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        code = first & 0x0fU;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        code = first & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0U) != 0x80) {
            return 0;
        }
        code = (code << 6U) | (byte(i) & 0x3fU);
    }
    bool const shortest =
        (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000) || length == 2;
    bool const scalar = code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    // U+0080 to U+009F are the C1 controls, which some terminals obey.
    return shortest && scalar && code >= 0xa0 ? length : 0;
}

std::string render(std::string const& file, std::size_t line, std::size_t column,
                   std::string const& pointer, std::string const& message) {
    std::string text = ModelError::printable(file, ModelError::maxFileLength);
    if (line > 0) {
        text += ':' + std::to_string(line);
        if (column > 0) {
            text += ':' + std::to_string(column);
        }
    }
    text += ": ";
    if (!pointer.empty()) {
        text += "at " + ModelError::printable(pointer, ModelError::maxPointerLength) + ": ";
    }
    return text + ModelError::printable(message, ModelError::maxMessageLength);
}

} // namespace

static_assert(ModelError::maxFileLength + ModelError::maxPointerLength +
                  ModelError::maxMessageLength + 2 * 21 + 8 <=
              ModelError::maxLineLength);

ModelError::ModelError(std::string file, std::size_t line, std::size_t column, std::string pointer,
                       std::string message)
    : std::runtime_error(render(file, line, column, pointer, message))
    , file_(std::move(file))
    , line_(line)
    , column_(column)
    , pointer_(std::move(pointer))
    , message_(std::move(message)) {}

std::string ModelError::quote(std::string_view text, std::size_t limit) {
    std::string quoted = "\"";
    for (char const c : text.substr(0, limit)) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            quoted += c;
        } else {
            appendHex(quoted, byte);
        }
    }
    if (text.size() > limit) {
        quoted += "...";
    }
    return quoted + '"';
}

std::string ModelError::printable(std::string_view text, std::size_t limit) {
    constexpr std::string_view ellipsis = "...";
    std::string out;
    std::size_t cut = 0; // the longest whole prefix of `out` that leaves room for the ellipsis
    while (!text.empty() && out.size() <= limit) {
        if (out.size() + ellipsis.size() <= limit) {
            cut = out.size();
        }
        std::size_t const length = printableLength(text);
        if (length > 0) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            appendHex(out, static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
        }
    }
    if (text.empty() && out.size() <= limit) {
        return out;
    }
    out.resize(cut);
    return out + std::string(ellipsis);
}

} // namespace kawm::demo
