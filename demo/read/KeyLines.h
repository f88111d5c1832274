/// \file
/// KeyLines: the database keys of a text, one a line, read in bounded memory.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace kawm::demo {

/// Reads database keys from a stream, one a line, as kawm-demo --objects takes them: a byte
/// order mark that begins the stream is dropped, as is a carriage return that ends a line, and
/// lines that hold only blanks are passed over. A line is never held longer than any key can be
/// (maxLength): reading stops at the first byte beyond, so that a stream without line breaks
/// (/dev/zero) costs no more memory than a key. The stream outlives the reader.
class KeyLines {
public:
    /// The longest line read, without its line break: the longest key.
    static constexpr std::size_t maxLength = 16 * 65 - 1;

    explicit KeyLines(std::istream& in) noexcept
        : in_(in) {}

    /// The next key into `key`; false at the end of the stream, at a line longer than
    /// maxLength (tooLong) and on a failed read (the stream's bad()).
    [[nodiscard]] bool next(std::string& key);

    /// Whether reading stopped at a line too long.
    [[nodiscard]] bool tooLong() const noexcept { return tooLong_; }
    /// The number of the line read last, from 1.
    [[nodiscard]] std::size_t line() const noexcept { return line_; }
    /// Whether the stream has more bytes at hand, so that reading on will not wait.
    [[nodiscard]] bool buffered() const;

private:
    // Reads one line into `key`; false at the end of the stream or beyond maxLength.
    bool readLine(std::string& key);

    std::istream& in_;
    std::size_t line_ = 0;
    bool tooLong_ = false;
};

} // namespace kawm::demo
