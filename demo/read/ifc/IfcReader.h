/// \file
/// readIfc: an IFC file (a STEP physical file of schema IFC2X3, IFC4 or IFC4X3) as a model
/// description.
#pragma once

#include "LoadProgress.h"
#include "ModelDescription.h"

#include <string_view>

namespace kawm::demo::ifc {

/// The description that the IFC file `text` maps to, as docs/model-ifc.md states: the project
/// as the database, the spatial structure as nested domains with a scope each, every product
/// with an ObjectPlacement as a model object whose location makes its absolute placement the
/// one that the file composes, aggregation and nesting as components, groups as logical
/// collections. The description is valid as ModelDescription::fromJson would have it, so that
/// it builds; `import` and `sources` say where everything comes from and what the mapping left
/// out. Throws ModelError, with `fileName` and the line of the fault, where the file is no STEP
/// physical file of those schemas or a fault of it leaves the mapping undefined. `progress` is
/// told of the parsing (in bytes) and of the objects mapped (LoadStage::validating).
[[nodiscard]] ModelDescription readIfc(std::string_view text, std::string_view fileName,
                                       LoadProgress const& progress = {});

} // namespace kawm::demo::ifc
