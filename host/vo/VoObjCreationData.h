// VoObjCreationData: what a new world object is made from.
#pragma once

#include "UXTran3D.h"

#include <cstdint>

/// The request to make and initialise a world object: the factory id of its kind
/// (VoObjFactory) and its location in the world.
struct VoObjCreationData {
    std::int32_t objType = 0;
    UXTran3D location;
};
