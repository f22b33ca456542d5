#pragma once
// Counts every call of the global allocation functions in the benchmark program, so a case can
// report how many allocations its measured work made (the replacements live in alloc_counter.cpp).
#include <cstdint>

namespace bench {

/// Allocations made through any form of global operator new since the program started.
std::uint64_t allocation_count();

}  // namespace bench
