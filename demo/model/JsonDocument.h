/// \file
/// JsonDocument: a JSON text read strictly, with the lines of its values.
#pragma once

#include "ModelError.h"

#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kawm::demo {

/// A JSON text read into a value. Reading is strict: besides the syntax of JSON (UTF-8, no
/// comments), a member name given twice in one object, nesting deeper than maxDepth and a NUL
/// byte anywhere are errors. Every error is a ModelError that names the file and the line where
/// it lies.
///
/// The text is read by a fast parser that tells only whether it is valid; where it is not, a
/// second, slower reading of the text finds the first fault, its line and its column, and says
/// what it is. Lines are worked out only for errors: lineOf reads the text again. A member given
/// twice is looked for only when the reader of the value finds one or fails (errorAt), since a
/// reader that takes every member of every object, once each, finds it anyway.
///
/// The document keeps a view of the text, which must outlive it. It owns the parsed value: the
/// fast parser's tape and strings, without the parser's other buffers, which go as soon as the
/// text is read.
class JsonDocument {
public:
    /// The deepest nesting of arrays and objects accepted.
    static constexpr std::size_t maxDepth = 32;
    /// The longest text read; a longer one is refused as too large.
    static constexpr std::size_t maxSize = simdjson::SIMDJSON_MAXSIZE_BYTES;
    /// The bytes a text may be read beyond its end when it is given as padded.
    static constexpr std::size_t padding = simdjson::SIMDJSON_PADDING;

    /// Reads `text`; `fileName` names it in errors. When `padded`, `padding` bytes beyond the
    /// text's end may be read (their values do not matter); else the text is copied first.
    /// Throws ModelError.
    JsonDocument(std::string_view text, bool padded, std::string fileName);
    JsonDocument(JsonDocument const&) = delete;
    JsonDocument& operator=(JsonDocument const&) = delete;
    ~JsonDocument();

    simdjson::dom::element root() const noexcept { return root_; }
    std::string const& fileName() const noexcept { return fileName_; }

    /// The line on which the value at `pointer`, a JSON pointer such as "/objects/2/kind",
    /// begins; 0 when the document holds no value there.
    std::size_t lineOf(std::string_view pointer) const;

    /// An error of the value at `pointer`, with its line; but when the document gives a member
    /// twice, which comes before any fault of its values, throws that.
    ModelError errorAt(std::string pointer, std::string message) const;
    /// Throws the error of the first member given twice, which the caller has found in some
    /// object.
    [[noreturn]] void failRepeatedMember() const;

    /// `token` escaped for a JSON pointer ('~' as "~0", '/' as "~1").
    static std::string escapePointerToken(std::string_view token);

    /// "an array", "an object", "a string", "a number", "a boolean" or "null": the type of
    /// `value` as an error names what it found.
    static char const* typeName(simdjson::dom::element value) noexcept;
    /// Whether `value` is a number, integer or not.
    static bool isNumber(simdjson::dom::element value) noexcept;

private:
    [[noreturn]] void failReading(char const* fastParserMessage) const;

    std::string_view text_;
    std::string fileName_;
    std::unique_ptr<simdjson::dom::document> document_;
    simdjson::dom::element root_;
};

} // namespace kawm::demo
