/// \file
/// json_report: the module's answers written as JSON documents, as they are asked.
#pragma once

#include "JsonWriter.h"
#include "ModuleReport.h"
#include "ProgressSink.h"
#include "StageLog.h"

#include <cstdint>
#include <string_view>
#include <vector>

class KaObj;

namespace kawm::demo {

class EntityIndex;
class Model;

} // namespace kawm::demo

/// Writes the demo's reports as JSON documents, each one value through a JsonWriter, object by
/// object as module_report answers, so that a report of any size holds one object's answers at
/// a time. Every document begins with "format": "kawm-report/1" (the layout's version),
/// "program" and "version", then "database". Keys are database keys ("" for the database's root
/// domain), null where the module answers none. Transforms are {"position", "rotation": {"axis",
/// "angle"}, "matrix"}, as module_report::Transform gives them. A file of another format than
/// the project's own adds "import", what its reader reports of it, after "database", and
/// "source" to each object's entry in the tree. The caller ends each document
/// (JsonWriter::endDocument).
namespace kawm::demo::json_report {

/// The version of the documents' layout, their first member.
inline constexpr std::string_view format = "kawm-report/1";

/// The program that writes the documents.
struct Program {
    std::string_view name;
    std::string_view version;
};

/// The whole report: `startup`, then the model as a tree, the placements, the structure, the
/// re-creation and the key handles that the model's report choices name. The re-creation
/// changes the model; it is asked last but for the key handles. `progress` is told of the
/// walk, as the stage "reporting", one unit an object.
void full(JsonWriter& out, Program const& program, module_report::Startup const& startup,
          Model& model, ProgressSink& progress = ProgressSink::none());

/// The figures of loading: the bytes read, the objects built and each stage's time.
struct Load {
    std::uint64_t bytes = 0;
    std::size_t objects = 0;
    std::vector<StageLog::Stage> stages;
};

/// The summary of `model`, as `summary` counts it ("byDomain" where it counted the objects of
/// each domain), with `load` when it is not null.
void summary(JsonWriter& out, Program const& program, Model const& model,
             module_report::Summary const& summary, Load const* load);

/// The report of one object: its entry in the tree, its domain, its placement with its frame,
/// and its structure, with the entities of `entities` (the module's listEntities when null).
void object(JsonWriter& out, Program const& program, Model const& model, KaObj const& obj,
            EntityIndex const* entities);

/// The members that begin every document, into the object that `out` has begun: "format",
/// "program", "version", "database", and "import" for a file of another format.
void opening(JsonWriter& out, Program const& program, Model const& model);

/// The member "recreation" as the full report gives it: the re-creation that the model's report
/// choices name, made, or null. It changes the model.
void recreation(JsonWriter& out, Model& model);

/// Where an object of an imported file comes from, as its entry in the tree gives it.
void source(JsonWriter& out, Model const& model, ModelDescription::Source const& source);

/// What answers a key that names no model object: "key", the key as given, and "error".
void unknownObject(JsonWriter& out, Program const& program, Model const& model,
                   std::string_view key);

} // namespace kawm::demo::json_report
