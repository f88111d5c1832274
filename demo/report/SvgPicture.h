/// \file
/// svg_picture: a scene drawn as a plan and an elevation, one SVG 1.1 document.
#pragma once

#include "Scene.h"

#include <cstddef>
#include <string>

/// Draws a scene as one self-contained SVG 1.1 document: a plan (x–y, looking down) and an
/// elevation (x–z, looking along +y) at one scale, with coordinate grids, a scale bar and a
/// legend. Each placed object stands at its absolute position, its glyph telling its kind and
/// three short lines its local x, y and z axes; attachments run from child to parent, styled by
/// type; the entities of each scope lie in a light rounded rectangle; labels (the key's last
/// segment) are left out where they would overlap. The full key is each object's `<title>`.
/// With a focus, it, its attachment ancestors and its descendants are highlighted and the rest
/// dimmed; an object that a re-creation moved shows where it lay before. Beyond `detailLimit`
/// objects, every object is a dot of its kind's colour, without axes, labels, attachments or
/// scopes, so that the size stays a few dozen bytes per object. The same scene gives the same
/// bytes.
namespace kawm::demo::svg_picture {

/// The most objects drawn in full.
inline constexpr std::size_t detailLimit = 3000;

/// The document. A moved object's former place is drawn as a ghost, with a line to where it
/// lies now.
[[nodiscard]] std::string draw(Scene const& scene);

} // namespace kawm::demo::svg_picture
