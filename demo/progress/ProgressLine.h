/// \file
/// ProgressLine: one line on a terminal that shows how far the running stage has come.
#pragma once

#include "ProgressSink.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace kawm::demo {

/// Draws the running stage as one line, "STAGE: P% of TOTAL, RATE/s, ELAPSED s", redrawn in
/// place (a carriage return, the text, blanks over what is left of the previous text) at most
/// once a tenth of a second, and blanked by `finish` or at destruction. The line owns nothing; it
/// writes through `write` and reads the time from `now`, both given at construction. Every
/// operation may be called from another thread than the work's, such as a ProgressTicker's.
class ProgressLine : public ProgressSink {
public:
    using Clock = std::chrono::steady_clock;
    using Write = std::function<void(std::string_view)>;
    using Now = std::function<Clock::time_point()>;

    /// The shortest time between two draws.
    static constexpr Clock::duration interval = std::chrono::milliseconds(100);

    explicit ProgressLine(Write write, Now now = &Clock::now);
    ~ProgressLine() override;

    /// A new stage is drawn at once when the last draw is at least `interval` old, else at the
    /// next advance or tick that is.
    void begin(std::string_view name, Unit unit, std::uint64_t total) override;
    void advance(std::uint64_t done) override;
    void end() override;

    /// Redraws the running stage when the last draw is at least `interval` old: for work that
    /// runs in one long call and cannot tell its advance.
    void tick();
    /// Blanks the line, if one is shown, and draws nothing more: before other text goes where the
    /// line is.
    void finish();

    /// The text for stage `name`, `elapsed` after it began, with `done` of `total` units done
    /// (`total` 0: not known).
    [[nodiscard]] static std::string text(std::string_view name, Unit unit, std::uint64_t done,
                                          std::uint64_t total, Clock::duration elapsed);

private:
    void drawIfDue();

    std::mutex mutex_;
    Write write_;
    Now now_;

    // The running stage.
    std::string name_;
    Unit unit_ = Unit::bytes;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
    Clock::time_point started_;
    bool running_ = false;
    bool finished_ = false;

    // What the terminal shows.
    Clock::time_point lastDraw_;
    bool drawn_ = false;    ///< a draw has been made, so lastDraw_ holds
    std::size_t shown_ = 0; ///< the characters of the line now on the terminal
};

} // namespace kawm::demo
