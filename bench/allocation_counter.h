#pragma once
// Counts every heap allocation of a benchmark program, to tell the loops that allocate.
// Include it in one file of the program only: it replaces operator new.
#include <dlfcn.h>

#include <atomic>
#include <cstddef>

namespace bench {
inline std::atomic<long> allocations{0};
}  // namespace bench

// Counted, then handed to the next operator new in line (the C++ library's, or a
// sanitizer's), so every delete still meets the allocator it expects.
void* operator new(std::size_t n) {
  using Next = void* (*)(std::size_t);
  static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "_Znwm"));
  ++bench::allocations;
  return next(n);
}
