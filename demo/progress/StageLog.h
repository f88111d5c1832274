/// \file
/// StageLog: how long each stage of the work took, and how much it did.
#pragma once

#include "ProgressSink.h"

#include <chrono>
#include <string>
#include <vector>

namespace kawm::demo {

/// Records every stage that it is told of, in order, with its time and the units it did, and
/// passes everything on to `next` (a progress line, or a plain ProgressSink for none), which it
/// borrows and which must outlive it.
class StageLog : public ProgressSink {
public:
    struct Stage {
        std::string name;
        Unit unit;
        std::uint64_t done;
        double seconds;
    };

    explicit StageLog(ProgressSink& next) noexcept;

    void begin(std::string_view name, Unit unit, std::uint64_t total) override;
    void advance(std::uint64_t done) override;
    void end() override;

    /// The stages ended so far, in the order they ran.
    std::vector<Stage> const& stages() const noexcept { return stages_; }

private:
    using Clock = std::chrono::steady_clock;

    ProgressSink& next_;
    std::vector<Stage> stages_;
    Stage running_{};
    Clock::time_point started_;
    bool isRunning_ = false;
};

} // namespace kawm::demo
