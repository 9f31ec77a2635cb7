// Freed memory goes back to the system when asked.
#include "platform/core/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(ReleaseFreedMemory, HandsBackThePagesOfFreedBlocksBetweenLiveOnes) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "only glibc's allocator keeps freed pages this way";
#endif
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator holds freed blocks back on purpose";
#endif
  if (residentKb() <= 0) GTEST_SKIP() << "no /proc/self/statm here";
  // 64 MB in small blocks, every 64th kept: the heap cannot shrink from its top, so only
  // handing back the pages inside it brings the figure down.
  constexpr std::size_t kBlocks = 64 * 1024, kBlock = 1024;
  std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
  for (auto& b : blocks) {
    b.reset(new char[kBlock]);
    for (std::size_t i = 0; i < kBlock; i += 64) b[i] = 1;  // touch it: resident
  }
  for (std::size_t i = 0; i < kBlocks; ++i)
    if (i % 64 != 0) blocks[i].reset();
  const long before = residentKb();
  releaseFreedMemory();
  const long after = residentKb();
  EXPECT_LT(after, before - 32 * 1024) << "resident " << before << " kB before, " << after << " kB after";
}

}  // namespace
}  // namespace engine
