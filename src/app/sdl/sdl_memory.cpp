/*
 * Puts a fixed pool of small blocks behind SDL's allocator, with the C heap for the rest.
 * UseSmallBlockPool builds the pool and hands SDL the four functions Malloc, Calloc, Realloc and
 * Free. Requests go through Take, which falls back to the heap when it gives nothing; Free and
 * Realloc tell by address where a block came from, so blocks carry no header.
 */
#include "app/sdl/sdl_memory.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zvsdl {
namespace {

// Two sizes cover SDL's bookkeeping (list nodes, blit maps, texture and surface records); pixels
// and anything larger go to the C heap as before.
constexpr size_t kSmall = 64;
constexpr size_t kLarge = 512;
// Indices are kept as uint16_t, so neither count may pass 65536.
constexpr size_t kSmallCount = 4096;
constexpr size_t kLargeCount = 1024;

// Both block sizes are multiples of 16, so each block keeps the slab's 16-byte alignment.
struct alignas(16) Slab {
    unsigned char small[kSmallCount][kSmall];
    unsigned char large[kLargeCount][kLarge];
};

struct Pool {
    Slab* slab = nullptr;
    // free blocks as a stack of indices, per size
    uint16_t smallFree[kSmallCount];
    uint16_t largeFree[kLargeCount];
    size_t smallTop = 0, largeTop = 0;
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    std::atomic<size_t> inUse{0}, misses{0};
};

Pool& ThePool() {
    static Pool* pool = [] {
        auto* p = new Pool;
        p->slab = static_cast<Slab*>(std::aligned_alloc(alignof(Slab), sizeof(Slab)));
        // Filled backwards so that block 0 is on top and is handed out first.
        for (size_t i = 0; i < kSmallCount; ++i) p->smallFree[i] = static_cast<uint16_t>(kSmallCount - 1 - i);
        for (size_t i = 0; i < kLargeCount; ++i) p->largeFree[i] = static_cast<uint16_t>(kLargeCount - 1 - i);
        p->smallTop = kSmallCount;
        p->largeTop = kLargeCount;
        return p;
    }();  // never freed: SDL may free blocks while statics are torn down
    return *pool;
}

struct Guard {
    explicit Guard(Pool& p) : pool(p) {
        // Spins, and is not recursive: hold it just for a push or pop, and allocate nothing under
        // it.
        while (pool.lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Guard() { pool.lock.clear(std::memory_order_release); }
    Pool& pool;
};

// The block's size, or 0 when p is not the pool's.
size_t BlockSize(const Pool& pool, const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    const auto* s = pool.slab;
    if (b >= &s->small[0][0] && b < &s->small[0][0] + sizeof(s->small)) return kSmall;
    if (b >= &s->large[0][0] && b < &s->large[0][0] + sizeof(s->large)) return kLarge;
    return 0;
}

void* Take(size_t size) {
    Pool& pool = ThePool();
    if (size == 0 || size > kLarge) return nullptr;
    void* out = nullptr;
    {
        const Guard g(pool);
        // A small request takes a large block once the small ones run out, so 40 bytes may occupy
        // 512.
        if (size <= kSmall && pool.smallTop > 0)
            out = pool.slab->small[pool.smallFree[--pool.smallTop]];
        else if (pool.largeTop > 0)
            out = pool.slab->large[pool.largeFree[--pool.largeTop]];
    }
    if (out)
        pool.inUse.fetch_add(1, std::memory_order_relaxed);
    else
        pool.misses.fetch_add(1, std::memory_order_relaxed);
    return out;
}

void Give(void* p, size_t blockSize) {
    Pool& pool = ThePool();
    const auto* b = static_cast<unsigned char*>(p);
    {
        const Guard g(pool);
        // The offset gives the index back: 128 bytes into the small part is block 2.
        if (blockSize == kSmall)
            pool.smallFree[pool.smallTop++] = static_cast<uint16_t>((b - &pool.slab->small[0][0]) / kSmall);
        else
            pool.largeFree[pool.largeTop++] = static_cast<uint16_t>((b - &pool.slab->large[0][0]) / kLarge);
    }
    pool.inUse.fetch_sub(1, std::memory_order_relaxed);
}

void* Malloc(size_t size) {
    if (void* p = Take(size)) return p;
    return std::malloc(size);
}

void* Calloc(size_t count, size_t size) {
    // Dividing avoids overflow in the product: for count 3 the limit is 170, a total of 510.
    if (count != 0 && size <= kLarge / count) {
        const size_t total = count * size;
        if (void* p = Take(total)) {
            // A reused block still holds its last owner's bytes.
            std::memset(p, 0, total);
            return p;
        }
    }
    return std::calloc(count, size);
}

void Free(void* p) {
    if (!p) return;
    if (const size_t block = BlockSize(ThePool(), p)) {
        Give(p, block);
        return;
    }
    std::free(p);
}

void* Realloc(void* p, size_t size) {
    if (!p) return Malloc(size);
    const size_t block = BlockSize(ThePool(), p);
    if (!block) return std::realloc(p, size);
    if (size == 0) {  // as the C heap does: the block is freed
        Give(p, block);
        return nullptr;
    }
    // Shrinking never moves a block.
    if (size <= block) return p;
    void* q = Malloc(size);
    if (!q) return nullptr;
    // The requested size isn't recorded, so the whole block is copied; q is larger than that.
    std::memcpy(q, p, block);
    Give(p, block);
    return q;
}

}  // namespace

void UseSmallBlockPool() {
    static const bool done = [] {
        ThePool();
        return SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free) == 0;
    }();
    (void)done;
}

size_t SmallBlocksInUse() {
    return ThePool().inUse.load(std::memory_order_relaxed);
}

size_t SmallBlockMisses() {
    return ThePool().misses.load(std::memory_order_relaxed);
}

}  // namespace zvsdl
