/// \file
/// dot_graph: a scene's structure as a Graphviz graph.
#pragma once

#include "Scene.h"

#include <string>

/// Writes a scene's structure in the DOT language: the domains as nested clusters holding
/// their objects, each object a node shaped by its kind (components filled, sub-components
/// with a double outline), and its links as edges towards the object linked to: attachments
/// solid and labelled with their type, scopes dashed, logical-collection membership dotted.
/// With a focus, it, its attachment ancestors and its descendants are drawn in red. Every
/// identifier is quoted and escaped; the same scene gives the same bytes.
namespace kawm::demo::dot_graph {

[[nodiscard]] std::string draw(Scene const& scene);

} // namespace kawm::demo::dot_graph
