/*
 * Keeps returned blocks on one free list per size and hands them out again, going to the heap only
 * when a list is empty or the request exceeds kMaxBlock. One mutex guards the lists, so a block
 * may come back on another thread.
 */
#include "engine/small_blocks.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace engine::small_blocks {
namespace {

constexpr size_t kStep = 64;  // blocks come in sizes of 64, 128, ... kMaxBlock bytes
constexpr size_t kClasses = kMaxBlock / kStep;

// The link sits in the free block's own first bytes.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex lock;
    std::array<FreeBlock*, kClasses> heads{};
    std::array<int, kClasses> made{};  // blocks of each size taken from the heap so far
};

Lists& TheLists() {
    static Lists* lists = new Lists;  // never destroyed: blocks may come back during exit
    return *lists;
}

// Rounds up: 64 bytes give class 0, 65 give class 1; for zero, bytes - 1 would wrap.
size_t ClassOf(size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kStep;
}

}  // namespace

void* Take(size_t bytes) {
    if (bytes > kMaxBlock) return ::operator new(bytes);
    const size_t c = ClassOf(bytes);
    Lists& l = TheLists();
    {
        std::lock_guard<std::mutex> hold(l.lock);
        if (FreeBlock* b = l.heads[c]) {
            l.heads[c] = b->next;
            return b;
        }
    }
    {
        std::lock_guard<std::mutex> hold(l.lock);
        ++l.made[c];
    }
    return ::operator new((c + 1) * kStep);
}

void Reserve(size_t bytes, int count) {
    Lists& l = TheLists();
    // Smaller sizes are filled too: Reserve(100, 8) brings classes 0 and 1 to 8 blocks made,
    // counting those in use.
    const size_t last = ClassOf(std::min(bytes, kMaxBlock));
    for (size_t c = 0; c <= last; ++c) {
        std::lock_guard<std::mutex> hold(l.lock);
        for (; l.made[c] < count; ++l.made[c]) {
            auto* b = static_cast<FreeBlock*>(::operator new((c + 1) * kStep));
            b->next = l.heads[c];
            l.heads[c] = b;
        }
    }
}

// bytes must match the Take call, as it alone picks the list.
void Give(void* p, size_t bytes) {
    if (!p) return;
    if (bytes > kMaxBlock) {
        ::operator delete(p);
        return;
    }
    const size_t c = ClassOf(bytes);
    Lists& l = TheLists();
    std::lock_guard<std::mutex> hold(l.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = l.heads[c];
    l.heads[c] = b;
}

}  // namespace engine::small_blocks
