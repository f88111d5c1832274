// ApiBlockPool: blocks in order, reuse of freed blocks and of emptied slabs, alignment, sizes
// beyond the pool, and blocks that cross threads.
#include "ApiBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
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

// The 64 KiB slab that holds a block.
std::uintptr_t slabOf(void const* block) {
    return reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{0xFFFF};
}

// A thread that ends gives back every block it kept: the slabs its blocks emptied serve
// another size. The sizes are the test's own: blocks of 1016 bytes, 64 a slab, fill four slabs,
// which the thread takes whole, in batches of 32.
TEST(ApiBlockPool, ASlabEmptiedServesAnotherSize) {
    std::set<std::uintptr_t> emptied;
    std::thread([&emptied] {
        std::vector<void*> blocks;
        for (int k = 0; k < 4 * 64; ++k) {
            blocks.push_back(ApiBlockPool::allocate(1016));
            emptied.insert(slabOf(blocks.back()));
        }
        for (void* const block : blocks) {
            ApiBlockPool::deallocate(block, 1016);
        }
    }).join();
    ASSERT_EQ(emptied.size(), 4U);
    // Emptied slabs are taken before new ones, the last emptied first: so all four serve the
    // next four slabs of blocks, whichever size they are for.
    std::vector<void*> others;
    std::set<std::uintptr_t> reused;
    for (int k = 0; k < 4 * 64; ++k) {
        others.push_back(ApiBlockPool::allocate(1008));
        reused.insert(slabOf(others.back()));
        std::memset(others.back(), 0x5A, 1008);
    }
    EXPECT_EQ(reused, emptied);
    for (void* const block : others) {
        ApiBlockPool::deallocate(block, 1008);
    }
}

// Blocks made on one thread and given back on another, by several threads at once, each
// keeping what it wrote.
TEST(ApiBlockPool, BlocksCrossThreadsIntact) {
    constexpr std::size_t perThread = 3000;
    constexpr std::size_t threads = 4;
    std::vector<std::vector<unsigned char*>> made(threads);
    auto const sizeOf = [](std::size_t k) { return 8 + (k % 12) * 40; };
    std::vector<std::thread> makers;
    for (std::size_t t = 0; t < threads; ++t) {
        makers.emplace_back([&made, &sizeOf, t] {
            for (std::size_t k = 0; k < perThread; ++k) {
                auto* const block = static_cast<unsigned char*>(ApiBlockPool::allocate(sizeOf(k)));
                std::fill_n(block, sizeOf(k), static_cast<unsigned char>(t * 16 + k % 16));
                made[t].push_back(block);
            }
        });
    }
    for (std::thread& maker : makers) {
        maker.join();
    }
    std::vector<std::thread> takers;
    for (std::size_t t = 0; t < threads; ++t) {
        // Each thread gives back another thread's blocks, and makes and gives back its own.
        takers.emplace_back([&made, &sizeOf, t] {
            std::vector<unsigned char*> const& theirs = made[(t + 1) % threads];
            for (std::size_t k = 0; k < perThread; ++k) {
                auto const expected = static_cast<unsigned char>(((t + 1) % threads) * 16 + k % 16);
                EXPECT_EQ(theirs[k][0], expected);
                EXPECT_EQ(theirs[k][sizeOf(k) - 1], expected);
                ApiBlockPool::deallocate(theirs[k], sizeOf(k));
                void* const mine = ApiBlockPool::allocate(sizeOf(k));
                std::memset(mine, 0, sizeOf(k));
                ApiBlockPool::deallocate(mine, sizeOf(k));
            }
        });
    }
    for (std::thread& taker : takers) {
        taker.join();
    }
}

} // namespace
