/// \file
/// IfcPlacements: the absolute frames of an IFC file's object placements, in metres.
#pragma once

#include "Frame.h"
#include "IfcRecords.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kawm::demo::ifc {

/// Evaluates object placements as IFC defines them, each once:
///
/// - IfcLocalPlacement: its RelativePlacement (IfcAxis2Placement3D with the schema's defaults,
///   RefDirection projected orthogonal to Axis; or IfcAxis2Placement2D) composed onto its
///   PlacementRelTo, or onto the world without one;
/// - IfcLinearPlacement: its CartesianPosition composed onto its PlacementRelTo;
/// - IfcGridPlacement: at the intersection of the offset curves of its grid axes, in the frame
///   of the IfcGrid that holds the first axis, its x axis along the first axis, towards the
///   PlacementRefDirection intersection or along the PlacementRefDirection direction.
///
/// A placement it cannot evaluate (a linear placement without CartesianPosition, a grid axis
/// curve that is no line, axes that do not cross, a location that is no Cartesian point) gets
/// the frame of the placement it is given in (its `anchor`), and says why. Lengths are scaled
/// by the file's unit. Faults of the file are errors: a cycle of placements, a zero or
/// parallel Axis and RefDirection, a reference of the wrong type, a coordinate beyond ±1e8 m.
///
/// The placements keep views of the file, which must outlive them.
class IfcPlacements {
public:
    /// Why a placement's frame is its anchor's.
    enum class Fallback : std::uint8_t {
        none,
        linearWithoutCartesianPosition,
        gridCurveNotALine,
        gridAxesDoNotCross,
        gridAxisOfNoGrid,
        pointNotCartesian,
    };

    /// What one placement gives.
    struct Evaluated {
        Frame frame; ///< absolute, in metres
        /// The placement it is given in; null for the world.
        IfcRecords::Record const* anchor = nullptr;
        Fallback fallback = Fallback::none;
    };

    /// The largest coordinate, in metres, that a location may have.
    static constexpr double maxCoordinate = 1e8;

    IfcPlacements(IfcRecords const& records, double metresPerUnit);

    /// Tells which grid each of `grid`'s axes belongs to; `gridPlacement` is the grid's own
    /// object placement, null for none.
    void addGrid(IfcRecords::Record const& grid, IfcRecords::Record const* gridPlacement);

    /// The placement `placement`, a record of role localPlacement, gridPlacement or
    /// linearPlacement.
    [[nodiscard]] Evaluated const& evaluate(IfcRecords::Record const& placement);

    /// What `fallback` says, for notes: "IFCLINEARPLACEMENT without CartesianPosition".
    [[nodiscard]] static std::string_view describe(Fallback fallback) noexcept;

private:
    struct Memo {
        Evaluated evaluated;
        enum : std::uint8_t { unvisited, busy, done } state = unvisited;
    };
    struct Line {
        Frame::Vector point;
        Frame::Vector direction; ///< unit, in the grid's xy plane
    };

    Memo& memoOf(IfcRecords::Record const& placement);
    IfcRecords::Record const* anchorOf(IfcRecords::Record const& placement);
    void compute(IfcRecords::Record const& placement, Memo& memo);
    [[noreturn]] void failCycle(std::vector<IfcRecords::Record const*> const& path,
                                IfcRecords::Record const& again) const;

    Frame local(IfcRecords::Record const& placement, Fallback& fallback);
    Frame linear(IfcRecords::Record const& placement, Fallback& fallback);
    Frame grid(IfcRecords::Record const& placement, Fallback& fallback);

    Frame axis2Placement(IfcRecords::Record const& placement, Fallback& fallback) const;
    std::optional<Frame::Vector> point(IfcRecords::Record const& from,
                                       StepValue const& reference) const;
    Frame::Vector direction(IfcRecords::Record const& from, char const* name,
                            StepValue const& reference, std::size_t& count) const;

    // The grid placement's virtual intersection: its point, in the grid's frame, the first
    // axis's line, and the grid; none where it cannot be evaluated.
    struct Intersection {
        Frame::Vector point;
        Line first;
        IfcRecords::Record const* grid = nullptr;
    };
    std::optional<Intersection> intersection(IfcRecords::Record const& virtualIntersection,
                                             Fallback& fallback) const;
    std::optional<Line> axisLine(IfcRecords::Record const& axis, Fallback& fallback) const;
    std::optional<Line> curveLine(IfcRecords::Record const& curve, Fallback& fallback) const;
    std::optional<Line> polylineLine(IfcRecords::Record const& curve, StepValues const& values,
                                     std::size_t points) const;
    std::optional<Line> lineLine(IfcRecords::Record const& curve, StepValues const& values,
                                 std::size_t pnt) const;
    /// The grid placement's grid intersection attributes: from 0, or from 1 where it begins with
    /// PlacementRelTo.
    std::size_t gridAttributesFrom(IfcRecords::Record const& placement) const;
    IfcRecords::Record const* gridOf(IfcRecords::Record const& placement) const;

    double scaled(IfcRecords::Record const& from, double length) const;

    IfcRecords const& records_;
    double metresPerUnit_;
    std::vector<std::uint32_t> slot_; ///< by record index: the memo's index plus one
    std::vector<Memo> memos_;
    /// The grid of each grid axis, by the axis's instance name.
    std::unordered_map<std::uint64_t, IfcRecords::Record const*> gridOfAxis_;
    /// The object placement of each grid; null for none.
    std::unordered_map<IfcRecords::Record const*, IfcRecords::Record const*> placementOfGrid_;
};

} // namespace kawm::demo::ifc
