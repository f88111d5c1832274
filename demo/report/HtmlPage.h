/// \file
/// html_page: a model as one interactive HTML page that carries the module's answers.
#pragma once

#include "JsonReport.h"
#include "ProgressSink.h"

#include <iosfwd>

class KaObj;

namespace kawm::demo {

class Model;

} // namespace kawm::demo

/// Writes one self-contained HTML page of a model: its style sheet and its script are inline,
/// and its content security policy lets nothing else load or run, so that it works offline from
/// a file. The page draws the plan and the elevation as svg_picture does, with pan and zoom, a
/// search, the structure as a tree and the module's answers for the object selected
/// (docs/html-page.md).
///
/// The page carries what the module answers as one JSON document in the report's format, in a
/// script element of type application/json: the members that begin every report
/// (json_report::opening), "focus" (the key of `focus`, or null), "recreation" (as the full report
/// gives it), then tables, each {"columns", "rows"}, of the domains, the instance managers and the
/// model objects, and "kinds", the world-object kinds that the rows refer to. A row refers to an
/// object, a domain or a kind by its index in their table. An object's row holds what its aspect
/// answers of it alone: its kind, flags, frame, absolute and relative placement in standard form
/// (position, then rotation axis and angle, six decimals as in every report), attachment parent
/// and children, the type under which the parent lists it, scope, entities (as EntityIndex lists
/// them), logical collections and, for an imported file, its source; its descendants are its
/// children's, transitively, and are not repeated. So each object costs one row of a few hundred
/// bytes at most, and the page costs time linear in the model.
///
/// In the document '<', '>' and '&' are written as \\u escapes, so that no text ends the element
/// or starts markup; bytes that are no UTF-8 are written as U+FFFD (JsonWriter). The page is
/// written as the answers are asked, row by row. As the pictures do, it shows the model after the
/// re-creation that the model's report choices name, which is made first; `progress` is told of the
/// rows as the stage "reporting".
namespace kawm::demo::html_page {

/// Writes the page of `model` to `out`, with `focus`, when it is not null, selected when the page
/// opens. Changes the model by the re-creation it names. The stream's state tells whether all of
/// it was written.
void write(std::ostream& out, Model& model, json_report::Program const& program, KaObj const* focus,
           ProgressSink& progress = ProgressSink::none());

} // namespace kawm::demo::html_page
