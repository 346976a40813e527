// Counts heap allocations made through operator new in the benchmark binary (steady frames must make none).
#pragma once

#include <cstdint>

namespace zvbench {

uint64_t AllocationCount();

}  // namespace zvbench
