/// \file
/// dot_graph: a model's structure as a Graphviz graph, written as the module answers.
#pragma once

#include <iosfwd>

class KaObj;

namespace kawm::demo {

class Model;

/// Writes a model's structure in the DOT language, as the module answers it: the domains as
/// nested clusters holding their objects, each object a node shaped by its kind (components
/// filled, sub-components with a double outline), and its links as edges towards the object
/// linked to: attachments solid and labelled with their type, scopes dashed, logical-collection
/// membership dotted. With a focus, it, its attachment ancestors and its descendants are drawn
/// in red. Every identifier is quoted and escaped; the same model gives the same bytes.
///
/// The graph is written object by object as the module answers, holding one object's answers at
/// a time, the domains' cluster numbers and the focus's family. An edge's attachment type is the
/// type under which the parent lists the child among its children by type: the child's world
/// object's attachment type, when it is one of the four.
namespace dot_graph {

void write(std::ostream& out, Model& model, KaObj const* focus);

} // namespace dot_graph
} // namespace kawm::demo
