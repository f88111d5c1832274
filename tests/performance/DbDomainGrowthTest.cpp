// Building a domain: the storage asked for grows in proportion to the nodes adopted.
#include "AllocationFaults.h"
#include "DbDomain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes asked for while a new database adopts n nodes (sub-domains, the plainest nodes).
std::size_t bytesToAdopt(std::size_t n) {
    DbDomain database(L"plant");
    allocation_faults::count();
    for (std::size_t k = 0; k < n; ++k) {
        database.createDomain("n" + std::to_string(k));
    }
    std::size_t const bytes = allocation_faults::bytes();
    allocation_faults::disarm();
    return bytes;
}

TEST(DomainGrowth, AdoptingTwiceTheNodesAsksForAboutTwiceTheBytes) {
    std::size_t const once = bytesToAdopt(2000);
    std::size_t const twice = bytesToAdopt(4000);
    // Linear growth gives a factor near 2; growing the node vector one slot at a time copies it
    // at every adoption, which asks for O(n^2) bytes and a factor near 4.
    EXPECT_LT(twice, 3 * once);
}

} // namespace
