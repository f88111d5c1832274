// ModelError: what is wrong with a model file, and where.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

/// One error of a model file: the file's display name, where in it (a line, 0 when unknown; a
/// column, 0 when unknown; the JSON pointer of the value at fault, empty when the error concerns
/// no value, such as a file that cannot be read or a text that is no JSON) and what is wrong.
/// what() gives the one line that the demo prints, in the form
///
///     FILE:LINE:COLUMN: MESSAGE          a syntax error
///     FILE:LINE: at POINTER: MESSAGE     a value at fault
///     FILE: MESSAGE                      the file as a whole
class ModelError : public std::runtime_error {
public:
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

private:
    std::string file_;
    std::size_t line_;
    std::size_t column_;
    std::string pointer_;
    std::string message_;
};
