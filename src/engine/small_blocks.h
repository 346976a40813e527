// Small blocks given back to a free list and handed out again: what is made and dropped every few
// frames (routine frames, their tasks, tweens) takes heap memory only while the lists grow.
// Blocks above kMaxBlock come from the heap as usual. Any thread may take and give back.
#pragma once

#include <cstddef>
#include <new>

namespace engine::small_blocks {

constexpr size_t kMaxBlock = 2048;

void* Take(size_t bytes);
void Give(void* p, size_t bytes);  // the same size it was taken with
// Makes blocks of each size up to `bytes` until `count` of that size exist: a scene's first
// routines and tweens then take none from the heap either.
void Reserve(size_t bytes, int count);

// For std::allocate_shared and containers.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::small_blocks
