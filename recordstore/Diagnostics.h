// Figures about an open engine, for benchmarks and tests.
#pragma once

#include <cstddef>

#include "recordstore/IFileDataSet.h"

namespace rs {

/// Heap bytes the engine's view holds: its record list, counted from the
/// containers themselves (whatever allocator the program uses). 0 for an
/// engine that is not this library's.
std::size_t ViewHeapBytes(const IFileDataSet& engine);

}  // namespace rs
