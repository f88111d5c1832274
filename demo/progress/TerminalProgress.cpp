#include "TerminalProgress.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kawm::demo {

namespace {

// Writes straight to standard error, as far as it will go: progress is no reason to fail.
void writeStandardError(std::string_view text) {
    while (!text.empty()) {
        ssize_t const n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

bool TerminalProgress::wanted(bool quiet, bool forced) {
    return forced || (!quiet && isatty(STDERR_FILENO) == 1);
}

bool TerminalProgress::sharesStandardOutput() {
    struct stat out {};
    struct stat err {};
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

// The line is made before the log that passes everything on to it.
TerminalProgress::TerminalProgress(bool show)
    : log_(show ? static_cast<ProgressSink&>(line_.emplace(writeStandardError))
                : ProgressSink::none()) {
    if (show) {
        ticker_.emplace(*line_);
    }
}

TerminalProgress::~TerminalProgress() {
    finish();
}

void TerminalProgress::finish() {
    ticker_.reset();
    if (line_) {
        line_->finish();
    }
}

} // namespace kawm::demo
