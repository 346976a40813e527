// SDL's small allocations come from a fixed pool once the context is up: blocks are handed out and
// taken back, calloc clears, realloc keeps the contents as a block grows out of the pool, a request
// the pool cannot serve goes to the C heap, and threads share the pool safely.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_memory.h"

namespace {

TEST(SdlSmallBlocks, SmallRequestsComeFromThePoolAndGoBack) {
    zvsdl::UseSmallBlockPool();
    const size_t before = zvsdl::SmallBlocksInUse();
    void* a = SDL_malloc(16);
    void* b = SDL_malloc(400);
    void* big = SDL_malloc(4096);  // pixels and the like stay on the C heap
    EXPECT_EQ(zvsdl::SmallBlocksInUse(), before + 2);

    auto* c = static_cast<unsigned char*>(SDL_calloc(10, 20));
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(c[i], 0) << i;
    std::memset(c, 0x5a, 200);
    // grown past its block: a C heap block with the same bytes, the pool's block back
    auto* grown = static_cast<unsigned char*>(SDL_realloc(c, 2000));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(grown[i], 0x5a) << i;
    EXPECT_EQ(zvsdl::SmallBlocksInUse(), before + 2);
    // shrunk or grown within its block: the same block
    void* a2 = SDL_realloc(a, 40);
    EXPECT_EQ(a2, a);

    SDL_free(a2);
    SDL_free(b);
    SDL_free(big);
    SDL_free(grown);
    SDL_free(nullptr);
    EXPECT_EQ(zvsdl::SmallBlocksInUse(), before);
}

TEST(SdlSmallBlocks, AnEmptyPoolPassesRequestsToTheHeapAndThreadsShareIt) {
    zvsdl::UseSmallBlockPool();
    const size_t before = zvsdl::SmallBlocksInUse();
    const size_t missed = zvsdl::SmallBlockMisses();
    std::vector<void*> blocks;
    for (int i = 0; i < 6000; ++i) {  // more than both sizes hold together
        void* p = SDL_malloc(24);
        ASSERT_NE(p, nullptr);
        std::memset(p, i & 0xff, 24);
        blocks.push_back(p);
    }
    EXPECT_GT(zvsdl::SmallBlockMisses(), missed);
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char*>(blocks[i])[23], static_cast<unsigned char>(i & 0xff)) << i;
    for (void* p : blocks) SDL_free(p);
    EXPECT_EQ(zvsdl::SmallBlocksInUse(), before);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 20000; ++i) {
                void* p = SDL_malloc(size_t(8 + i % 500));
                static_cast<unsigned char*>(p)[0] = 1;
                SDL_free(p);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(zvsdl::SmallBlocksInUse(), before);
}

// The context hands SDL the pool before SDL starts.
TEST(SdlSmallBlocks, TheContextStartsSdlOnThePool) {
    zvsdl::SdlContext sdl(true);
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    SDL_malloc_func m = nullptr;
    SDL_calloc_func c = nullptr;
    SDL_realloc_func r = nullptr;
    SDL_free_func f = nullptr;
    SDL_GetMemoryFunctions(&m, &c, &r, &f);
    const size_t before = zvsdl::SmallBlocksInUse();
    void* p = m(32);
    EXPECT_EQ(zvsdl::SmallBlocksInUse(), before + 1);
    f(p);
    EXPECT_EQ(zvsdl::SmallBlocksInUse(), before);
}

}  // namespace
