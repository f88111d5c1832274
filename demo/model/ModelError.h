/// \file
/// ModelError: what is wrong with a model file, and where.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kawm::demo {

/// One error of a model file: the file's display name, where in it (a line, 0 when unknown; a
/// column, 0 when unknown; the JSON pointer of the value at fault, empty when the error concerns
/// no value, such as a file that cannot be read or a text that is no JSON) and what is wrong.
/// what() gives the one line that the demo prints, in the form
///
///     FILE:LINE:COLUMN: MESSAGE          a syntax error
///     FILE:LINE: at POINTER: MESSAGE     a value at fault
///     FILE: MESSAGE                      the file as a whole
///
/// The line is printable and bounded whatever the parts hold: in the file's name, the pointer
/// and the message each control character and each byte that is no UTF-8 is written as \xNN, and
/// each part longer than its share is cut short with "...".
class ModelError : public std::runtime_error {
public:
    /// The most bytes of what() for the file's name, the pointer and the message.
    static constexpr std::size_t maxFileLength = 200;
    static constexpr std::size_t maxPointerLength = 200;
    static constexpr std::size_t maxMessageLength = 500;
    /// The longest what() there is.
    static constexpr std::size_t maxLineLength = 1024;

    ModelError(std::string file, std::size_t line, std::size_t column, std::string pointer,
               std::string message);

    std::string const& file() const noexcept { return file_; }
    std::size_t line() const noexcept { return line_; }
    std::size_t column() const noexcept { return column_; }
    std::string const& pointer() const noexcept { return pointer_; }
    std::string const& message() const noexcept { return message_; }

    /// `text` fit to stand in a message: at most `limit` bytes of it, each byte that is not
    /// printable ASCII written as \xNN, in double quotes.
    static std::string quote(std::string_view text, std::size_t limit = 64);

    /// `text` as it may stand in one line on a terminal: valid UTF-8 of printable characters
    /// as it is, every other byte as \xNN; cut short with "..." so that the
    /// answer holds at most `limit` bytes (`limit` at least 8).
    static std::string printable(std::string_view text, std::size_t limit);

private:
    std::string file_;
    std::size_t line_;
    std::size_t column_;
    std::string pointer_;
    std::string message_;
};

} // namespace kawm::demo
