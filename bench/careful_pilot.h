#pragma once
// How the benches' pilot plays the level it is on, like a careful player: it keeps clear of
// coins while a goal wants none taken (until that goal's distance is flown), goes for coins
// and diamonds while a goal counts them, and otherwise just flies.
#include <algorithm>
#include <cstdint>

#include "app/autopilot.h"
#include "game/missions/goal.h"

namespace bench {

inline bool countsPickups(const Goal& g) {
  switch (g.type) {
    case Goal::Type::CollectXCoins:
    case Goal::Type::CollectXDiamond:
    case Goal::Type::CollectXGroupOfCoins:
    case Goal::Type::CollectXAttachedCoins:
    case Goal::Type::CollectXAttachedDiamond: return true;
    case Goal::Type::CollectXCoinfromYGroup: return g.purchaseIndex > 2;
    default: return false;
  }
}

/// How the pilot treats pickups at `metres` into run number `run` of a level. Chasing or
/// dodging coins costs distance, so while a long flight is also wanted every other run just flies.
inline app::Pickups planFor(const LevelGoal& level, int run, std::int32_t metres) {
  bool seek = false, untouchedGroups = false, longFlight = false, exactCount = false;
  std::int32_t coinFree = 0;
  for (const Goal& g : level.goals) {
    if (g.isAchieved) continue;
    seek = seek || countsPickups(g);
    if (g.type == Goal::Type::CoverXDistanceWithoutCoin) coinFree = std::max(coinFree, g.targetValue);
    // Keeping clear of coins passes groups untouched, and a graze takes one or two.
    if (g.type == Goal::Type::CollectXCoinfromYGroup && g.purchaseIndex <= 2) untouchedGroups = true;
    if (g.type == Goal::Type::CoverXDistance && g.timeFrame == Goal::TimeFrame::Run) longFlight = true;
    if (g.type == Goal::Type::CollectXCoinfromYGroup && g.purchaseIndex > 2) exactCount = true;
  }
  // A few coins from a group: chasing them all takes too many, so some runs only fly through.
  if (exactCount && run % 2 == 1) return app::Pickups::Ignore;
  const app::Pickups otherwise = seek ? app::Pickups::Seek : app::Pickups::Ignore;
  if (coinFree > 0) return metres <= coinFree ? app::Pickups::Avoid : otherwise;
  if (longFlight && run % 2 == 1) return app::Pickups::Ignore;
  if (untouchedGroups && (!seek || run % 4 < 2)) return app::Pickups::Avoid;
  return otherwise;
}

}  // namespace bench
