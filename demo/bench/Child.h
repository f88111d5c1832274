/// \file
/// bench::child: measurements made in processes of their own.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

/// Each measurement of kawm-demo-bench runs in a fresh process, so that it starts, as a user's
/// run does, with memory the process has not touched, and its peak resident set is its own.
namespace kawm::demo::bench::child {

/// A field of /proc/self/status, in KiB ("VmRSS", "VmHWM").
[[nodiscard]] long statusKiB(char const* field);
/// Starts the peak resident set again from the current one.
void resetPeak();

/// What `measure` answers, run in a forked child; exits the bench, saying so, when the child
/// fails.
template <class Figures>
requires std::is_trivially_copyable_v<Figures>
[[nodiscard]] Figures run(std::function<Figures()> const& measure, std::string const& what);

/// The bytes `measure` answers in a forked child, or none when it fails.
[[nodiscard]] bool runRaw(std::function<std::string()> const& measure, std::string& answer);

/// One run of a program as a user runs it.
struct Run {
    double seconds = 0;        ///< wall time, from its start to its end
    std::uint64_t peakKiB = 0; ///< its peak resident set
};

/// Runs `arguments` (the program first), standard output and error to /dev/null, and answers
/// its wall time and peak resident set; exits the bench, saying so, when it fails.
[[nodiscard]] Run program(std::vector<std::string> const& arguments);

/// The folder of the bench's own executable, where kawm-demo lies beside it.
[[nodiscard]] std::string ownFolder();

template <class Figures>
requires std::is_trivially_copyable_v<Figures> Figures run(std::function<Figures()> const& measure,
                                                           std::string const& what) {
    std::string answer;
    bool const ran = runRaw(
        [&measure] {
            Figures const figures = measure();
            return std::string(reinterpret_cast<char const*>(&figures), sizeof figures);
        },
        answer);
    if (!ran || answer.size() != sizeof(Figures)) {
        throw std::runtime_error("the child that measured " + what + " failed");
    }
    Figures figures;
    std::memcpy(&figures, answer.data(), sizeof figures);
    return figures;
}

} // namespace kawm::demo::bench::child
