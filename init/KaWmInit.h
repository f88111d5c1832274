/// \file
/// kaWmInit: the module's start-up.
#pragma once

#include "KaWmExport.h"

/// Starts the host libraries the module stands on and registers the module's aspect kinds with
/// the database's aspect factory: allocator id 0 makes object aspects (KaWmObjAspect), id 11
/// prototype aspects (KaWmProtoAspect). The host calls it once, from one thread, before it
/// needs any aspect of the module; once it has completed, later calls return at once. An
/// exception from a host library passes through, and the next call starts over.
///
/// Loading the library starts nothing: all start-up work happens here.
extern "C" KAWM_EXPORT void kaWmInit();
