#pragma once
// A mission catalogue for run-end tests: every level holds one coin goal; the reward is 250
// coins unless a test changes it.
#include <string>

#include "game/missions/goal.h"

namespace testing_support {

inline Levels catalogue(int levels, int coinTarget) {
  Levels out;
  for (int l = 1; l <= levels; ++l) {
    LevelGoal level;
    level.lvl = l;
    level.rewardCoins = 250;
    level.rewardType = 0;
    Goal g;
    g.isActive = true;
    g.type = Goal::Type::CollectXCoins;
    g.timeFrame = Goal::TimeFrame::AllTime;
    g.targetValue = coinTarget;
    g.title = "Collect " + std::to_string(coinTarget) + " coins on level " + std::to_string(l);
    level.goals.push_back(g);
    out.levels.push_back(level);
  }
  return out;
}

}  // namespace testing_support
