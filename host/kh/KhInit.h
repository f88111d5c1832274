/// \file
/// khInit: the handles library's start-up.
#pragma once

#include "KhExport.h"

/// Starts the handles library; made once by the host, after the world-object library.
KH_EXPORT void khInit();
