/// \file
/// reportGeoreferencing: what an IFC file says of where it lies on the earth, as notes.
#pragma once

#include "IfcRecords.h"

#include <functional>
#include <string>

namespace kawm::demo::ifc {

/// Tells `note` one line for each thing the file says of its place on the earth or of a
/// coordinate system beyond its placements: each IfcMapConversion (eastings, northings,
/// orthogonal height, x axis, scale, the target CRS's name) and IfcRigidOperation, each
/// IfcSite's RefLatitude, RefLongitude and RefElevation, each geometric representation
/// context's WorldCoordinateSystem that is not the identity and its TrueNorth. None of it is
/// folded into locations. Lengths are given in metres (`metresPerUnit` of the file's unit).
void reportGeoreferencing(IfcRecords const& records, double metresPerUnit,
                          std::function<void(std::string text)> const& note);

} // namespace kawm::demo::ifc
