#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

// glibc's own allocator under the names every program may replace (see glibc's "Replacing
// malloc"): the counting versions below forward to it, so memory from either side frees on both.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
thread_local uint64_t tAllocations = 0;  // a frame is the main thread's: workers are counted apart

constexpr int kMaxStacks = 20000;
constexpr int kDepth = 28;
struct Stack {
    int record;  // which turn of the record (a frame, in the frame counts)
    int depth;
    void* frames[kDepth];
};
Stack gStacks[kMaxStacks];
std::atomic<int> gStackCount{0};
std::atomic<bool> gRecording{false};
std::atomic<int> gRecord{0};  // turns of the record so far
thread_local bool tInRecord = false;  // backtrace may allocate itself

thread_local bool tRecordHere = false;  // the thread that turned the record on

inline void Count() {
    ++tAllocations;
    if (!tRecordHere || !gRecording.load(std::memory_order_relaxed) || tInRecord) return;
    const int slot = gStackCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kMaxStacks) return;
    tInRecord = true;
    gStacks[slot].record = gRecord.load(std::memory_order_relaxed);
    gStacks[slot].depth = backtrace(gStacks[slot].frames, kDepth);
    tInRecord = false;
}
}  // namespace

namespace zvbench {
uint64_t AllocationCount() {
    return tAllocations;
}

void RecordAllocationStacks(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: done here, outside the record.
        void* warm[4];
        tInRecord = true;
        backtrace(warm, 4);
        tInRecord = false;
        gRecord.fetch_add(1, std::memory_order_relaxed);
    }
    tRecordHere = on;
    gRecording.store(on, std::memory_order_relaxed);
}

int PrintAllocationStacks() {
    const int n = std::min(gStackCount.load(), kMaxStacks);
    for (int i = 0; i < n; ++i) {
        char head[64];
        const int len = std::snprintf(head, sizeof head, "allocation %d (record %d)\n", i, gStacks[i].record);
        if (write(2, head, static_cast<size_t>(len)) < 0) break;
        backtrace_symbols_fd(gStacks[i].frames, gStacks[i].depth, 2);
    }
    const int total = gStackCount.exchange(0);
    return total;
}
}  // namespace zvbench

extern "C" {
void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
    Count();
    return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
