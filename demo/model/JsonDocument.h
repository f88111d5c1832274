// JsonDocument: a JSON text read strictly, with the lines of its values.
#pragma once

#include "ModelError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

/// A JSON text read into a value. Reading is strict: besides the syntax of JSON (UTF-8, no
/// comments), a member name given twice in one object and nesting deeper than maxDepth are
/// errors. Every error is a ModelError that names the file and the line where it lies.
///
/// The document keeps a view of the text, which must outlive it, so that the line of any of
/// its values can be found when a later stage finds fault with that value.
class JsonDocument {
public:
    /// The deepest nesting of arrays and objects accepted.
    static constexpr std::size_t maxDepth = 32;

    /// Reads `text`; `fileName` names it in errors. Throws ModelError.
    JsonDocument(std::string_view text, std::string fileName);

    nlohmann::json const& root() const noexcept { return root_; }
    std::string const& fileName() const noexcept { return fileName_; }

    /// The line on which the value at `pointer`, a JSON pointer such as "/objects/2/kind",
    /// begins; 0 when the document holds no value there.
    std::size_t lineOf(std::string_view pointer) const;

    /// An error of the value at `pointer`, with its line.
    ModelError errorAt(std::string pointer, std::string message) const;

    /// `token` escaped for a JSON pointer ('~' as "~0", '/' as "~1").
    static std::string escapePointerToken(std::string_view token);

private:
    std::string_view text_;
    std::string fileName_;
    nlohmann::json root_;
};
