/// \file
/// IfcLengthUnit: the length unit of an IFC project, in metres.
#pragma once

#include "IfcRecords.h"

#include <string>

namespace kawm::demo::ifc {

/// The unit in which an IFC file gives lengths: the LENGTHUNIT of the project's UnitsInContext,
/// an IfcSIUnit (METRE with its prefix) or an IfcConversionBasedUnit (the foot, the inch), whose
/// ConversionFactor is followed down to an SI unit.
struct IfcLengthUnit {
    std::string name = "metre"; ///< "millimetre", "foot"
    double metres = 1;          ///< the length of one unit
    bool given = false;         ///< whether the project gave it; else the metre

    /// The length unit of `project`, a record of role project; the metre where it gives none.
    /// Throws ModelError where the unit is malformed: a length unit that is no metre, a
    /// conversion factor that is not positive, a cycle of conversions.
    [[nodiscard]] static IfcLengthUnit of(IfcRecords const& records,
                                          IfcRecords::Record const& project);
};

} // namespace kawm::demo::ifc
