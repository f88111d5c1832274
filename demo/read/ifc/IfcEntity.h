/// \file
/// IfcEntity: the entity types of IFC that the reader keeps, and what each is to the mapping.
#pragma once

#include <cstdint>
#include <string_view>

namespace kawm::demo::ifc {

/// What a record of an entity type is to the mapping.
enum class IfcRole : std::uint8_t {
    none,
    product,        ///< an IfcProduct that is no spatial element
    spatial,        ///< an IfcSpatialElement: a domain and a scope
    grid,           ///< IfcGrid: a product whose axes grid placements refer to
    project,        ///< IfcProject: the database
    group,          ///< an IfcGroup (systems, zones, structural load and result groups)
    aggregates,     ///< IfcRelAggregates
    nests,          ///< IfcRelNests
    contained,      ///< IfcRelContainedInSpatialStructure
    assignsToGroup, ///< IfcRelAssignsToGroup and IfcRelAssignsToGroupByFactor
    localPlacement,
    gridPlacement,
    linearPlacement,
    axis2Placement3D,
    axis2Placement2D,
    cartesianPoint,
    direction,
    virtualGridIntersection,
    gridAxis,
    polyline,
    line,
    vector,
    trimmedCurve,
    unitAssignment,
    siUnit,
    conversionBasedUnit,
    measureWithUnit,
    contextDependentUnit,
    representationContext, ///< IfcGeometricRepresentationContext
    mapConversion,         ///< IfcMapConversion and IfcMapConversionScaled
    rigidOperation,
    projectedCrs,
};

/// An entity type the reader keeps: its name as STEP files spell it, its role, and for a group
/// the index of its LongName attribute (0 where it has none).
struct IfcEntity {
    std::string_view name;
    IfcRole role = IfcRole::none;
    std::uint8_t longName = 0;

    /// The kind of records of entity type `name` that the reader keeps, from 1; 0 for every
    /// other name. Names are matched as written: STEP writes them in upper case.
    [[nodiscard]] static std::uint16_t kindOf(std::string_view name) noexcept;
    /// The entity type of kind `kind`, which kindOf gave.
    [[nodiscard]] static IfcEntity const& of(std::uint16_t kind) noexcept;
    /// The role of records of kind `kind`; none for 0.
    [[nodiscard]] static IfcRole roleOf(std::uint16_t kind) noexcept;
};

} // namespace kawm::demo::ifc
