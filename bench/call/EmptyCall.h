// benchcall::empty: the cost of one call into a shared library, measured beside the module's.
#pragma once

#include "BenchCallExport.h"

namespace benchcall {

/// Does nothing. It lies in a shared library of its own, so that a call to it costs what a call
/// from an application into any library's exported function costs: the jump through the
/// procedure linkage table, the call and the return.
BENCH_CALL_EXPORT void empty() noexcept;

} // namespace benchcall
