// ApiId: an identifier slot through all its generations to its retirement. A node is made and
// destroyed a billion times over in one slot, so these tests are labelled slow and run in an
// optimised build (.ci/run), not in the everyday suite.
#include "ApiId.h"
#include "ApiNodeTable.h"
#include "DbObj.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

class TestObj : public DbObj {};

// An identifier's slot and generation, as it holds them.
std::array<std::uint32_t, 2> partsOf(ApiId id) {
    return std::bit_cast<std::array<std::uint32_t, 2>>(id);
}

// The first node of the process takes a fresh slot; while no other node is made or destroyed,
// the slot goes to the next node made each time its node is destroyed, a generation later, until
// it has given out generationsPerSlot identifiers and retires. No identifier it gave, of the
// first generation, of every 2^20th or of the last ones, designates a later node.
TEST(ApiIdGenerations, ASlotRetiresAfterItsLastGenerationAndNoIdentifierComesBack) {
    ApiNodeTable const& table = ApiNodeTable::the();
    ASSERT_EQ(table.size(), 0U) << "the test needs a process of its own";
    std::optional<TestObj> node;
    node.emplace();
    std::uint32_t const slot = partsOf(node->id())[0];
    std::vector<ApiId> given{node->id()};
    for (std::uint32_t count = 2; count <= ApiNodeTable::generationsPerSlot; ++count) {
        node.reset();
        node.emplace();
        ApiId const id = node->id();
        if (partsOf(id)[0] != slot) {
            FAIL() << "the slot retired after " << count - 1 << " generations";
        }
        if (count % (1U << 20) == 0 || ApiNodeTable::generationsPerSlot - count < 4) {
            given.push_back(id);
        }
    }
    node.reset();
    node.emplace();
    EXPECT_NE(partsOf(node->id())[0], slot) << "a slot whose generations are used up retires";
    EXPECT_EQ(ApiNodeTable::tagOf(node->id()), ApiNodeTable::tagOf(given.front()));
    for (ApiId const& id : given) {
        EXPECT_EQ(table.node(id), nullptr);
        EXPECT_NE(id, node->id());
    }
    EXPECT_EQ(table.node(node->id()), &*node);
    EXPECT_EQ(given.size(), 1 + ApiNodeTable::generationsPerSlot / (1U << 20) + 4);
}

} // namespace
