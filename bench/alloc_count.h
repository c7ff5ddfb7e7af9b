// The benchmark binary's count of heap allocations (see alloc_count.cpp).
#pragma once

#include <cstdint>

namespace bench {
extern uint64_t g_allocations;
}  // namespace bench
