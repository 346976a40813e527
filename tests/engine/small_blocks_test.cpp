// Small blocks: one given back is handed out again for any size of its class, and blocks of
// different classes, or above the largest, are never mixed up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/small_blocks.h"

namespace zvtest {
namespace {

using namespace engine;

TEST(SmallBlocks, AGivenBackBlockServesItsClassAgainAndNoOther) {
    struct Case {
        size_t given, asked;
        bool same;  // the block given back is the one handed out
    };
    const Case cases[] = {
        {40, 40, true}, {40, 64, true}, {64, 1, true}, {300, 257, true}, {300, 320, true},
        {64, 65, false}, {320, 321, false}, {2048, 2047, true},
    };
    for (const Case& c : cases) {
        void* p = small_blocks::Take(c.given);
        std::memset(p, 0xab, c.given);  // the whole size is usable
        small_blocks::Give(p, c.given);
        void* q = small_blocks::Take(c.asked);
        EXPECT_EQ(p == q, c.same) << c.given << " then " << c.asked;
        small_blocks::Give(q, c.asked);
        if (p != q) {
            // the first block waits on its own list
            void* again = small_blocks::Take(c.given);
            EXPECT_EQ(again, p) << c.given;
            small_blocks::Give(again, c.given);
        }
    }
}

TEST(SmallBlocks, BlocksInUseAreDistinctAndLargeOnesComeFromTheHeap) {
    std::vector<void*> held;
    for (int i = 0; i < 50; ++i) held.push_back(small_blocks::Take(100));
    for (size_t i = 0; i < held.size(); ++i)
        for (size_t j = i + 1; j < held.size(); ++j) EXPECT_NE(held[i], held[j]);
    for (void* p : held) small_blocks::Give(p, 100);
    void* big = small_blocks::Take(small_blocks::kMaxBlock + 1);
    std::memset(big, 0, small_blocks::kMaxBlock + 1);
    small_blocks::Give(big, small_blocks::kMaxBlock + 1);
}

TEST(SmallBlocks, AllocatorServesSharedObjects) {
    struct Pair {
        int a, b;
    };
    auto p = std::allocate_shared<Pair>(small_blocks::Allocator<Pair>(), Pair{1, 2});
    EXPECT_EQ(p->a + p->b, 3);
}

}  // namespace
}  // namespace zvtest
