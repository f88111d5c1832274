/// \file
/// JsonWriter: JSON text written to a stream as it is produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kawm::demo {

/// Writes JSON values to a stream, token by token, holding nothing but a buffer of bounded size
/// and one flag per open array or object: a document of any size costs the same memory. The
/// writer borrows the stream, which must outlive it; what it buffers reaches the stream when the
/// buffer is full, at flush and at the writer's end.
///
/// The text is laid out `indented` (two blanks a level, one member or element a line, a blank
/// after each member's colon) or on one `line` without blanks, and empty arrays and objects are
/// written [] and {} either way. Strings are written as UTF-8, with '"', '\\' and the control
/// characters escaped (\b, \f, \n, \r, \t, else \u00XX) and each byte that is no UTF-8 replaced
/// by U+FFFD. Integers are written in decimal; floating-point numbers in the fewest digits that
/// read back as the same number, with a decimal point (1.0) and, below 1e-4 or from 1e15 on, an
/// exponent of at least two digits (6.5e-05); infinities and NaN as null.
///
/// The caller writes a well-formed document: a key before each member's value, and every array
/// and object closed. A misuse throws std::logic_error.
class JsonWriter {
public:
    enum class Layout { indented, line };

    JsonWriter(std::ostream& out, Layout layout);
    JsonWriter(JsonWriter const&) = delete;
    JsonWriter& operator=(JsonWriter const&) = delete;
    /// Hands what is buffered to the stream.
    ~JsonWriter();

    /// \name Containers
    /// @{
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    /// The name of the next member of the innermost object.
    JsonWriter& key(std::string_view name);
    /// @}

    /// \name Values
    /// @{
    JsonWriter& string(std::string_view text);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    JsonWriter& number(double value);
    template <class Integer>
    requires std::is_integral_v<Integer> &&
        (!std::is_same_v<Integer, bool>)JsonWriter& number(Integer value) {
        if constexpr (std::is_signed_v<Integer>) {
            return signedNumber(static_cast<std::int64_t>(value));
        } else {
            return unsignedNumber(static_cast<std::uint64_t>(value));
        }
    }
    /// A string, or null for a null `text`.
    JsonWriter& stringOrNull(char const* text);
    /// @}

    /// Ends the document, which is complete, with a line break. The writer may begin the next
    /// document: one a line, JSON Lines, in the `line` layout.
    void endDocument();
    /// Hands what is buffered to the stream, and flushes the stream.
    void flush();

private:
    struct Level {
        bool isObject;
        bool empty;
    };

    JsonWriter& signedNumber(std::int64_t value);
    JsonWriter& unsignedNumber(std::uint64_t value);
    /// What comes before a value: the separator and the line break within an array, nothing
    /// after a key.
    void beforeValue();
    void open(char bracket, bool isObject);
    void close(char bracket, bool isObject);
    void newLine(std::size_t depth);
    void quoted(std::string_view text);
    /// Room for `bytes` more bytes, at most bufferSize, in the buffer: what it holds goes to the
    /// stream first when it has less.
    char* room(std::size_t bytes) {
        if (used_ + bytes > bufferSize) {
            spill();
        }
        return buffer_.get() + used_;
    }
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    /// `text` of any length.
    void put(std::string_view text) {
        if (used_ + text.size() > bufferSize) {
            putPieces(text);
            return;
        }
        std::memcpy(buffer_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }
    /// `text`, in pieces of the buffer's room.
    void putPieces(std::string_view text);
    /// Hands what the buffer holds to the stream.
    void spill();

    /// The buffer's size; it goes to the stream whenever a token finds too little room in it.
    static constexpr std::size_t bufferSize = std::size_t{1} << 16U;
    /// The most that one number asks room for.
    static constexpr std::size_t tokenRoom = 256;

    std::ostream& out_;
    Layout layout_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

} // namespace kawm::demo
