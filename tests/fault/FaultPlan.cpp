#include "FaultPlan.h"

#include "ModuleCode.h"

namespace kawm_test {

FaultPlan& FaultPlan::the() noexcept {
    static FaultPlan plan;
    return plan;
}

void FaultPlan::arm(std::size_t k) noexcept {
    armed_ = true;
    fired_ = false;
    target_ = k;
    calls_ = 0;
    place_ = nullptr;
}

bool FaultPlan::disarm() noexcept {
    armed_ = false;
    return fired_;
}

void FaultPlan::tick(char const* site) {
    if (armed_) {
        count(site, module_code::innermostPlace());
    }
}

void FaultPlan::tickFrom(char const* site, void const* caller) {
    if (armed_) {
        count(site, module_code::contains(caller) ? caller : nullptr);
    }
}

void FaultPlan::count(char const* site, void const* place) {
    if (place == nullptr) {
        return;
    }
    std::size_t const call = calls_++;
    if (call == target_) {
        armed_ = false;
        fired_ = true;
        place_ = place;
        throw InjectedFault(site, call);
    }
}

} // namespace kawm_test
