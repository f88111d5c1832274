#include "IfcGeoreferencing.h"

#include <cmath>
#include <cstdio>

namespace kawm::demo::ifc {
namespace {

using Record = IfcRecords::Record;
using Kind = StepValue::Kind;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The number at attribute `n`, of a typed value too; none where there is none.
std::optional<double> numberAt(StepValues const& values, std::size_t n) {
    auto at = IfcRecords::given(values, n);
    if (!at) {
        return std::nullopt;
    }
    if (values[*at].kind == Kind::typed) {
        at = StepValues::first(*at);
    }
    return values[*at].isNumber() ? std::optional<double>(values[*at].number()) : std::nullopt;
}

// A compound plane angle (degrees, minutes, seconds, millionths of a second) in degrees.
std::optional<double> compoundAngle(StepValues const& values, std::size_t n) {
    auto const at = IfcRecords::given(values, n);
    if (!at || values[*at].kind != Kind::list) {
        return std::nullopt;
    }
    double degrees = 0;
    double scale = 1;
    std::size_t part = 0;
    for (std::size_t i = StepValues::first(*at); i < values[*at].end; i = values.next(i)) {
        if (!values[i].isNumber()) {
            return std::nullopt;
        }
        degrees += values[i].number() / scale;
        scale *= part < 2 ? 60 : 1e6;
        ++part;
    }
    return degrees;
}

std::string targetName(IfcRecords const& records, Record const& from, StepValues const& values) {
    auto const at = IfcRecords::given(values, 1);
    if (!at || values[*at].kind != Kind::reference) {
        return {};
    }
    StepValue const ref = values[*at];
    Record const* const crs = records.follow(from, "TargetCRS", ref, {IfcRole::projectedCrs}, true);
    if (crs == nullptr) {
        return {};
    }
    std::string const name = records.string(records.attributes(*crs), 0);
    return name.empty() ? std::string() : ", to " + ModelError::quote(name);
}

void mapConversion(IfcRecords const& records, Record const& record, double metres,
                   std::function<void(std::string)> const& note) {
    StepValues const values = records.attributes(record);
    std::string text =
        std::string(IfcRecords::typeOf(record)) + " " + IfcRecords::label(record.id) + ":";
    char const* const names[] = {"eastings", "northings", "orthogonal height"};
    for (std::size_t n = 2; n <= 4; ++n) {
        if (auto const v = numberAt(values, n)) {
            text += std::string(" ") + names[n - 2] + " " + number(*v * metres) + " m,";
        }
    }
    auto const abscissa = numberAt(values, 5);
    auto const ordinate = numberAt(values, 6);
    if (abscissa && ordinate) {
        text += " x axis (" + number(*abscissa) + ", " + number(*ordinate) + "),";
    }
    text += " scale " + number(numberAt(values, 7).value_or(1));
    text += targetName(records, record, values);
    note(text + "; reported, not folded into locations");
}

void rigidOperation(IfcRecords const& records, Record const& record,
                    std::function<void(std::string)> const& note) {
    StepValues const values = records.attributes(record);
    std::string text = "IFCRIGIDOPERATION " + IfcRecords::label(record.id) + ":";
    char const* const names[] = {"first coordinate", "second coordinate", "height"};
    for (std::size_t n = 2; n <= 4; ++n) {
        if (auto const v = numberAt(values, n)) {
            text += std::string(" ") + names[n - 2] + " " + number(*v) + ",";
        }
    }
    text += targetName(records, record, values);
    note(text + "; reported, not folded into locations");
}

void site(IfcRecords const& records, Record const& record, double metres,
          std::function<void(std::string)> const& note) {
    StepValues const values = records.attributes(record);
    auto const latitude = compoundAngle(values, 9);
    auto const longitude = compoundAngle(values, 10);
    auto const elevation = numberAt(values, 11);
    if (!latitude && !longitude && !elevation) {
        return;
    }
    std::string text = "IFCSITE " + IfcRecords::label(record.id) + ":";
    if (latitude) {
        text += " latitude " + number(*latitude) + "°,";
    }
    if (longitude) {
        text += " longitude " + number(*longitude) + "°,";
    }
    if (elevation) {
        text += " elevation " + number(*elevation * metres) + " m,";
    }
    text.pop_back();
    note(text + "; reported, not folded into locations");
}

// Whether the IfcAxis2Placement3D `placement` is other than the identity.
bool movesAnything(IfcRecords const& records, Record const& placement) {
    StepValues values = records.attributes(placement);
    struct Part {
        char const* name;
        StepValue ref;
        std::array<double, 3> expected;
    };
    std::vector<Part> parts;
    char const* const names[] = {"Location", "Axis", "RefDirection"};
    std::array<std::array<double, 3>, 3> const identity{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    for (std::size_t n = 0; n < 3; ++n) {
        if (auto const at = IfcRecords::given(values, n);
            at && values[*at].kind == Kind::reference) {
            parts.push_back(Part{names[n], values[*at], identity[n]});
        }
    }
    for (auto const& [name, ref, expected] : parts) {
        Record const* const target = records.follow(
            placement, name, ref, {IfcRole::cartesianPoint, IfcRole::direction}, true);
        if (target == nullptr) {
            return true;
        }
        values = records.attributes(*target);
        auto const list = IfcRecords::given(values, 0);
        if (!list || values[*list].kind != Kind::list) {
            return true;
        }
        std::size_t k = 0;
        for (std::size_t i = StepValues::first(*list); i < values[*list].end && k < 3;
             i = values.next(i), ++k) {
            if (!values[i].isNumber() || values[i].number() != expected[k]) {
                return true;
            }
        }
    }
    return false;
}

void context(IfcRecords const& records, Record const& record,
             std::function<void(std::string)> const& note) {
    StepValues values = records.attributes(record);
    std::optional<StepValue> wcs;
    std::optional<StepValue> north;
    if (auto const at = IfcRecords::given(values, 4); at && values[*at].kind == Kind::reference) {
        wcs = values[*at];
    }
    if (auto const at = IfcRecords::given(values, 5); at && values[*at].kind == Kind::reference) {
        north = values[*at];
    }
    std::string const label = IfcRecords::label(record.id);
    if (wcs) {
        Record const* const placement =
            records.follow(record, "WorldCoordinateSystem", *wcs,
                           {IfcRole::axis2Placement3D, IfcRole::axis2Placement2D}, true);
        if (placement != nullptr && movesAnything(records, *placement)) {
            note("the WorldCoordinateSystem of context " + label +
                 " is not the identity; reported, not folded into locations");
        }
    }
    if (north) {
        Record const* const direction =
            records.follow(record, "TrueNorth", *north, {IfcRole::direction}, true);
        if (direction != nullptr) {
            values = records.attributes(*direction);
            auto const list = IfcRecords::given(values, 0);
            std::size_t const x = list ? StepValues::first(*list) : 0;
            if (list && values[*list].kind == Kind::list && values.count(*list) >= 2 &&
                values[x].isNumber() && values[values.next(x)].isNumber()) {
                double const dx = values[x].number();
                double const dy = values[values.next(x)].number();
                if (!(dx == 0 && dy == 1)) {
                    note("the TrueNorth of context " + label + " is (" + number(dx) + ", " +
                         number(dy) + "); reported, not folded into locations");
                }
            }
        }
    }
}

} // namespace

void reportGeoreferencing(IfcRecords const& records, double metresPerUnit,
                          std::function<void(std::string)> const& note) {
    for (Record const& record : records.file().records()) {
        switch (IfcRecords::roleOf(record)) {
        case IfcRole::mapConversion:
            mapConversion(records, record, metresPerUnit, note);
            break;
        case IfcRole::rigidOperation:
            rigidOperation(records, record, note);
            break;
        case IfcRole::representationContext:
            context(records, record, note);
            break;
        case IfcRole::spatial:
            if (IfcRecords::typeOf(record) == "IFCSITE") {
                site(records, record, metresPerUnit, note);
            }
            break;
        default:
            break;
        }
    }
}

} // namespace kawm::demo::ifc
