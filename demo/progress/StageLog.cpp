#include "StageLog.h"

namespace kawm::demo {

StageLog::StageLog(ProgressSink& next) noexcept
    : next_(next) {}

void StageLog::begin(std::string_view name, Unit unit, std::uint64_t total) {
    end();
    running_ = Stage{std::string(name), unit, 0, 0};
    started_ = Clock::now();
    isRunning_ = true;
    next_.begin(name, unit, total);
}

void StageLog::advance(std::uint64_t done) {
    running_.done = done;
    next_.advance(done);
}

void StageLog::end() {
    if (!isRunning_) {
        return;
    }
    running_.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    stages_.push_back(std::move(running_));
    isRunning_ = false;
    next_.end();
}

} // namespace kawm::demo
