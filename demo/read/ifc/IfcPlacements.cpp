#include "IfcPlacements.h"

#include <algorithm>
#include <cmath>

namespace kawm::demo::ifc {
namespace {

using Record = IfcRecords::Record;
using Vector = Frame::Vector;
using Kind = StepValue::Kind;

constexpr double parallel = 1e-12;

double dot(Vector const& a, Vector const& b) noexcept {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// `v` scaled to unit length; zero where it has none (or none that a double can tell).
Vector normalised(Vector v) noexcept {
    double const largest = std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
    if (!(largest > 0) || !std::isfinite(largest)) {
        return {0, 0, 0};
    }
    for (double& c : v) {
        c /= largest;
    }
    double const length = std::sqrt(dot(v, v));
    for (double& c : v) {
        c /= length;
    }
    return v;
}

bool isZero(Vector const& v) noexcept {
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

// The part of `x` orthogonal to the unit vector `z`, of unit length; zero where `x` is
// parallel to `z`.
Vector orthogonalTo(Vector const& x, Vector const& z) noexcept {
    double const along = dot(x, z);
    Vector const rest{x[0] - along * z[0], x[1] - along * z[1], x[2] - along * z[2]};
    if (std::sqrt(dot(rest, rest)) <= parallel) {
        return {0, 0, 0};
    }
    return normalised(rest);
}

// The x axis that the schema gives a placement of z axis `z` without RefDirection: along
// (1, 0, 0), or (0, 1, 0) where the z axis lies along x.
Vector defaultXAxis(Vector const& z) noexcept {
    Vector const x = orthogonalTo(z == Vector{1, 0, 0} ? Vector{0, 1, 0} : Vector{1, 0, 0}, z);
    return isZero(x) ? orthogonalTo(Vector{0, 1, 0}, z) : x;
}

} // namespace

IfcPlacements::IfcPlacements(IfcRecords const& records, double metresPerUnit)
    : records_(records)
    , metresPerUnit_(metresPerUnit) {
    auto const all = records.file().records();
    slot_.assign(all.size(), 0);
    std::size_t count = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        IfcRole const role = IfcRecords::roleOf(all[i]);
        if (role == IfcRole::localPlacement || role == IfcRole::gridPlacement ||
            role == IfcRole::linearPlacement) {
            slot_[i] = static_cast<std::uint32_t>(++count);
        }
    }
    memos_.resize(count);
}

void IfcPlacements::addGrid(Record const& grid, std::uint64_t gridPlacement) {
    placementOfGrid_[grid.id] = gridPlacement;
    StepValues const values = records_.attributes(grid);
    for (std::size_t n = 7; n <= 9; ++n) { // UAxes, VAxes, WAxes
        auto const axes = IfcRecords::given(values, n);
        if (!axes || values[*axes].kind != Kind::list) {
            continue;
        }
        for (std::size_t at = StepValues::first(*axes); at < values[*axes].end;
             at = values.next(at)) {
            if (values[at].kind == Kind::reference) {
                gridOfAxis_.emplace(values[at].reference, grid.id);
            }
        }
    }
}

IfcPlacements::Memo& IfcPlacements::memoOf(Record const& placement) {
    return memos_[slot_[records_.indexOf(placement)] - 1];
}

IfcPlacements::Evaluated const& IfcPlacements::evaluate(Record const& placement) {
    Memo& memo = memoOf(placement);
    if (memo.state == Memo::done) {
        return memo.evaluated;
    }
    // Up the anchors to the first placement evaluated, or the world, then down again: no
    // recursion, however long the chain.
    std::vector<Record const*> path{&placement};
    memo.state = Memo::busy;
    memo.evaluated.anchor = anchorOf(placement);
    while (!path.empty()) {
        Record const& top = *path.back();
        Memo& current = memoOf(top);
        if (current.evaluated.anchor != 0) {
            Record const& anchor = *records_.file().find(current.evaluated.anchor);
            Memo& above = memoOf(anchor);
            if (above.state == Memo::busy) {
                failCycle(path, anchor);
            }
            if (above.state == Memo::unvisited) {
                above.state = Memo::busy;
                above.evaluated.anchor = anchorOf(anchor);
                path.push_back(&anchor);
                continue;
            }
        }
        compute(top, current);
        current.state = Memo::done;
        path.pop_back();
    }
    return memo.evaluated;
}

void IfcPlacements::failCycle(std::vector<Record const*> const& path, Record const& again) const {
    auto const start = std::find(path.begin(), path.end(), &again);
    std::string text = "a cycle of placements: ";
    constexpr std::size_t shown = 8;
    std::size_t n = 0;
    for (auto at = start; at != path.end() && n < shown; ++at, ++n) {
        text += IfcRecords::label((*at)->id) + " -> ";
    }
    if (path.end() - start > static_cast<std::ptrdiff_t>(shown)) {
        text += "... -> ";
    }
    text += IfcRecords::label(again.id);
    records_.fail(again, text);
}

std::uint64_t IfcPlacements::anchorOf(Record const& placement) {
    IfcRole const role = IfcRecords::roleOf(placement);
    if (role == IfcRole::gridPlacement) {
        if (std::uint64_t const grid = gridOf(placement); grid != 0) {
            return placementOfGrid_.at(grid);
        }
        if (gridAttributesFrom(placement) == 0) {
            return 0;
        }
    }
    StepValues const values = records_.attributes(placement);
    auto const relTo = IfcRecords::given(values, 0);
    if (!relTo) {
        return 0;
    }
    StepValue const ref = values[*relTo];
    Record const* const anchor = records_.followValue(
        placement, "PlacementRelTo", ref,
        {IfcRole::localPlacement, IfcRole::gridPlacement, IfcRole::linearPlacement}, false);
    return anchor->id;
}

void IfcPlacements::compute(Record const& placement, Memo& memo) {
    Fallback fallback = Fallback::none;
    IfcRole const role = IfcRecords::roleOf(placement);
    Frame const relative = role == IfcRole::localPlacement    ? local(placement, fallback)
                           : role == IfcRole::linearPlacement ? linear(placement, fallback)
                                                              : grid(placement, fallback);
    Frame base;
    if (memo.evaluated.anchor != 0) {
        base = memoOf(*records_.file().find(memo.evaluated.anchor)).evaluated.frame;
    }
    memo.evaluated.fallback = fallback;
    memo.evaluated.frame = fallback == Fallback::none ? base * relative : base;
    for (double const c : memo.evaluated.frame.origin) {
        if (!(std::abs(c) <= maxCoordinate)) {
            records_.fail(placement,
                          "places its objects at " + std::to_string(c) + " m, beyond ±1e8 m");
        }
    }
}

Frame IfcPlacements::local(Record const& placement, Fallback& fallback) {
    StepValues const values = records_.attributes(placement);
    auto const relative = IfcRecords::given(values, 1);
    if (!relative) {
        records_.fail(placement, "it has no RelativePlacement");
    }
    StepValue const ref = values[*relative];
    Record const* const target =
        records_.followValue(placement, "RelativePlacement", ref,
                             {IfcRole::axis2Placement3D, IfcRole::axis2Placement2D}, false);
    return axis2Placement(*target, fallback);
}

Frame IfcPlacements::linear(Record const& placement, Fallback& fallback) {
    StepValues const values = records_.attributes(placement);
    // CartesianPosition is the last attribute in every layout the schemas gave it.
    std::size_t const count = values.count(0);
    auto const cartesian = count >= 3 ? IfcRecords::given(values, count - 1) : std::nullopt;
    if (!cartesian) {
        fallback = Fallback::linearWithoutCartesianPosition;
        return {};
    }
    StepValue const ref = values[*cartesian];
    Record const* const target = records_.followValue(placement, "CartesianPosition", ref,
                                                      {IfcRole::axis2Placement3D}, false);
    return axis2Placement(*target, fallback);
}

Frame IfcPlacements::axis2Placement(Record const& placement, Fallback& fallback) const {
    StepValues values = records_.attributes(placement);
    bool const threeD = IfcRecords::roleOf(placement) == IfcRole::axis2Placement3D;
    auto const locationAt = IfcRecords::given(values, 0);
    if (!locationAt) {
        records_.fail(placement, "it has no Location");
    }
    StepValue const location = values[*locationAt];
    std::optional<StepValue> axis;
    std::optional<StepValue> refDirection;
    if (threeD) {
        if (auto const at = IfcRecords::given(values, 1)) {
            axis = values[*at];
        }
    }
    if (auto const at = IfcRecords::given(values, threeD ? 2 : 1)) {
        refDirection = values[*at];
    }
    std::optional<Vector> const origin = point(placement, location);
    if (!origin) {
        fallback = Fallback::pointNotCartesian;
        return {};
    }
    Vector z{0, 0, 1};
    std::size_t count = 0;
    if (axis) {
        z = normalised(direction(placement, "Axis", *axis, count));
        if (isZero(z)) {
            records_.fail(placement, "its Axis has no length");
        }
    }
    Vector x;
    if (refDirection) {
        Vector given = direction(placement, "RefDirection", *refDirection, count);
        if (!threeD) {
            given[2] = 0;
        }
        given = normalised(given);
        if (isZero(given)) {
            records_.fail(placement, "its RefDirection has no length");
        }
        x = orthogonalTo(given, z);
        if (isZero(x)) {
            records_.fail(placement, "its RefDirection is parallel to its Axis");
        }
    } else {
        x = defaultXAxis(z);
    }
    return Frame::fromAxes(x, z, *origin);
}

std::optional<Vector> IfcPlacements::point(Record const& from, StepValue const& reference) const {
    Record const* const target =
        records_.followValue(from, "Location", reference, {IfcRole::cartesianPoint}, true);
    if (target == nullptr) {
        return std::nullopt;
    }
    StepValues const values = records_.attributes(*target);
    auto const list = IfcRecords::given(values, 0);
    if (!list) {
        records_.fail(*target, "it has no Coordinates");
    }
    std::size_t count = 0;
    Vector coordinates = records_.numbers(*target, "Coordinates", values, *list, 1, count);
    for (double& c : coordinates) {
        c = scaled(*target, c);
    }
    return coordinates;
}

Vector IfcPlacements::direction(Record const& from, char const* name, StepValue const& reference,
                                std::size_t& count) const {
    Record const* const target =
        records_.followValue(from, name, reference, {IfcRole::direction}, false);
    StepValues const values = records_.attributes(*target);
    auto const list = IfcRecords::given(values, 0);
    if (!list) {
        records_.fail(*target, "it has no DirectionRatios");
    }
    return records_.numbers(*target, "DirectionRatios", values, *list, 2, count);
}

double IfcPlacements::scaled(Record const& from, double length) const {
    double const metres = length * metresPerUnit_;
    if (!(std::abs(metres) <= maxCoordinate)) {
        records_.fail(from, "a coordinate of " + std::to_string(metres) + " m, beyond ±1e8 m");
    }
    return metres;
}

std::size_t IfcPlacements::gridAttributesFrom(Record const& placement) const {
    StepValues const values = records_.attributes(placement);
    auto const first = IfcRecords::given(values, 0);
    if (first && values[*first].kind == Kind::reference) {
        Record const* const target = records_.file().find(values[*first].reference);
        if (target != nullptr && IfcRecords::roleOf(*target) == IfcRole::virtualGridIntersection) {
            return 0;
        }
    }
    return 1;
}

std::uint64_t IfcPlacements::gridOf(Record const& placement) const {
    std::size_t const from = gridAttributesFrom(placement);
    StepValues values = records_.attributes(placement);
    auto const location = IfcRecords::given(values, from);
    if (!location) {
        records_.fail(placement, "it has no PlacementLocation");
    }
    StepValue const ref = values[*location];
    Record const* const intersection = records_.followValue(
        placement, "PlacementLocation", ref, {IfcRole::virtualGridIntersection}, false);
    values = records_.attributes(*intersection);
    auto const axes = IfcRecords::given(values, 0);
    if (!axes || values[*axes].kind != Kind::list || values.count(*axes) != 2 ||
        values[StepValues::first(*axes)].kind != Kind::reference) {
        records_.fail(*intersection, "IntersectingAxes is no list of two grid axes");
    }
    auto const found = gridOfAxis_.find(values[StepValues::first(*axes)].reference);
    return found == gridOfAxis_.end() ? 0 : found->second;
}

Frame IfcPlacements::grid(Record const& placement, Fallback& fallback) {
    std::size_t const from = gridAttributesFrom(placement);
    StepValues values = records_.attributes(placement);
    StepValue const location = values[*IfcRecords::given(values, from)];
    std::optional<StepValue> refDirection;
    if (auto const at = IfcRecords::given(values, from + 1)) {
        refDirection = values[*at];
    }
    Record const& locationRecord = *records_.followValue(placement, "PlacementLocation", location,
                                                         {IfcRole::virtualGridIntersection}, false);
    std::optional<Intersection> const at = intersection(locationRecord, fallback);
    if (!at) {
        return {};
    }
    if (at->grid == 0) {
        fallback = Fallback::gridAxisOfNoGrid;
        return {};
    }
    Vector x = at->first.direction;
    if (refDirection) {
        Record const& target =
            *records_.followValue(placement, "PlacementRefDirection", *refDirection,
                                  {IfcRole::virtualGridIntersection, IfcRole::direction}, false);
        if (IfcRecords::roleOf(target) == IfcRole::direction) {
            std::size_t count = 0;
            Vector given = direction(placement, "PlacementRefDirection", *refDirection, count);
            given[2] = 0;
            x = normalised(given);
            if (isZero(x)) {
                records_.fail(placement, "its PlacementRefDirection has no length in the grid's "
                                         "plane");
            }
        } else if (auto const towards = intersection(target, fallback)) {
            Vector const d =
                normalised({towards->point[0] - at->point[0], towards->point[1] - at->point[1], 0});
            x = isZero(d) ? x : d;
        } else {
            return {};
        }
    }
    return Frame::fromAxes(x, {0, 0, 1}, at->point);
}

std::optional<IfcPlacements::Intersection>
IfcPlacements::intersection(Record const& virtualIntersection, Fallback& fallback) const {
    StepValues values = records_.attributes(virtualIntersection);
    auto const axesAt = IfcRecords::given(values, 0);
    if (!axesAt || values[*axesAt].kind != Kind::list || values.count(*axesAt) != 2) {
        records_.fail(virtualIntersection, "IntersectingAxes is no list of two grid axes");
    }
    StepValue const firstRef = values[StepValues::first(*axesAt)];
    StepValue const secondRef = values[values.next(StepValues::first(*axesAt))];
    std::array<double, 3> offsets{0, 0, 0};
    if (auto const offsetsAt = IfcRecords::given(values, 1)) {
        std::size_t count = 0;
        offsets =
            records_.numbers(virtualIntersection, "OffsetDistances", values, *offsetsAt, 2, count);
    }
    Record const& firstAxis = *records_.followValue(virtualIntersection, "IntersectingAxes",
                                                    firstRef, {IfcRole::gridAxis}, false);
    Record const& secondAxis = *records_.followValue(virtualIntersection, "IntersectingAxes",
                                                     secondRef, {IfcRole::gridAxis}, false);
    std::optional<Line> first = axisLine(firstAxis, fallback);
    std::optional<Line> const second = axisLine(secondAxis, fallback);
    if (!first || !second) {
        return std::nullopt;
    }
    // Each offset curve lies to the left of its axis (the tangent turned a quarter
    // anticlockwise), at the offset's distance.
    std::array<Vector, 2> points{};
    std::array<Line const*, 2> const lines{&*first, &*second};
    for (std::size_t i = 0; i < 2; ++i) {
        Line const& line = *lines[i];
        double const offset = scaled(virtualIntersection, offsets[i]);
        points[i] = {line.point[0] - offset * line.direction[1],
                     line.point[1] + offset * line.direction[0], 0};
    }
    Vector const& d1 = first->direction;
    Vector const& d2 = second->direction;
    double const cross = d1[0] * d2[1] - d1[1] * d2[0];
    if (std::abs(cross) <= parallel) {
        fallback = Fallback::gridAxesDoNotCross;
        return std::nullopt;
    }
    Vector const between{points[1][0] - points[0][0], points[1][1] - points[0][1], 0};
    double const s = (between[0] * d2[1] - between[1] * d2[0]) / cross;
    Intersection out;
    out.point = {points[0][0] + s * d1[0], points[0][1] + s * d1[1],
                 scaled(virtualIntersection, offsets[2])};
    out.first = *first;
    auto const grid = gridOfAxis_.find(firstAxis.id);
    out.grid = grid == gridOfAxis_.end() ? 0 : grid->second;
    return out;
}

std::optional<IfcPlacements::Line> IfcPlacements::axisLine(Record const& axis,
                                                           Fallback& fallback) const {
    StepValues const values = records_.attributes(axis);
    auto const curveAt = IfcRecords::given(values, 1);
    if (!curveAt) {
        records_.fail(axis, "it has no AxisCurve");
    }
    StepValue const curveRef = values[*curveAt];
    bool sameSense = true;
    if (auto const sense = IfcRecords::given(values, 2)) {
        sameSense = !(values[*sense].kind == Kind::enumeration && values[*sense].text == "F");
    }
    Record const* const curve =
        records_.followValue(axis, "AxisCurve", curveRef,
                             {IfcRole::polyline, IfcRole::line, IfcRole::trimmedCurve}, true);
    if (curve == nullptr) {
        fallback = Fallback::gridCurveNotALine;
        return std::nullopt;
    }
    std::optional<Line> line = curveLine(*curve, fallback);
    if (line && !sameSense) {
        for (double& c : line->direction) {
            c = -c;
        }
    }
    return line;
}

std::optional<IfcPlacements::Line> IfcPlacements::curveLine(Record const& curve,
                                                            Fallback& fallback) const {
    StepValues const values = records_.attributes(curve);
    IfcRole const role = IfcRecords::roleOf(curve);
    auto const first = IfcRecords::given(values, 0);
    if (!first) {
        records_.fail(curve, "it has no first attribute");
    }
    std::optional<Line> line;
    if (role == IfcRole::trimmedCurve) {
        auto const sense = IfcRecords::given(values, 3);
        bool const reversed =
            sense && values[*sense].kind == Kind::enumeration && values[*sense].text == "F";
        StepValue const basisRef = values[*first];
        Record const* const basis = records_.followValue(curve, "BasisCurve", basisRef,
                                                         {IfcRole::polyline, IfcRole::line}, true);
        line = basis == nullptr ? std::nullopt : curveLine(*basis, fallback);
        if (line && reversed) {
            for (double& c : line->direction) {
                c = -c;
            }
        }
    } else if (role == IfcRole::polyline) {
        line = polylineLine(curve, values, *first);
    } else {
        line = lineLine(curve, values, *first);
    }
    if (!line || isZero(line->direction)) {
        fallback = Fallback::gridCurveNotALine;
        return std::nullopt;
    }
    return line;
}

std::optional<IfcPlacements::Line> IfcPlacements::polylineLine(Record const& curve,
                                                               StepValues const& values,
                                                               std::size_t points) const {
    if (values[points].kind != Kind::list || values.count(points) != 2) {
        return std::nullopt;
    }
    StepValue const a = values[StepValues::first(points)];
    StepValue const b = values[values.next(StepValues::first(points))];
    std::optional<Vector> const start = point(curve, a);
    std::optional<Vector> const end = point(curve, b);
    if (!start || !end) {
        return std::nullopt;
    }
    return Line{{(*start)[0], (*start)[1], 0},
                normalised({(*end)[0] - (*start)[0], (*end)[1] - (*start)[1], 0})};
}

// An IfcLine: Pnt, and Dir, an IfcVector of an Orientation and a Magnitude.
std::optional<IfcPlacements::Line>
IfcPlacements::lineLine(Record const& curve, StepValues const& values, std::size_t pnt) const {
    StepValue const pntRef = values[pnt];
    auto const dirAt = IfcRecords::given(values, 1);
    if (!dirAt) {
        records_.fail(curve, "it has no Dir");
    }
    StepValue const dirRef = values[*dirAt];
    std::optional<Vector> const start = point(curve, pntRef);
    if (!start) {
        return std::nullopt;
    }
    Record const& vector = *records_.followValue(curve, "Dir", dirRef, {IfcRole::vector}, false);
    StepValues const vectorValues = records_.attributes(vector);
    auto const orientation = IfcRecords::given(vectorValues, 0);
    if (!orientation) {
        records_.fail(vector, "it has no Orientation");
    }
    StepValue const orientationRef = vectorValues[*orientation];
    std::size_t count = 0;
    Vector const d = direction(vector, "Orientation", orientationRef, count);
    return Line{{(*start)[0], (*start)[1], 0}, normalised({d[0], d[1], 0})};
}

std::string_view IfcPlacements::describe(Fallback fallback) noexcept {
    switch (fallback) {
    case Fallback::none:
        break;
    case Fallback::linearWithoutCartesianPosition:
        return "an IfcLinearPlacement without CartesianPosition";
    case Fallback::gridCurveNotALine:
        return "an IfcGridPlacement on a grid axis whose curve is no straight line";
    case Fallback::gridAxesDoNotCross:
        return "an IfcGridPlacement on grid axes that do not cross";
    case Fallback::gridAxisOfNoGrid:
        return "an IfcGridPlacement on a grid axis of no IfcGrid";
    case Fallback::pointNotCartesian:
        return "a placement whose Location is no IfcCartesianPoint";
    }
    return "a placement";
}

} // namespace kawm::demo::ifc
