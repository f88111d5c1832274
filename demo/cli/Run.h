/// \file
/// run: kawm-demo from its command line to its exit status.
#pragma once

#include "ExitStatus.h"

namespace kawm::demo::cli {

/// Runs kawm-demo on the command line `argv` (`argc` words): reads the options, then generates
/// a model, or reads one, loads it and writes what the options ask of it. What goes wrong is
/// said in one line on standard error; the answer tells its kind.
[[nodiscard]] ExitStatus run(int argc, char const* const* argv);

} // namespace kawm::demo::cli
