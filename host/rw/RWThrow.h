/// \file
/// RWThrow: the one place where the class library raises its exceptions.
#pragma once

#include "RWBoundsErr.h"
#include "RWExport.h"

/// Throws a copy of `error`.
[[noreturn]] RW_EXPORT void RWThrow(RWBoundsErr const& error);
