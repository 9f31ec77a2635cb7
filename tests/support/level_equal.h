#pragma once
// Field-by-field equality of mission records, with the float rule left to the caller (the
// fuzz target wants exact bits, the interop tests let any NaN match any NaN). No test
// framework here, so the fuzz target can use it too.
#include <cstddef>

#include "game/missions/goal.h"

namespace testing_support {

template <class SameFloat>
bool sameGoalFields(const Goal& a, const Goal& b, SameFloat sameFloat) {
  return a.isActive == b.isActive && a.isAchieved == b.isAchieved && a.timeFrame == b.timeFrame &&
         a.type == b.type && a.powerup == b.powerup && a.destroyObject == b.destroyObject &&
         a.purchaseIndex == b.purchaseIndex && a.targetValue == b.targetValue &&
         a.progressValue == b.progressValue && a.currentRunProgress == b.currentRunProgress &&
         a.title == b.title && a.description == b.description && a.bufferint1 == b.bufferint1 &&
         a.bufferint2 == b.bufferint2 && sameFloat(a.bufferfloat1, b.bufferfloat1) &&
         sameFloat(a.bufferfloat2, b.bufferfloat2) && a.bufferstring1 == b.bufferstring1 &&
         a.bufferstring2 == b.bufferstring2 && a.bufferbool1 == b.bufferbool1 && a.bufferbool2 == b.bufferbool2 &&
         a.nullStrings == b.nullStrings && a.isNull == b.isNull;
}

template <class SameFloat>
bool sameLevelFields(const LevelGoal& a, const LevelGoal& b, SameFloat sameFloat) {
  if (a.lvl != b.lvl || a.rewardCoins != b.rewardCoins || a.rewardType != b.rewardType ||
      a.goalsNull != b.goalsNull || a.goals.size() != b.goals.size())
    return false;
  for (std::size_t i = 0; i < a.goals.size(); ++i)
    if (!sameGoalFields(a.goals[i], b.goals[i], sameFloat)) return false;
  return true;
}

}  // namespace testing_support
