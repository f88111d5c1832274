/// \file
/// report: the output that kawm-demo's options ask for, of a loaded model.
#pragma once

#include "CommandLine.h"
#include "ExitStatus.h"
#include "ModuleReport.h"

#include <istream>
#include <string>

namespace kawm::demo {

class Model;
class TerminalProgress;

} // namespace kawm::demo

/// Writes on standard output what the options ask of a model, as it is asked: the answers for
/// the keys of --objects, a picture, the answers for --object (JSON Lines for several), the
/// summary (the objects of each domain only with --domains) or the full report.
/// Each answers the status to end with, having said on standard error what went wrong.
namespace kawm::demo::cli::report {

/// The model, as the options name it, and what the report needs of its loading.
struct Loaded {
    Model& model;
    std::string const& name; ///< of its file, for messages
    std::uint64_t bytes;     ///< of its text
    TerminalProgress& progress;
};

/// The answers for every key of `keys`, the --objects file named `keysName`.
[[nodiscard]] ExitStatus keys(std::istream& keys, std::string const& keysName,
                              Loaded const& loaded);

/// The output for every option but --objects; `startup` is module_report::startup's answer.
[[nodiscard]] ExitStatus model(Options const& options, module_report::Startup const& startup,
                               Loaded const& loaded);

} // namespace kawm::demo::cli::report
