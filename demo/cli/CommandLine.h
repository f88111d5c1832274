/// \file
/// CommandLine: what kawm-demo's options ask for, read and checked before any work.
#pragma once

#include "ExitStatus.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kawm::demo::cli {

/// What the options ask for, every value in range and no option contradicting another.
struct Options {
    /// The model file; none for the embedded example, "-" for standard input.
    std::optional<std::string> modelFile;
    std::string format = "text"; ///< text, json, svg, dot or html; ifc with generate
    std::vector<std::string> objectKeys;
    /// The file of keys for --objects, "-" for standard input; none without --objects.
    std::optional<std::string> keysFile;
    bool summary = false; ///< also when --domains asks for the summary
    bool domains = false;
    bool full = false;
    bool quiet = false;
    bool progress = false;
    std::uint64_t maxModelSize;
    /// The number of objects to generate; none without --generate.
    std::optional<std::uint64_t> generate;
    std::uint64_t seed = 1;
};

/// The name that stands for "-" in messages about standard input.
inline constexpr char const* standardInputName = "(standard input)";

/// Reads the command line `argv` (`argc` words, the program's name first). Answers the options,
/// or the status to end with at once: success after --help or --version, written to `out`
/// (failure, with one line on `err`, when it cannot be written); usage after one line on `err`
/// naming the option at fault, or the two that exclude each other.
[[nodiscard]] std::variant<Options, ExitStatus>
parseCommandLine(int argc, char const* const* argv, std::ostream& out, std::ostream& err);

} // namespace kawm::demo::cli
