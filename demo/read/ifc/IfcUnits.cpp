#include "IfcUnits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace kawm::demo::ifc {
namespace {

using Record = IfcRecords::Record;
using Kind = StepValue::Kind;

struct Prefix {
    std::string_view name;
    double factor;
};
constexpr std::array<Prefix, 16> prefixes{{
    {"EXA", 1e18},
    {"PETA", 1e15},
    {"TERA", 1e12},
    {"GIGA", 1e9},
    {"MEGA", 1e6},
    {"KILO", 1e3},
    {"HECTO", 1e2},
    {"DECA", 1e1},
    {"DECI", 1e-1},
    {"CENTI", 1e-2},
    {"MILLI", 1e-3},
    {"MICRO", 1e-6},
    {"NANO", 1e-9},
    {"PICO", 1e-12},
    {"FEMTO", 1e-15},
    {"ATTO", 1e-18},
}};

// How many conversion-based units may stand on one another.
constexpr int maxConversions = 8;

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool isLengthUnit(StepValues const& values) {
    auto const type = IfcRecords::given(values, 1);
    return type && values[*type].kind == Kind::enumeration && values[*type].text == "LENGTHUNIT";
}

// The unit `unit`, a record of role siUnit whose attributes are `values`, in metres.
IfcLengthUnit siLength(IfcRecords const& records, Record const& unit, StepValues const& values) {
    IfcLengthUnit out;
    out.given = true;
    auto const name = IfcRecords::given(values, 3);
    if (!name || values[*name].kind != Kind::enumeration || values[*name].text != "METRE") {
        records.fail(unit, "a length unit that is no METRE");
    }
    out.name = "metre";
    if (auto const prefix = IfcRecords::given(values, 2)) {
        std::string_view const text = values[*prefix].text;
        auto const found = std::find_if(prefixes.begin(), prefixes.end(),
                                        [&](Prefix const& p) { return p.name == text; });
        if (values[*prefix].kind != Kind::enumeration || found == prefixes.end()) {
            records.fail(unit, "an unknown prefix " + ModelError::quote(text));
        }
        out.name = lowerCase(std::string(found->name)) + "metre";
        out.metres = found->factor;
    }
    return out;
}

// The unit `unit`, a record of role siUnit or conversionBasedUnit, in metres.
IfcLengthUnit lengthOf(IfcRecords const& records, Record const& unit, int depth) {
    StepValues values = records.attributes(unit);
    if (IfcRecords::roleOf(unit) == IfcRole::siUnit) {
        return siLength(records, unit, values);
    }
    IfcLengthUnit out;
    out.given = true;
    if (depth >= maxConversions) {
        records.fail(unit, "conversion-based units stand on one another more than " +
                               std::to_string(maxConversions) + " deep, or in a cycle");
    }
    out.name = lowerCase(records.string(values, 2));
    auto const factorAt = IfcRecords::given(values, 3);
    if (!factorAt) {
        records.fail(unit, "it has no ConversionFactor");
    }
    StepValue const factorRef = values[*factorAt];
    Record const& measure = *records.followValue(unit, "ConversionFactor", factorRef,
                                                 {IfcRole::measureWithUnit}, false);
    values = records.attributes(measure);
    auto const valueAt = IfcRecords::given(values, 0);
    auto const unitAt = IfcRecords::given(values, 1);
    if (!valueAt || !unitAt) {
        records.fail(measure, "it has no ValueComponent or no UnitComponent");
    }
    std::size_t number = *valueAt;
    if (values[number].kind == Kind::typed) {
        number = StepValues::first(number);
    }
    if (!values[number].isNumber()) {
        records.fail(measure, "its ValueComponent is no number");
    }
    double const value = values[number].number();
    StepValue const unitRef = values[*unitAt];
    Record const& base = *records.followValue(
        measure, "UnitComponent", unitRef, {IfcRole::siUnit, IfcRole::conversionBasedUnit}, false);
    double const metres = value * lengthOf(records, base, depth + 1).metres;
    if (!(metres > 0) || !std::isfinite(metres)) {
        records.fail(unit, "a conversion factor that is not a positive length");
    }
    out.metres = metres;
    if (out.name.empty()) {
        out.name = std::to_string(metres) + " m";
    }
    return out;
}

} // namespace

IfcLengthUnit IfcLengthUnit::of(IfcRecords const& records, Record const& project) {
    StepValues values = records.attributes(project);
    auto const unitsAt = IfcRecords::given(values, 8);
    if (!unitsAt) {
        return {};
    }
    StepValue const unitsRef = values[*unitsAt];
    Record const& assignment =
        *records.followValue(project, "UnitsInContext", unitsRef, {IfcRole::unitAssignment}, false);
    values = records.attributes(assignment);
    auto const list = IfcRecords::given(values, 0);
    if (!list || values[*list].kind != Kind::list) {
        records.fail(assignment, "its Units are no list");
    }
    std::vector<std::uint64_t> candidates;
    for (std::size_t at = StepValues::first(*list); at < values[*list].end; at = values.next(at)) {
        if (values[at].kind == Kind::reference) {
            candidates.push_back(values[at].reference);
        }
    }
    for (std::uint64_t const id : candidates) {
        StepValue ref;
        ref.kind = Kind::reference;
        ref.reference = id;
        Record const* const unit = records.follow(
            assignment, "Units", ref,
            {IfcRole::siUnit, IfcRole::conversionBasedUnit, IfcRole::contextDependentUnit}, true);
        if (unit == nullptr || IfcRecords::roleOf(*unit) == IfcRole::contextDependentUnit ||
            !isLengthUnit(records.attributes(*unit))) {
            continue;
        }
        return lengthOf(records, *unit, 0);
    }
    return {};
}

} // namespace kawm::demo::ifc
