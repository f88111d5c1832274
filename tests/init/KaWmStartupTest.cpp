// kaWmInit in a fresh process: the start-up order, the registrations, the one-shot flag, and a
// start-up that fails at each of its allocations in turn.
#include "AllocationFaults.h"
#include "DbObjAspectFactory.h"
#include "KaWmInit.h"
#include "UXStartupLog.h"
#include "VoObjFactory.h"
#include "VoObjLocator.h"

#include <gtest/gtest.h>

#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

std::vector<std::string> const startupOrder = {"VoObjLocationUpdatesCache::initialize", "voInit",
                                               "khInit", "kaDmsInit", "kaInit"};

TEST(KaWmStartup, FailsAtEachAllocationUntilItCompletesThenStartsNothingMore) {
    auto const& aspectKinds = DbObjAspectFactory::the().ids();
    ASSERT_TRUE(UXStartupLog::entries().empty()) << "loading the library started something";
    ASSERT_EQ(VoObjLocator::primaryLocatorType(), VoObjLocator::hierarchy);

    // Fail the k-th allocation of a start-up, for k = 0, 1, ... until one completes. Each failed
    // start-up passes the exception on and leaves the module unstarted, so the next one runs
    // the whole sequence again; the aspect kinds are registered only after every host library
    // has started.
    std::size_t k = 0;
    for (;; ++k) {
        UXStartupLog::clear();
        std::size_t const kindsBefore = aspectKinds.size();
        allocation_faults::failAfter(k);
        try {
            kaWmInit();
        } catch (std::bad_alloc const&) {
        }
        bool const failed = allocation_faults::failed();
        allocation_faults::disarm();
        if (!failed) {
            break;
        }
        EXPECT_EQ(VoObjLocator::primaryLocatorType(), VoObjLocator::attachment);
        if (aspectKinds.size() > kindsBefore) {
            EXPECT_EQ(UXStartupLog::entries(), startupOrder) << "allocation " << k;
        }
    }
    std::cout << "start-up failed at each of its " << k << " allocations\n";
    EXPECT_GT(k, 0U);

    EXPECT_EQ(UXStartupLog::entries(), startupOrder);
    EXPECT_EQ(aspectKinds, (std::vector<long>{0, 11}));
    EXPECT_TRUE(VoObjFactory::the().contains(VoObjFactory::component));

    UXStartupLog::clear();
    kaWmInit();
    EXPECT_TRUE(UXStartupLog::entries().empty());
    EXPECT_EQ(aspectKinds, (std::vector<long>{0, 11}));
}

} // namespace
