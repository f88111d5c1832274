/// \file
/// text_report: the module's answers printed for a person.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

/// Prints what module_report collected, section by section, in aligned columns. A transform is
/// printed as the placement it makes: "at (x, y, z), turned A° about AXIS", the position in the
/// frame, the angle in degrees in (-180, 180], the axis x, y, z or a unit vector; no rotation,
/// no "turned". Numbers have at most three decimals.
namespace kawm::demo::text_report {

using Json = nlohmann::ordered_json;

/// The whole report; `report` is module_report::full's answer with "program" and "version".
std::string full(Json const& report);
/// The summary; `report` is module_report::summary's answer with "program", "version" and
/// "load", module_report::load's answer or null.
std::string summary(Json const& report);
/// The report of one object, its transforms also as matrices; `report` is
/// module_report::object's answer with "program" and "version".
std::string object(Json const& report);

} // namespace kawm::demo::text_report
