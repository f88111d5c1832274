// Exception safety of every exported operation: the host calls the module makes throw one at a
// time, the virtual operations of the doubles and the interposed host functions alike.
#include "FaultSweep.h"

#include <gtest/gtest.h>

namespace {

using namespace kawm_test;

class HostCallFaults final : public Injector {
public:
    char const* unit() const override { return "calls"; }
    void arm(std::size_t k) override { FaultPlan::the().arm(k); }
    bool disarm() override { return FaultPlan::the().disarm(); }
    std::size_t counted() const override { return FaultPlan::the().calls(); }
    void const* place() const override { return FaultPlan::the().firedPlace(); }
    Fault recognise(std::exception_ptr const& error, std::size_t k,
                    std::string& problem) const override {
        try {
            std::rethrow_exception(error);
        } catch (InjectedFault const& fault) {
            if (!fault.isOriginal()) {
                problem = "a copy of the exception arrived";
            } else if (fault.call() != k) {
                problem = "another fault arrived";
            }
            return {fault.site()};
        } catch (...) {
            problem = "another exception arrived";
        }
        return {};
    }
};

class HostFault : public ::testing::TestWithParam<Operation> {};

TEST_P(HostFault, PassesEachHostExceptionOnAndReleasesEverything) {
    HostCallFaults injector;
    sweep(GetParam(), injector);
}

INSTANTIATE_TEST_SUITE_P(Operation, HostFault, ::testing::ValuesIn(faultOperations()),
                         [](auto const& tested) { return std::string(tested.param.name); });

} // namespace
