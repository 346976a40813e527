// SDL's own small allocations served from a fixed pool. SDL's software copy allocates a list
// node each time a picture is copied to another target or another way than the last time, and
// frees it again at the next switch: churn a steady frame must not put on the heap.
#pragma once

#include <cstddef>

namespace zvsdl {

// Hands SDL (and the libraries that allocate through it) the pool's functions. Called before
// SDL starts; blocks SDL took from the C heap earlier are still freed there.
void UseSmallBlockPool();

// Blocks of the pool in use now, and requests it had to pass to the C heap for want of a free
// block of their size (both for tests).
size_t SmallBlocksInUse();
size_t SmallBlockMisses();

}  // namespace zvsdl
