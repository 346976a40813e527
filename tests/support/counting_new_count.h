// The allocation count of tests/support/counting_new.h, for the other files of a test binary
// whose one file includes that header (it alone replaces operator new).
#pragma once

#include <cstdint>

namespace zvtest::counting_new {
inline thread_local uint64_t tNews = 0;

// Allocations made so far by the calling thread.
inline uint64_t Count() {
    return tNews;
}
}  // namespace zvtest::counting_new
