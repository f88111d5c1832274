// Exception safety of every exported operation: the allocations the module makes fail one at a
// time.
#include "AllocationFaults.h"
#include "FaultSweep.h"
#include "ModuleCode.h"

#include <gtest/gtest.h>

#include <new>
#include <typeinfo>

namespace {

using namespace kawm_test;

// Only the module's own allocations fail: those made while the module's code runs.
class AllocationFailures final : public Injector {
public:
    AllocationFailures() noexcept { allocation_faults::countOnlyFrom(module_code::innermostPlace); }
    AllocationFailures(AllocationFailures const&) = delete;
    AllocationFailures& operator=(AllocationFailures const&) = delete;
    ~AllocationFailures() override { allocation_faults::countOnlyFrom(nullptr); }

    char const* unit() const override { return "allocations"; }
    std::size_t counted() const override { return allocation_faults::allocations(); }
    void const* place() const override { return allocation_faults::failedPlace(); }
    void arm(std::size_t k) override { allocation_faults::failAfter(k); }
    bool disarm() override {
        bool const failed = allocation_faults::failed();
        allocation_faults::disarm();
        return failed;
    }
    Fault recognise(std::exception_ptr const& error, std::size_t /*k*/,
                    std::string& problem) const override {
        try {
            std::rethrow_exception(error);
        } catch (std::bad_alloc const& failure) {
            if (typeid(failure) != typeid(std::bad_alloc)) {
                problem = std::string("another exception arrived: ") + typeid(failure).name();
            }
        } catch (...) {
            problem = "another exception arrived";
        }
        return {};
    }
};

class AllocationFault : public ::testing::TestWithParam<Operation> {};

TEST_P(AllocationFault, PassesEachFailedAllocationOnAndReleasesEverything) {
    AllocationFailures injector;
    sweep(GetParam(), injector);
}

INSTANTIATE_TEST_SUITE_P(Operation, AllocationFault, ::testing::ValuesIn(faultOperations()),
                         [](auto const& tested) { return std::string(tested.param.name); });

} // namespace
