#include "ModelError.h"

#include <array>

namespace {

std::string render(std::string const& file, std::size_t line, std::size_t column,
                   std::string const& pointer, std::string const& message) {
    std::string text = file;
    if (line > 0) {
        text += ':' + std::to_string(line);
        if (column > 0) {
            text += ':' + std::to_string(column);
        }
    }
    text += ": ";
    if (!pointer.empty()) {
        text += "at " + pointer + ": ";
    }
    return text + message;
}

} // namespace

ModelError::ModelError(std::string file, std::size_t line, std::size_t column, std::string pointer,
                       std::string message)
    : std::runtime_error(render(file, line, column, pointer, message))
    , file_(std::move(file))
    , line_(line)
    , column_(column)
    , pointer_(std::move(pointer))
    , message_(std::move(message)) {}

std::string ModelError::quote(std::string_view text, std::size_t limit) {
    static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string quoted = "\"";
    for (char const c : text.substr(0, limit)) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            quoted += c;
        } else {
            quoted += "\\x";
            quoted += hex[byte >> 4U];
            quoted += hex[byte & 0xfU];
        }
    }
    if (text.size() > limit) {
        quoted += "...";
    }
    return quoted + '"';
}
