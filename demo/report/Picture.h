/// \file
/// picture: kawm-demo's pictures of a model, drawn from what the module answers.
#pragma once

#include <iosfwd>
#include <string_view>

class KaObj;

namespace kawm::demo {

class Model;

} // namespace kawm::demo

/// The pictures that kawm-demo draws of a model: "svg", a plan and an elevation (svg_picture),
/// and "dot", the structure for Graphviz (dot_graph). Both show the model as the module answers
/// after the re-creation that the model's report choices name, which is made first.
namespace kawm::demo::picture {

/// True for "svg" and "dot".
[[nodiscard]] bool isFormat(std::string_view format);

/// Writes the picture of `model` in `format` to `out`, about `focus` when it is not null.
/// Changes the model by the re-creation it names.
void draw(std::ostream& out, Model& model, std::string_view format, KaObj const* focus);

} // namespace kawm::demo::picture
