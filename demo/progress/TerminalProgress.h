/// \file
/// TerminalProgress: the progress of the program's work on standard error, and its stages' times.
#pragma once

#include "ProgressLine.h"
#include "ProgressTicker.h"
#include "StageLog.h"

#include <optional>
#include <vector>

namespace kawm::demo {

/// Logs the time of every stage it is told of and, when asked to show progress, draws it as a
/// ProgressLine on standard error, ticked by a ProgressTicker. It owns both; the line is blanked
/// by `finish` or at destruction.
class TerminalProgress {
public:
    /// Whether progress is shown: when `forced`, else when standard error is a terminal and not
    /// `quiet`.
    [[nodiscard]] static bool wanted(bool quiet, bool forced);
    /// Whether standard output and standard error lead to the same file or terminal, where the
    /// line would break into the output.
    [[nodiscard]] static bool sharesStandardOutput();

    explicit TerminalProgress(bool show);
    TerminalProgress(TerminalProgress const&) = delete;
    TerminalProgress& operator=(TerminalProgress const&) = delete;
    ~TerminalProgress();

    /// Where the work tells of its stages.
    ProgressSink& stages() noexcept { return log_; }
    /// The stages ended so far, with their times.
    std::vector<StageLog::Stage> const& times() const noexcept { return log_.stages(); }

    /// Blanks the line for good: before other text goes to standard error, or to standard output
    /// when both lead to the same place. The times are still logged.
    void finish();

private:
    std::optional<ProgressLine> line_;
    std::optional<ProgressTicker> ticker_;
    StageLog log_;
};

} // namespace kawm::demo
