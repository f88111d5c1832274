/// \file
/// object_lines: the answers for many objects of one model, a key a line in, a JSON line out.
#pragma once

#include "ModuleReport.h"
#include "ProgressSink.h"

#include <cstddef>
#include <iosfwd>

namespace kawm::demo {

class KeyLines;
class Model;

} // namespace kawm::demo

/// Reads database keys (KeyLines) and writes for each one line of JSON (JSON Lines) in the same
/// order: `header`'s members, then module_report::object's answer for the object, or, for a key
/// that names no model object, "database", "key" (the line as read) and "error". The answers
/// are flushed whenever the keys have nothing more buffered, so that a script can ask one key at
/// a time through a pipe.
namespace kawm::demo::object_lines {

using Json = module_report::Json;

struct Count {
    std::size_t keys;    ///< answered
    std::size_t unknown; ///< of them, naming no model object
};

/// Answers every key of `keys` on `out`, telling `progress` of each as the stage
/// "answering". Stops where `keys` stop, or early when `out` fails.
[[nodiscard]] Count answer(KeyLines& keys, Model& model, Json const& header, std::ostream& out,
                           ProgressSink& progress);

/// The document that answers for the object under `key`, or null when it names none: the
/// line `answer` writes, and what kawm-demo --object prints.
[[nodiscard]] Json document(Model& model, Json const& header, std::string_view key);

} // namespace kawm::demo::object_lines
