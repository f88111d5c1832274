// DbDomain::createNode when an allocation fails: the domain holds the node with its name and
// key, or it is as it was.
#include "AllocationFaults.h"
#include "DbDomain.h"
#include "DbIterator.h"
#include "DbObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

namespace {

class TestObj : public DbObj {};

std::size_t walked(DbDomain const& domain) {
    std::unique_ptr<DbIterator> const it(domain.createIterator(nullptr));
    std::size_t count = 0;
    while (it->next()) {
        ++count;
    }
    return count;
}

// Sizes on either side of the growth of the node vector and of the segment index.
class AdoptionFault : public testing::TestWithParam<std::size_t> {};

TEST_P(AdoptionFault, EachFailedAllocationLeavesTheDomainAsItWas) {
    std::size_t const held = GetParam();
    for (std::size_t n = 0;; ++n) {
        DbDomain database(L"plant");
        for (std::size_t k = 0; k < held; ++k) {
            database.createNode<TestObj>("n" + std::to_string(k));
        }
        allocation_faults::failAfter(n);
        bool thrown = false;
        try {
            database.createNode<TestObj>("pump");
        } catch (std::bad_alloc const&) {
            thrown = true;
        }
        bool const failed = allocation_faults::failed();
        allocation_faults::disarm();
        ASSERT_EQ(thrown, failed) << n;
        if (!failed) {
            EXPECT_EQ(database.child("pump")->key, ApiKey("pump"));
            EXPECT_EQ(database.numOfNodes(), held + 1);
            return;
        }
        EXPECT_EQ(database.child("pump"), nullptr) << n;
        EXPECT_EQ(database.numOfNodes(), held) << n;
        EXPECT_EQ(walked(database), held) << n;
        for (std::size_t k = 0; k < held; ++k) {
            EXPECT_NE(database.child("n" + std::to_string(k)), nullptr) << n << ' ' << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Held, AdoptionFault, testing::Values(0, 5, 6, 8, 12));

} // namespace
