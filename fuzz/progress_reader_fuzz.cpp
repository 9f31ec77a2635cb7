// libFuzzer entry for the progress file reader: any bytes must give a LevelGoal or a reason,
// within memory proportional to the input, and a LevelGoal it accepts must survive the
// game's own writer unchanged.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "game/missions/progress_stream.h"

namespace {

bool sameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool sameGoal(const Goal& a, const Goal& b) {
  return a.isActive == b.isActive && a.isAchieved == b.isAchieved && a.timeFrame == b.timeFrame &&
         a.type == b.type && a.powerup == b.powerup && a.destroyObject == b.destroyObject &&
         a.purchaseIndex == b.purchaseIndex && a.targetValue == b.targetValue &&
         a.progressValue == b.progressValue && a.currentRunProgress == b.currentRunProgress &&
         a.title == b.title && a.description == b.description && a.bufferint1 == b.bufferint1 &&
         a.bufferint2 == b.bufferint2 && sameFloat(a.bufferfloat1, b.bufferfloat1) &&
         sameFloat(a.bufferfloat2, b.bufferfloat2) && a.bufferstring1 == b.bufferstring1 &&
         a.bufferstring2 == b.bufferstring2 && a.bufferbool1 == b.bufferbool1 && a.bufferbool2 == b.bufferbool2;
}

bool sameLevel(const LevelGoal& a, const LevelGoal& b) {
  if (a.lvl != b.lvl || a.rewardCoins != b.rewardCoins || a.rewardType != b.rewardType ||
      a.goals.size() != b.goals.size())
    return false;
  for (std::size_t i = 0; i < a.goals.size(); ++i)
    if (!sameGoal(a.goals[i], b.goals[i])) return false;
  return true;
}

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
