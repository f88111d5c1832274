#include "FaultPlan.h"

FaultPlan& FaultPlan::the() noexcept {
    static FaultPlan plan;
    return plan;
}

void FaultPlan::arm(std::size_t k) noexcept {
    armed_ = true;
    fired_ = false;
    target_ = k;
    calls_ = 0;
}

bool FaultPlan::disarm() noexcept {
    armed_ = false;
    return fired_;
}

void FaultPlan::tick(char const* site) {
    if (!armed_) {
        return;
    }
    std::size_t const call = calls_++;
    if (call == target_) {
        armed_ = false;
        fired_ = true;
        throw InjectedFault(site, call);
    }
}
