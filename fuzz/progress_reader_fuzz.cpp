// libFuzzer entry for the progress file reader: any bytes must give a LevelGoal or a reason,
// within working memory of a small multiple of the input's size (checked on every input, so
// small inputs already show a record that multiplies memory), and a LevelGoal it accepts
// must survive the game's own writer unchanged.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "game/missions/progress_stream.h"
#include "tests/support/level_equal.h"
#include "tests/support/peak_memory.h"

namespace {

bool sameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool sameLevel(const LevelGoal& a, const LevelGoal& b) { return testing_support::sameLevelFields(a, b, sameFloat); }

// The bound tests/game/progress_stream_test.cpp holds the reader to.
constexpr std::size_t memoryBound(std::size_t size) { return 64 * size + 64 * 1024; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  testing_support::PeakMemory memory;
  auto level = readLevelGoal(std::span<const std::uint8_t>(data, size), &error, &memory);
  if (memory.peak() > memoryBound(size)) std::abort();
  if (!level) {
    if (error.empty()) std::abort();  // every refusal names its reason
    return 0;
  }
  if (level->goals.size() > kMaxLevelGoals) std::abort();
  auto again = readLevelGoal(writeLevelGoal(*level));
  if (!again || !sameLevel(*level, *again)) std::abort();
  return 0;
}
