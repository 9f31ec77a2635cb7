// libFuzzer entry for the progress file reader: any bytes must give a LevelGoal or a reason,
// within memory proportional to the input, and a LevelGoal it accepts must survive the
// game's own writer unchanged.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "game/missions/progress_stream.h"
#include "tests/support/level_equal.h"

namespace {

bool sameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool sameLevel(const LevelGoal& a, const LevelGoal& b) { return testing_support::sameLevelFields(a, b, sameFloat); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto level = readLevelGoal(std::span<const std::uint8_t>(data, size), &error);
  if (!level) {
    if (error.empty()) std::abort();  // every refusal names its reason
    return 0;
  }
  auto again = readLevelGoal(writeLevelGoal(*level));
  if (!again || !sameLevel(*level, *again)) std::abort();
  return 0;
}
