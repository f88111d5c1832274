/// \file
/// ExitStatus: how kawm-demo ends, one status for each kind of outcome.
#pragma once

namespace kawm::demo::cli {

/// The exit status of kawm-demo. A script tells by it what went wrong without reading the
/// message, which is always one line on standard error.
enum class ExitStatus {
    success = 0,
    failure = 1,    ///< the program failed: it could not write its output, or ran out of memory
    usage = 2,      ///< the command line is wrong, or the keys that --objects names cannot be read
    badModel = 3,   ///< the model file cannot be read, or is no valid model
    unknownKey = 4, ///< some key of --object or --objects names no model object
};

/// The statuses explained, as --help ends (and with it the manual page, made from --help).
inline constexpr char const* exitStatusHelp =
    "Exit status:\n"
    "  0  success\n"
    "  1  the program failed: it could not write its output, or ran out of memory\n"
    "  2  usage error: an unknown option, a value out of range, options that exclude each\n"
    "     other, keys for --objects that cannot be read or a line too long to be a key\n"
    "  3  the model file cannot be read or is not a valid model\n"
    "  4  some key of --object or --objects names no model object\n";

} // namespace kawm::demo::cli
