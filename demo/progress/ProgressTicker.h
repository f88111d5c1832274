/// \file
/// ProgressTicker: a thread that keeps a progress line moving while the work runs in long calls.
#pragma once

#include "ProgressLine.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace kawm::demo {

/// Ticks a ProgressLine every tenth of a second on a thread of its own, so that the elapsed time
/// moves on while a stage runs in one call that tells nothing of its advance. The ticker borrows
/// the line, which must outlive it; destroying the ticker stops and joins its thread.
class ProgressTicker {
public:
    explicit ProgressTicker(ProgressLine& line)
        : thread_([this, &line](std::stop_token const& stop) { run(line, stop); }) {}
    ProgressTicker(ProgressTicker const&) = delete;
    ProgressTicker& operator=(ProgressTicker const&) = delete;
    ~ProgressTicker() = default;

private:
    void run(ProgressLine& line, std::stop_token const& stop) {
        std::unique_lock lock(mutex_);
        while (!stop.stop_requested()) {
            // Woken early only by the stop request: the predicate never holds.
            if (!wake_.wait_for(lock, stop, ProgressLine::interval, [] { return false; }) &&
                !stop.stop_requested()) {
                line.tick();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_; ///< last, so that it stops before the members it uses go
};

} // namespace kawm::demo
