/// \file
/// text_report: the module's answers printed for a person, as they are asked.
#pragma once

#include "JsonReport.h"
#include "ModuleReport.h"
#include "ProgressSink.h"

#include <iosfwd>

class KaObj;

namespace kawm::demo {

class EntityIndex;
class Model;

} // namespace kawm::demo

/// Prints what json_report writes, section by section, in aligned columns, object by object as
/// module_report answers: a table's rows are asked twice, first to measure its columns, then to
/// print them, so that no table is held. A transform is printed as the placement it makes:
/// "at (x, y, z), turned A° about AXIS", the position in the frame, the angle in degrees in
/// (-180, 180], the axis x, y, z or a unit vector; no rotation, no "turned". Numbers have at
/// most three decimals.
namespace kawm::demo::text_report {

using json_report::Load;
using json_report::Program;

/// The whole report, as json_report::full asks it; `progress` is told of the walk.
void full(std::ostream& out, Program const& program, module_report::Startup const& startup,
          Model& model, ProgressSink& progress = ProgressSink::none());
/// The summary, with `load` when it is not null, and the objects of each domain where `summary`
/// counted them.
void summary(std::ostream& out, Program const& program, Model const& model,
             module_report::Summary const& summary, Load const* load);
/// The report of one object, its transforms also as matrices, with the entities of `entities`
/// (the module's listEntities when null).
void object(std::ostream& out, Program const& program, Model const& model, KaObj const& obj,
            EntityIndex const* entities);

} // namespace kawm::demo::text_report
