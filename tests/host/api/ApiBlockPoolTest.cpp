// ApiBlockPool: blocks in order, reuse of freed blocks, alignment, and sizes beyond the pool.
#include "ApiBlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uintptr_t address(void* block) {
    return reinterpret_cast<std::uintptr_t>(block);
}

// Each test takes sizes of its own, so that no other test's blocks are in their lists.
TEST(ApiBlockPool, BlocksAskedForInARowLieInARow) {
    std::vector<void*> blocks;
    blocks.reserve(4);
    for (int k = 0; k < 4; ++k) {
        blocks.push_back(ApiBlockPool::allocate(200));
    }
    for (std::size_t k = 1; k < blocks.size(); ++k) {
        EXPECT_EQ(address(blocks[k]), address(blocks[k - 1]) + 200) << k;
    }
    for (void* block : blocks) {
        ApiBlockPool::deallocate(block, 200);
    }
}

TEST(ApiBlockPool, AFreedBlockIsTheNextOfItsSizeAndOnlyOfItsSize) {
    void* const a = ApiBlockPool::allocate(100); // rounded to 104
    void* const b = ApiBlockPool::allocate(104);
    ApiBlockPool::deallocate(a, 100);
    void* const other = ApiBlockPool::allocate(112);
    EXPECT_NE(other, a);
    void* const again = ApiBlockPool::allocate(97);
    EXPECT_EQ(again, a) << "sizes 97 to 104 share one list";
    EXPECT_NE(ApiBlockPool::allocate(104), b);
    // Every block can be written whole without touching its neighbours.
    std::memset(again, 0xAB, 104);
    std::memset(b, 0xCD, 104);
    EXPECT_EQ(static_cast<unsigned char*>(again)[103], 0xAB);
    EXPECT_EQ(static_cast<unsigned char*>(b)[0], 0xCD);
}

TEST(ApiBlockPool, BlocksAreAlignedForObjectsOfTheirSize) {
    for (std::size_t const size : {16U, 48U, 80U, 256U}) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(address(ApiBlockPool::allocate(size)) % 16, 0U) << size;
        }
    }
    for (std::size_t const size : {1U, 24U, 72U, 136U}) {
        EXPECT_EQ(address(ApiBlockPool::allocate(size)) % 8, 0U) << size;
    }
}

TEST(ApiBlockPool, LargerBlocksComeFromTheHeap) {
    void* const large = ApiBlockPool::allocate(ApiBlockPool::maxBlock + 1);
    std::memset(large, 0, ApiBlockPool::maxBlock + 1);
    ApiBlockPool::deallocate(large, ApiBlockPool::maxBlock + 1);
    ApiBlockPool::deallocate(nullptr, 8);
}

} // namespace
