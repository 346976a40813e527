// Counts the heap allocations of the benchmark binary (steady frames must make none): malloc,
// calloc, realloc and the aligned forms, so operator new and C libraries such as SDL count too.
#pragma once

#include <cstdint>

namespace zvbench {

// Allocations made so far by the calling thread (a frame runs on the main thread; the web
// transport's and other workers' are theirs).
uint64_t AllocationCount();

// While on, the call stack of every allocation the calling thread makes is kept (the first few hundred), to find what
// allocates in a frame that should not.
void RecordAllocationStacks(bool on);
// Writes the kept stacks to stderr (one "allocation N (record R)" block of return addresses each,
// R counting the turns of the record, so a frame's allocations are told apart; as
// backtrace_symbols_fd prints them; addr2line -e <module> turns the offsets into lines) and
// forgets them. Returns how many there were.
int PrintAllocationStacks();

}  // namespace zvbench
