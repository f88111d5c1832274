/// \file
/// UXStartupLog: the record of the host libraries' start-up calls.
#pragma once

#include "UXExport.h"

#include <string>
#include <string_view>
#include <vector>

/// Every start-up function of the host libraries records its name here when it runs, so that a
/// host can tell which libraries have started and in what order. One log per process.
class UX_EXPORT UXStartupLog {
public:
    /// Appends the start-up function `startup`, as it runs.
    static void record(std::string_view startup);
    /// The start-up calls made so far, oldest first.
    static std::vector<std::string> const& entries() noexcept;
    /// Forgets the calls recorded so far; the libraries stay started.
    static void clear() noexcept;

    UXStartupLog() = delete;
};
