#include "ModelError.h"

#include "Utf8.h"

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
// control character or a byte that starts no character.
std::size_t printableLength(std::string_view text) noexcept {
    utf8::Character const c = utf8::first(text);
    return utf8::isControl(c.code) ? 0 : c.length;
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
