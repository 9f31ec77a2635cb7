#pragma once
// Field-by-field comparison of two LevelGoals for the progress file tests. Floats match by
// bits, except that any NaN matches any NaN: the JSON tools and the .NET runtime keep no
// payloads.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/progress_command.h"
#include "game/missions/goal.h"

namespace testing_support {

inline bool sameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool sameGoal(const Goal& a, const Goal& b) {
  return a.isActive == b.isActive && a.isAchieved == b.isAchieved && a.timeFrame == b.timeFrame &&
         a.type == b.type && a.powerup == b.powerup && a.destroyObject == b.destroyObject &&
         a.purchaseIndex == b.purchaseIndex && a.targetValue == b.targetValue &&
         a.progressValue == b.progressValue && a.currentRunProgress == b.currentRunProgress &&
         a.title == b.title && a.description == b.description && a.bufferint1 == b.bufferint1 &&
         a.bufferint2 == b.bufferint2 && sameFloat(a.bufferfloat1, b.bufferfloat1) &&
         sameFloat(a.bufferfloat2, b.bufferfloat2) && a.bufferstring1 == b.bufferstring1 &&
         a.bufferstring2 == b.bufferstring2 && a.bufferbool1 == b.bufferbool1 && a.bufferbool2 == b.bufferbool2;
}

inline ::testing::AssertionResult sameLevel(const LevelGoal& expected, const LevelGoal& actual) {
  bool same = expected.lvl == actual.lvl && expected.rewardCoins == actual.rewardCoins &&
              expected.rewardType == actual.rewardType && expected.goals.size() == actual.goals.size();
  for (std::size_t i = 0; same && i < expected.goals.size(); ++i) same = sameGoal(expected.goals[i], actual.goals[i]);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\nexpected " << app::levelGoalToJson(expected) << "\n  actual "
                                       << app::levelGoalToJson(actual);
}

}  // namespace testing_support
