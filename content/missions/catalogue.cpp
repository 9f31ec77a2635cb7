/*
 * Builds the missions as plain data and works out which of them wait on a shop screen. Small
 * factories turn a number and a time frame into a goal whose title is worded from the same number
 * it is counted against. Whatever else the goal must match goes into powerup, destroyObject or
 * purchaseIndex, and the meaning of purchaseIndex depends on the goal's type: attachment id, coins
 * taken, vehicle or season. The catalogue function lists those goals in a table and copies each
 * row into a numbered level. Nothing is kept between calls.
 */
#include "content/missions/catalogue.h"

#include <string>
#include <utility>

#include "content/art/balloon_art.h"
#include "content/missions/attachment_ids.h"

namespace content {

namespace {

using TF = Goal::TimeFrame;
using Type = Goal::Type;
using PU = Goal::PowerUp;
using Obj = Goal::ObjectType;

// Season ids, stored in a goal's purchaseIndex by surviveUntil.
constexpr std::int32_t kRain = 1;
constexpr std::int32_t kWinter = 2;

// Currency codes, copied into a level's rewardType to say what its reward amount is paid in.
constexpr std::int32_t kCoins = 0;
constexpr std::int32_t kShards = 1;
constexpr std::int32_t kAICoins = 2;

/// 50000 -> "50,000": long targets read at a glance.
std::string grouped(std::int32_t n) {
  // Builds the text from the last digit to the first, since groups of three are counted from the
  // right. Expects zero or more: a minus sign would be counted as a digit.
  std::string digits = std::to_string(n);
  std::string out;
  int count = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    // The comma goes in ahead of the digit that starts a new group: with 1000, "000" is already
    // out when count reaches 3, so "," and then "1" are put in front. A number of three digits
    // ends before that and gets none.
    if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++count;
  }
  return out;
}

// Exactly one becomes "a diamond"; zero and the rest take the plural, as in "12 diamonds". The
// singular must be a word that goes with "a", not "an".
std::string counted(std::int32_t n, const std::string& one, const std::string& many) {
  return n == 1 ? "a " + one : grouped(n) + " " + many;
}

// Having no default label lets a compiler warn when a new time frame has no text here. The empty
// string after the switch covers a value outside the enum.
const char* howItCounts(TF tf) {
  switch (tf) {
    case TF::Run: return "Counts within a single run.";
    case TF::AllTime: return "Adds up over all your runs.";
    case TF::Streak:
    case TF::StatProfile: return "Keeps counting from run to run.";
  }
  return "";
}

// The common base of the factories. Fields not set here keep Goal's own defaults, so a factory
// whose type needs a powerup, destroyObject or purchaseIndex must fill it in afterwards.
Goal goal(Type type, TF tf, std::int32_t target, std::string title) {
  Goal g;
  g.type = type;
  g.timeFrame = tf;
  g.targetValue = target;
  g.title = std::move(title);
  g.description = howItCounts(tf);
  return g;
}

// Tells only Run apart: Streak and StatProfile would also read "in total". The leading space lets
// callers append it directly.
const char* span(TF tf) { return tf == TF::Run ? " in one run" : " in total"; }

Goal playGames(std::int32_t n) {
  return goal(Type::PlayXGame, TF::AllTime, n, n == 1 ? "Play one game" : "Play " + grouped(n) + " games");
}

Goal fly(std::int32_t metres, TF tf) {
  return goal(Type::CoverXDistance, tf, metres, "Fly " + grouped(metres) + " m" + span(tf));
}

// Fixed to a single run, which the title leaves to the description.
Goal flyWithoutCoin(std::int32_t metres) {
  return goal(Type::CoverXDistanceWithoutCoin, TF::Run, metres, "Fly " + grouped(metres) + " m without a coin");
}

Goal coins(std::int32_t n, TF tf) {
  return goal(Type::CollectXCoins, tf, n, "Collect " + grouped(n) + " coins" + span(tf));
}

Goal diamonds(std::int32_t n, TF tf) {
  return goal(Type::CollectXDiamond, tf, n, "Collect " + counted(n, "diamond", "diamonds") + span(tf));
}

// Ids without a place of their own, kFree included, give an empty string, so the title then reads
// like one for ordinary coins.
std::string attachedWhere(std::int32_t id) {
  switch (id) {
    case attachment::kOtherBalloon: return " tied to balloons";
    case attachment::kCloud: return " on clouds";
    case attachment::kMountain: return " on mountains";
    default: return "";
  }
}

// The id goes into both the title and purchaseIndex, so the wording and the place being matched
// cannot drift apart.
Goal attachedCoins(std::int32_t id, std::int32_t n) {
  Goal g = goal(Type::CollectXAttachedCoins, TF::AllTime, n,
                "Collect " + grouped(n) + " coins" + attachedWhere(id) + span(TF::AllTime));
  g.purchaseIndex = id;
  return g;
}

Goal attachedDiamonds(std::int32_t id, std::int32_t n) {
  Goal g = goal(Type::CollectXAttachedDiamond, TF::AllTime, n,
                "Collect " + counted(n, "diamond", "diamonds") + attachedWhere(id) + span(TF::AllTime));
  g.purchaseIndex = id;
  return g;
}

// Unlike span, the title names the time frame only for a single run. A streak of 4 magnets reads
// "Grab 4 magnets", and the description alone says that it keeps counting.
Goal grab(PU kind, std::int32_t n, TF tf = TF::AllTime) {
  std::string one, many;
  switch (kind) {
    case PU::CoinMagnet: one = "magnet", many = "magnets"; break;
    case PU::Shield: one = "shield", many = "shields"; break;
    case PU::SlowDown: one = "slow-down", many = "slow-downs"; break;
    case PU::CoinDouble: one = "coin doubler", many = "coin doublers"; break;
    case PU::Barrier: one = "barrier", many = "barriers"; break;
  }
  Goal g = goal(Type::CollectXPowerUp, tf, n, "Grab " + counted(n, one, many) + (tf == TF::Run ? " in one run" : ""));
  g.powerup = kind;
  return g;
}

std::string obstacles(Obj kind, std::int32_t n) {
  switch (kind) {
    case Obj::Mountain: return counted(n, "mountain", "mountains");
    case Obj::Witch: return counted(n, "witch", "witches");
    case Obj::Meteor: return counted(n, "meteor", "meteors");
    case Obj::Shuriken: return counted(n, "shuriken", "shurikens");
  }
  return {};
}

Goal smashWithShield(Obj kind, std::int32_t n) {
  Goal g = goal(Type::DestroyWithShield, TF::AllTime, n, "Smash " + obstacles(kind, n) + " with the shield");
  g.destroyObject = kind;
  return g;
}

Goal breakWithBarrier(Obj kind, std::int32_t n) {
  Goal g = goal(Type::DestroyWithBarrier, TF::AllTime, n, "Break " + obstacles(kind, n) + " with the barrier");
  g.destroyObject = kind;
  return g;
}

// The target counts whole groups, not coins.
Goal emptyGroups(std::int32_t n, TF tf = TF::AllTime) {
  return goal(Type::CollectXGroupOfCoins, tf, n,
              "Take every coin from " + counted(n, "group", "groups") + (tf == TF::Run ? " in one run" : ""));
}

/// Groups that scroll away with exactly `taken` of their coins collected.
Goal exactlyFromGroups(std::int32_t taken, std::int32_t groups) {
  // The target is the number of groups and purchaseIndex the coins taken from each: (3, 1) gives
  // target 1, index 3 and "Take exactly 3 coins from a group".
  std::string title = taken == 0 ? "Let " + counted(groups, "coin group", "coin groups") + " pass untouched"
                                 : "Take exactly " + counted(taken, "coin", "coins") + " from " +
                                       counted(groups, "group", "groups");
  // Replaces the title for a single coin, because counted would word it "exactly a coin".
  if (taken == 1) title = "Take exactly one coin from " + counted(groups, "group", "groups");
  Goal g = goal(Type::CollectXCoinfromYGroup, TF::AllTime, groups, std::move(title));
  g.purchaseIndex = taken;
  return g;
}

Goal flyBalloon(std::int32_t vehicle) {
  const auto& styles = balloonStyles();
  // The cast turns a negative index into a huge one, so this single comparison catches both ends
  // and falls back to a numbered name.
  std::string name = static_cast<std::size_t>(vehicle) < styles.size()
                         ? styles[static_cast<std::size_t>(vehicle)].name
                         : "balloon no. " + std::to_string(vehicle);
  Goal g = goal(Type::PurchaseBalloon, TF::AllTime, 1,
                vehicle == 0 ? "Fly your " + name + " balloon" : "Buy and fly the " + name + " balloon");
  // Vehicle 0 is the one the player starts with: its title says nothing of buying, and
  // laterScreenFor returns null for it.
  g.purchaseIndex = vehicle;
  return g;
}

// Any season other than kWinter gets the rain wording, so a further season needs its own text
// here.
Goal surviveUntil(std::int32_t season) {
  Goal g = goal(Type::SurviveSeason, TF::AllTime, 1,
                season == kWinter ? "Fly on until winter comes" : "Fly on until the rain comes");
  g.purchaseIndex = season;
  return g;
}

}  // namespace

const char* laterScreenFor(const Goal& g) {
  switch (g.type) {
    case Type::CollectXPowerUp:
    case Type::DestroyWithShield:
    case Type::DestroyWithBarrier: return "upgrades";
    // The index may be read as a vehicle only under this type; in an exactlyFromGroups goal a
    // nonzero index is a number of coins.
    case Type::PurchaseBalloon: return g.purchaseIndex != 0 ? "vehicles" : nullptr;
    default: return nullptr;
  }
}

// A row's position is its level number, so inserting or moving a row renumbers the levels after it
// and changes which reward precedes which goal. Row 27 pays the 10,000 coins that level 28's
// barrier goal relies on; a row put between them would delay that goal, and swapping them would
// ask for the barrier before its price is paid.
Levels missionCatalogue() {
  const TF Run = TF::Run;
  const TF Total = TF::AllTime;
  struct Entry {
    std::int32_t reward;
    std::int32_t currency;
    std::vector<Goal> goals;
  };
  // Power-ups appear only once bought, so they wait until a few rewards are in. The first
  // twelve levels teach single flights up to 700 m; after them a level asks for what any player
  // who keeps at it builds up (games, totals, upgrades, smashes), not for a longer flight, since
  // the clumsiest players seldom pass 500 m. The barrier's 10,000 coins come as the reward just
  // before its first goal. Seasons turn only in a run: rain about 300 m in; winter, at about
  // 1,000 m, is left out. A coin reward pays for what the next level waits on, and the others
  // buy a vehicle or two on the way.
  std::vector<Entry> authored{
      {100, kCoins, {playGames(1), fly(100, Run), coins(10, Total)}},
      {5, kShards, {flyBalloon(0), fly(200, Run), coins(30, Run)}},
      {10, kAICoins, {playGames(3), coins(100, Total), emptyGroups(2)}},
      {200, kCoins, {fly(300, Run), coins(50, Run), fly(1000, Total)}},
      {10, kShards, {grab(PU::CoinMagnet, 2), exactlyFromGroups(3, 1), playGames(5)}},
      {20, kAICoins, {fly(400, Run), coins(250, Total), flyWithoutCoin(150)}},
      {300, kCoins, {flyBalloon(1), grab(PU::Shield, 2), emptyGroups(5)}},
      {15, kShards, {smashWithShield(Obj::Mountain, 3), coins(80, Run), fly(500, Run)}},
      {30, kAICoins, {grab(PU::SlowDown, 3), exactlyFromGroups(0, 3), diamonds(5, Total)}},
      {400, kCoins, {playGames(10), flyWithoutCoin(200), coins(500, Total)}},
      {20, kShards, {fly(700, Run), smashWithShield(Obj::Meteor, 2), grab(PU::CoinMagnet, 4, TF::Streak)}},
      {40, kAICoins, {coins(120, Run), exactlyFromGroups(4, 1), flyBalloon(2)}},
      {2000, kCoins, {fly(3000, Total), playGames(10), exactlyFromGroups(0, 5)}},
      {25, kShards, {grab(PU::CoinDouble, 1), emptyGroups(10, TF::StatProfile), smashWithShield(Obj::Mountain, 4)}},
      {60, kAICoins, {diamonds(8, Total), coins(500, Total), flyWithoutCoin(200)}},
      {2500, kCoins, {attachedCoins(attachment::kOtherBalloon, 8), grab(PU::Shield, 2), playGames(10)}},
      {30, kShards, {flyBalloon(8), emptyGroups(8), fly(3000, Total)}},
      {80, kAICoins, {grab(PU::CoinDouble, 2), exactlyFromGroups(0, 6), coins(500, Total)}},
      {3000, kCoins, {smashWithShield(Obj::Mountain, 5), diamonds(12, Total), surviveUntil(kRain)}},
      {40, kShards, {flyBalloon(12), attachedCoins(attachment::kCloud, 12), emptyGroups(12)}},
      {100, kAICoins, {grab(PU::SlowDown, 3), coins(500, Total), playGames(10)}},
      {3500, kCoins, {grab(PU::CoinMagnet, 2), exactlyFromGroups(3, 2), diamonds(12, Total)}},
      {50, kShards, {flyBalloon(14), smashWithShield(Obj::Mountain, 5), fly(3500, Total)}},
      {120, kAICoins, {emptyGroups(3, Run), exactlyFromGroups(0, 8), diamonds(12, Total)}},
      {4000, kCoins, {grab(PU::CoinDouble, 2), smashWithShield(Obj::Mountain, 5), playGames(12)}},
      {60, kShards, {coins(500, Total), attachedCoins(attachment::kCloud, 12), fly(3500, Total)}},
      {10000, kCoins, {grab(PU::Shield, 2), flyWithoutCoin(200), emptyGroups(12)}},
      {150, kAICoins, {breakWithBarrier(Obj::Mountain, 1), coins(550, Total), playGames(12)}},
      {75, kShards, {grab(PU::Barrier, 1), diamonds(18, Total), exactlyFromGroups(0, 10)}},
      {150, kAICoins, {smashWithShield(Obj::Mountain, 6), attachedCoins(attachment::kOtherBalloon, 10), emptyGroups(3, Run)}},
      {10000, kCoins, {breakWithBarrier(Obj::Mountain, 2), fly(4000, Total), coins(550, Total)}},
      {100, kShards, {flyBalloon(20), attachedDiamonds(attachment::kCloud, 2), playGames(12)}},
      {200, kAICoins, {grab(PU::CoinDouble, 2), diamonds(18, Total), coins(550, Total)}},
  };

  Levels catalogue;
  catalogue.levels.reserve(authored.size());
  for (std::size_t i = 0; i < authored.size(); ++i) {
    LevelGoal level;
    // Levels count from 1 while the index counts from 0.
    level.lvl = static_cast<std::int32_t>(i + 1);
    // Holds the amount in whichever currency rewardType names: the second row gives 5 here with
    // kShards, not 5 coins.
    level.rewardCoins = authored[i].reward;
    level.rewardType = authored[i].currency;
    // Leaves the table row without its goals, which is fine as the table is local and each row is
    // visited once.
    level.goals = std::move(authored[i].goals);
    catalogue.levels.push_back(std::move(level));
  }
  // Each call returns a newly built catalogue, so progress recorded in one copy does not show up
  // in the next.
  return catalogue;
}

}  // namespace content
