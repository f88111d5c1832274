/// \file
/// object_lines: the answers for many objects of one model, a key a line in, a JSON line out.
#pragma once

#include "JsonReport.h"
#include "ProgressSink.h"

#include <cstddef>
#include <iosfwd>

namespace kawm::demo {

class KeyLines;
class Model;

} // namespace kawm::demo

/// Reads database keys (KeyLines) and writes for each, as soon as it is read, one line of JSON
/// (JSON Lines) in the same order: json_report::object's document for the object, or, for a key
/// that names no model object, json_report::unknownObject's. The answers are flushed whenever
/// the keys have nothing more buffered, so that a script can ask one key at a time through a
/// pipe. The entities of scopes are taken from an EntityIndex made at the first scope
/// asked, so that a batch of every key costs time linear in the model.
namespace kawm::demo::object_lines {

struct Count {
    std::size_t keys;    ///< answered
    std::size_t unknown; ///< of them, naming no model object
};

/// Answers every key of `keys` on `out`, telling `progress` of each as the stage
/// "answering". Stops where `keys` stop, or early when `out` fails.
[[nodiscard]] Count answer(KeyLines& keys, Model& model, json_report::Program const& program,
                           std::ostream& out, ProgressSink& progress);

} // namespace kawm::demo::object_lines
