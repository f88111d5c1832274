/// \file
/// output: what kawm-demo writes on standard output, and how it says that it could not.
#pragma once

#include "ExitStatus.h"

#include <string_view>

namespace kawm::demo::cli::output {

/// Says on standard error that the `what` ("report", "model") could not be written, and answers
/// the status for it.
[[nodiscard]] ExitStatus cannotWrite(std::string_view what);

/// success when standard output has taken everything written to it, else cannotWrite(what).
[[nodiscard]] ExitStatus flushed(std::string_view what = "report");

} // namespace kawm::demo::cli::output
