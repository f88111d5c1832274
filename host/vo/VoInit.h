/// \file
/// voInit: the world-object library's start-up.
#pragma once

#include "VoExport.h"

/// Starts the world-object library: adds its own kinds to VoObjFactory (kinds added already
/// stay as they are). Made by the host before it makes world objects.
VO_EXPORT void voInit();
