#include "ProgressLine.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kawm::demo {

namespace {

// One decimal: "12.3".
std::string decimal(double value) {
    std::array<char, 32> buffer{};
    int const n = std::snprintf(buffer.data(), buffer.size(), "%.1f", value);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : "?";
}

// A count of `unit`: bytes in decimal multiples ("12.3 MB"), objects as they are.
std::string amount(double value, ProgressSink::Unit unit) {
    if (unit == ProgressSink::Unit::objects) {
        return std::to_string(static_cast<std::uint64_t>(value)) + " objects";
    }
    static constexpr std::array<char const*, 5> prefixes{"B", "kB", "MB", "GB", "TB"};
    std::size_t prefix = 0;
    while (value >= 1000 && prefix + 1 < prefixes.size()) {
        value /= 1000;
        ++prefix;
    }
    return prefix == 0 ? std::to_string(static_cast<std::uint64_t>(value)) + " B"
                       : decimal(value) + ' ' + prefixes[prefix];
}

} // namespace

ProgressLine::ProgressLine(Write write, Now now)
    : write_(std::move(write))
    , now_(std::move(now)) {}

ProgressLine::~ProgressLine() {
    finish();
}

void ProgressLine::begin(std::string_view name, Unit unit, std::uint64_t total) {
    std::scoped_lock const lock(mutex_);
    name_ = name;
    unit_ = unit;
    total_ = total;
    done_ = 0;
    started_ = now_();
    running_ = true;
    drawIfDue();
}

void ProgressLine::advance(std::uint64_t done) {
    std::scoped_lock const lock(mutex_);
    done_ = done;
    drawIfDue();
}

void ProgressLine::end() {
    std::scoped_lock const lock(mutex_);
    running_ = false;
}

void ProgressLine::tick() {
    std::scoped_lock const lock(mutex_);
    drawIfDue();
}

void ProgressLine::finish() {
    std::scoped_lock const lock(mutex_);
    finished_ = true;
    if (shown_ == 0) {
        return;
    }
    write_('\r' + std::string(shown_, ' ') + '\r');
    shown_ = 0;
}

std::string ProgressLine::text(std::string_view name, Unit unit, std::uint64_t done,
                               std::uint64_t total, Clock::duration elapsed) {
    std::string line(name);
    line += ':';
    std::string separator = " ";
    if (total > 0) {
        line += separator + std::to_string(std::min<std::uint64_t>(done * 100 / total, 100)) +
                "% of " + amount(static_cast<double>(total), unit);
        separator = ", ";
    } else if (done > 0) {
        line += separator + amount(static_cast<double>(done), unit);
        separator = ", ";
    }
    double const seconds = std::chrono::duration<double>(elapsed).count();
    if (done > 0 && seconds > 0) {
        line += separator + amount(static_cast<double>(done) / seconds, unit) + "/s";
        separator = ", ";
    }
    return line + separator + decimal(seconds) + " s";
}

void ProgressLine::drawIfDue() {
    if (!running_ || finished_) {
        return;
    }
    Clock::time_point const now = now_();
    if (drawn_ && now - lastDraw_ < interval) {
        return;
    }
    std::string const line = text(name_, unit_, done_, total_, now - started_);
    std::string const blanks(shown_ > line.size() ? shown_ - line.size() : 0, ' ');
    write_('\r' + line + blanks);
    shown_ = line.size();
    lastDraw_ = now;
    drawn_ = true;
}

} // namespace kawm::demo
