/// \file
/// model_name: the display names of a model's database, domains and objects, checked or made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// A name is 1 to maxBytes bytes of UTF-8 text without a control character: neither C0, DEL nor
/// C1 (utf8::isControl), so that a name shown on a terminal or in a picture is shown as written
/// and moves nothing. A model file of the project's own must give such names (isLegal); a reader
/// of another format, whose files name things with any text, makes its names with make.
namespace kawm::demo::model_name {

/// The longest name, in bytes.
inline constexpr std::size_t maxBytes = 200;

/// Whether `text` is a name.
[[nodiscard]] bool isLegal(std::string_view text) noexcept;

/// The name that stands for `text`: each line break or tab (U+0009 to U+000D, U+0085) as a
/// space, each other control character and each byte that starts no UTF-8 character as U+FFFD,
/// spaces at either end left out, cut after the last whole character within maxBytes. Empty
/// when nothing is left: the thing is then unnamed, and shown by its key's last segment.
[[nodiscard]] std::string make(std::string_view text);

} // namespace kawm::demo::model_name
