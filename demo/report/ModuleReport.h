/// \file
/// module_report: what the module answers about a model, collected as a JSON value.
#pragma once

#include "ProgressSink.h"
#include "StageLog.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

class KaObj;

namespace kawm::demo {

class Model;

} // namespace kawm::demo

/// Asks the module every question the demo shows and keeps the answers, in the order asked, as
/// a JSON value; text_report prints the same value for a person. Keys are database keys ("" for
/// the database's root domain), null where the module answers none. Transforms are in standard
/// form, each as {"position", "rotation": {"axis", "angle"}, "matrix"}: the placement it makes
/// (Placement), rounded to six decimals, and its sixteen elements row by row, rounded to twelve.
/// A file of another format than the project's own adds "import", what its reader reports of
/// it, after "database", and "source" to each object's entry in the tree. Every report
/// costs time linear in what it holds; those that walk the model tell `progress` of it, as the
/// stage "reporting", one unit an object.
namespace kawm::demo::module_report {

using Json = nlohmann::ordered_json;

/// What start-up left behind: the host libraries' start-up calls, the locator type, the
/// aspect kinds and the world-object kinds that the factories make. Taken right after
/// kaWmInit, before anything else runs.
Json startup();

/// The whole report: `startup`, then the model as a tree, the placements, the structure,
/// the re-creation and the key handles that the model's report choices name. The
/// re-creation changes the model; it is asked last but for the key handles.
Json full(Json startup, Model& model, ProgressSink& progress = ProgressSink::none());

/// What a big model holds, in counts: domains, instance managers, objects by kind and by
/// domain, roots, logical roots, scopes, the attachment trees (how many, how many objects
/// are attached, the longest chain of attachments from a tree's root and the object at its
/// end) and the components.
Json summary(Model& model, ProgressSink& progress = ProgressSink::none());

/// The figures of loading: the bytes read, the objects built and each stage's time.
Json load(std::uint64_t bytes, std::size_t objects, std::vector<StageLog::Stage> const& stages);

/// The re-creation that the model's report choices name, made, with the object's links
/// and placement before and after; null when they name none. It changes the model.
Json recreation(Model& model);

/// The report of one object: its entry in the tree, its placement with its frame, and its
/// structure.
Json object(Model& model, KaObj& obj);

/// The report's first members: "database", the database's name, and for an imported file
/// "import", what its reader reports of it.
Json database(Model const& model);

/// Where the object under `key` comes from in an imported file, as its entry in the tree says:
/// {"format", then what names it there}; null for a file of the project's own format.
Json source(Model const& model, std::string_view key);

/// A coordinate of a position, an axis or an angle as every report writes it: to six decimals,
/// never negative zero, so that the same answers print the same everywhere.
double rounded(double value);

/// The members of object `first`, then those of object `second`, moved rather than copied
/// (where both have a member, `second`'s value replaces `first`'s in place).
Json joined(Json first, Json second);

/// The model object under database key `key`, found as the world-object library finds one:
/// the module's converter on the database gives its world object, whose external reference
/// gives the model object. Null when the key is malformed or designates no model object.
KaObj* findObject(Model& model, std::string_view key);

} // namespace kawm::demo::module_report
