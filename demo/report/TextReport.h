// TextReport: the module's answers printed for a person.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

/// Prints what ModuleReport collected, section by section, in aligned columns. A transform is
/// printed as the placement it makes: "at (x, y, z), turned A° about AXIS", the position in the
/// frame, the angle in degrees in (-180, 180], the axis x, y, z or a unit vector; no rotation,
/// no "turned". Numbers have at most three decimals.
class TextReport {
public:
    using Json = nlohmann::ordered_json;

    TextReport() = delete;

    /// The whole report; `report` is ModuleReport::full's answer with "program" and "version".
    static std::string full(Json const& report);
    /// The summary; `report` is ModuleReport::summary's answer with "program", "version" and
    /// "load", ModuleReport::load's answer or null.
    static std::string summary(Json const& report);
    /// The report of one object, its transforms also as matrices; `report` is
    /// ModuleReport::object's answer with "program" and "version".
    static std::string object(Json const& report);
};
