/// \file
/// picture_text: numbers and text as the pictures of a scene write them.
#pragma once

#include "Scene.h"

#include <cstddef>
#include <string>
#include <string_view>

/// The formatting that the SVG and DOT pictures share. Numbers are finite, rounded, without
/// trailing zeros and never "-0", so that the same scene gives the same bytes everywhere.
namespace kawm::demo::picture_text {

/// A page coordinate: one decimal.
[[nodiscard]] std::string pixels(double value);
/// A model coordinate: at most three decimals.
[[nodiscard]] std::string coordinate(double value);
/// `text` as XML character data or attribute value: markup characters as references;
/// characters that XML 1.0 does not allow, and bytes that are no UTF-8, as U+FFFD.
[[nodiscard]] std::string xml(std::string_view text);
/// `text` as the label of a quoted DOT string, so that Graphviz shows it as it is and its SVG
/// carries it: quotes and backslashes escaped (Graphviz reads "\N", "\l" and the like in a
/// label), '&' as "&amp;" (it decodes character references), line breaks as "\n"; other control
/// characters, characters that XML 1.0 does not allow and bytes that are no UTF-8 as U+FFFD.
[[nodiscard]] std::string dot(std::string_view text);
/// The same for a tooltip, whose escapes Graphviz reads twice: each backslash as four.
[[nodiscard]] std::string dotTooltip(std::string_view text);
/// The number of characters of UTF-8 text.
[[nodiscard]] std::size_t characters(std::string_view text);
/// One line about an object: its key, name, kind and component roles, and its position.
[[nodiscard]] std::string describe(Scene::Object const& obj);

} // namespace kawm::demo::picture_text
