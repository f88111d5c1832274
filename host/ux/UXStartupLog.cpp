#include "UXStartupLog.h"

namespace {

std::vector<std::string>& log() {
    static auto* const entries = new std::vector<std::string>(); // lives until the process ends
    return *entries;
}

} // namespace

void UXStartupLog::record(std::string_view startup) {
    log().emplace_back(startup);
}

std::vector<std::string> const& UXStartupLog::entries() noexcept {
    return log();
}

void UXStartupLog::clear() noexcept {
    log().clear();
}
