/// \file
/// VoObjCreationData: what a new world object is made from.
#pragma once

#include "UXTran3D.h"

#include <cstdint>

/// The request to make and initialise a world object (VoObjBinder::create,
/// VoObjBinder::recreate): the factory id of its kind and the transform it starts from.
struct VoObjCreationData {
    /// The factory id of the kind to make (VoObjFactory::Builtin).
    std::int32_t objType = 0;
    /// In native form: the new object's relative location, VoObj::relLoc, which must be an
    /// invertible affine transform. A new object has no primary parent, so this is at first its
    /// place in the world. Once the object is attached, or held by a collection, this same
    /// transform places it relative to its primary parent (VoObjLocator): attaching keeps the
    /// relative location, and the object moves with its parent; VoObj::place sets another.
    /// A re-creation (KaWmObjAspect's, through VoObjBinder::recreate) puts the new object at
    /// this location in the world, whatever frame it is then attached to.
    UXTran3D location;
};
