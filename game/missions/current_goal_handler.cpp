#include "game/missions/current_goal_handler.h"

#include <algorithm>
#include <limits>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/mission_complete_text_flasher.h"
#include "game/missions/save_load_progress.h"
#include "game/run/game_over.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

thread_local engine::Ref<CurrentGoalHandler> CurrentGoalHandler::Instance;

namespace {

constexpr float kReportDelaySeconds = 3.f;

// Banked totals stop at the int32 limit instead of wrapping negative.
std::int32_t bank(std::int32_t banked, std::int32_t run) {
  // Summed in 64 bits because the addition itself could overflow: 2147483000 + 1000 is clamped to
  // 2147483647.
  std::int64_t sum = static_cast<std::int64_t>(banked) + run;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void CurrentGoalHandler::awake() {
  if (Instance && Instance.get() != this) {
    // Out of sight at once, so every search finds the surviving tracker, never this one.
    gameObject().setActive(false);
    world().destroy(&gameObject());
    return;
  }
  Instance = this;
  world().dontDestroyOnLoad(gameObject());
  // The level comes first, since marking its goals active looks them up through currentLevel.
  getCurrentLevel();
  getCurrentLevelGoals();
  engine::log::info("Loading mission in Current Goal");
}

std::int32_t CurrentGoalHandler::getCurrentLevel() {
  // The key's floor of 1 keeps a damaged store from pointing before the first level.
  if (engine::PrefStore* prefs = world().services().prefs)
    currentLevel = keys::readClamped(*prefs, keys::PlayerLevel);
  else
    currentLevel = keys::PlayerLevel.fallback;
  return currentLevel;
}

// Writes the store only; currentLevel stays as it is until the caller changes it or
// getCurrentLevel reads it back.
void CurrentGoalHandler::setCurrentLevel(std::int32_t lvl) {
  if (engine::PrefStore* prefs = world().services().prefs) prefs->setInt(keys::PlayerLevel.name, lvl);
}

LevelGoal* CurrentGoalHandler::currentEntry() {
  // Levels count from 1 and the list from 0, so level 3 is entry 2. With ten levels, level 11
  // yields null, which callers treat as having no goals left.
  if (currentLevel < 1 || static_cast<std::size_t>(currentLevel) > levelGoal.levels.size()) return nullptr;
  return &levelGoal.levels[static_cast<std::size_t>(currentLevel) - 1];
}

const LevelGoal* CurrentGoalHandler::currentEntry() const {
  return const_cast<CurrentGoalHandler*>(this)->currentEntry();
}

void CurrentGoalHandler::getCurrentLevelGoals() {
  if (LevelGoal* entry = currentEntry())
    for (Goal& g : entry->goals) g.isActive = true;
}

// Applies the change to each matching goal of the current level that is not yet achieved, then
// lets the goal judge whether its target is met. Achieved goals are skipped, so their progress
// stays frozen.
template <class Matches, class Change>
void CurrentGoalHandler::advance(Matches matches, Change change) {
  LevelGoal* entry = currentEntry();
  if (!entry) return;
  // By index: an announcement reaches other components, and the list must not be walked
  // through iterators they could invalidate.
  for (std::size_t i = 0; i < entry->goals.size(); ++i) {
    Goal& g = entry->goals[i];
    if (g.isAchieved || !matches(g)) continue;
    change(g);
    if (g.UpdateTargetAchieved()) {
      // Copied first, because the announcement could lead to changes in the list that g refers
      // into.
      std::string title = g.title;
      announce(title);
      // Looked up again for the same reason; the walk goes on at the next index of whatever entry
      // is current now.
      entry = currentEntry();
      if (!entry) return;
    }
  }
}

void CurrentGoalHandler::announce(const std::string& title) {
  // What the flash tells the player is stored before it shows.
  if (auto* over = world().findObjectOfType<GameOver>())
    over->keepRunSoFar();
  else if (auto* saver = world().findObjectOfType<SaveLoadProgress>())
    saver->Journal();
  if (auto* flasher = world().findObjectOfType<MissionCompleteTextFlasher>()) flasher->showText(title);
  if (auto* audio = world().findObjectOfType<csAudioManager>()) audio->PlaySound("mission_complete");
}

namespace {

auto ofType(Goal::Type type) {
  return [type](const Goal& g) { return g.type == type; };
}
auto ofTypeWithIndex(Goal::Type type, std::int32_t index) {
  return [type, index](const Goal& g) { return g.type == type && g.purchaseIndex == index; };
}
auto setTo(std::int32_t v) {
  return [v](Goal& g) { g.currentRunProgress = v; };
}
void plusOne(Goal& g) {
  if (g.currentRunProgress < std::numeric_limits<std::int32_t>::max()) ++g.currentRunProgress;
}

}  // namespace

void CurrentGoalHandler::playGameOnce() { advance(ofType(Goal::Type::PlayXGame), setTo(1)); }

void CurrentGoalHandler::playwithBallon(std::int32_t index) {
  advance(ofTypeWithIndex(Goal::Type::PurchaseBalloon, index), setTo(1));
}

// Goals without coins follow the distance only until a coin count other than 0 is reported. If
// that happens after 120, they stay at 120 while the plain distance goals go on.
void CurrentGoalHandler::increaseCoveredDistance(std::int32_t Distance) {
  // One walk for both kinds keeps the announcements in array order.
  bool noCoinYet = coinCollectedinRun == 0;
  advance(
      [noCoinYet](const Goal& g) {
        return g.type == Goal::Type::CoverXDistance || (noCoinYet && g.type == Goal::Type::CoverXDistanceWithoutCoin);
      },
      setTo(Distance));
}

void CurrentGoalHandler::increaseCollectedCoins(std::int32_t coins) {
  coinCollectedinRun = coins;
  advance(ofType(Goal::Type::CollectXCoins), setTo(coins));
}

void CurrentGoalHandler::increaseCollectedDiamond(std::int32_t diamond) {
  advance(ofType(Goal::Type::CollectXDiamond), setTo(diamond));
}

void CurrentGoalHandler::increaseAttachedCoinsCollected(std::int32_t coins, std::int32_t attachedTo) {
  advance(ofTypeWithIndex(Goal::Type::CollectXAttachedCoins, attachedTo), setTo(coins));
}

void CurrentGoalHandler::increaseAttachedDiamondColledted(std::int32_t diamond, std::int32_t attachedTo) {
  advance(ofTypeWithIndex(Goal::Type::CollectXAttachedDiamond, attachedTo), setTo(diamond));
}

void CurrentGoalHandler::collectPowerUp(Goal::PowerUp id) {
  advance([id](const Goal& g) { return g.type == Goal::Type::CollectXPowerUp && g.powerup == id; }, plusOne);
}

void CurrentGoalHandler::destroyWithShield(Goal::ObjectType id) {
  advance([id](const Goal& g) { return g.type == Goal::Type::DestroyWithShield && g.destroyObject == id; },
          plusOne);
}

void CurrentGoalHandler::destroyWithBarrier(Goal::ObjectType id) {
  advance([id](const Goal& g) { return g.type == Goal::Type::DestroyWithBarrier && g.destroyObject == id; },
          plusOne);
}

void CurrentGoalHandler::seasonSetTo(std::int32_t season) {
  advance(ofTypeWithIndex(Goal::Type::SurviveSeason, season), plusOne);
}

void CurrentGoalHandler::increaseCoinGroupCollected() { advance(ofType(Goal::Type::CollectXGroupOfCoins), plusOne); }

void CurrentGoalHandler::CoinCollectedFromGroup(std::int32_t x) {
  advance(ofTypeWithIndex(Goal::Type::CollectXCoinfromYGroup, x), plusOne);
}

// An all-time goal with 300 banked and 50 from this run ends at 350 and 0, while a run goal drops
// to 0 and 0. The coin count is cleared even when no level is current, so the next run starts
// without a coin.
void CurrentGoalHandler::resetSingleRunProgressAddCumulative() {
  coinCollectedinRun = 0;
  LevelGoal* entry = currentEntry();
  if (!entry) return;
  for (Goal& g : entry->goals) {
    if (g.isAchieved) continue;
    switch (g.timeFrame) {
      case Goal::TimeFrame::AllTime:
        g.progressValue = bank(g.progressValue, g.currentRunProgress);
        g.currentRunProgress = 0;
        break;
      case Goal::TimeFrame::Run:
        g.progressValue = 0;
        g.currentRunProgress = 0;
        break;
      // These keep both values, so their current progress carries over to the next run.
      case Goal::TimeFrame::Streak:
      case Goal::TimeFrame::StatProfile:
        break;
    }
  }
}

// A level with an empty goal list counts as complete, but a level past the catalogue does not.
bool CurrentGoalHandler::levelComplete() const {
  const LevelGoal* entry = currentEntry();
  if (!entry) return false;
  for (const Goal& g : entry->goals)
    if (!g.isAchieved) return false;
  return true;
}

void CurrentGoalHandler::levelUp() {
  // Past the catalogue the stored level stays one above the last level for good.
  LevelGoal* entry = currentEntry();
  if (!entry) return;
  // The old goals are switched off before currentLevel moves, because entry lookups follow it.
  for (Goal& g : entry->goals) g.isActive = false;
  currentLevel += 1;
  setCurrentLevel(currentLevel);
  getCurrentLevelGoals();
}

// Climbs one level at most per call.
void CurrentGoalHandler::processLevelUp() {
  if (levelComplete()) levelUp();
}

// Follows currentLevel, so the reward of a finished level has to be read before processLevelUp
// moves on.
std::int32_t CurrentGoalHandler::getCurrentLevelReward() const {
  const LevelGoal* entry = currentEntry();
  return entry ? entry->rewardCoins : 0;
}

std::int32_t CurrentGoalHandler::getCurrentLevelRewardType() const {
  const LevelGoal* entry = currentEntry();
  return entry ? entry->rewardType : -1;
}

// Counts down game time frame by frame, then reports the active vehicle and one game played. The
// tracker is searched for only after the wait, so nothing is held across frames that could be
// destroyed meanwhile, and without a tracker the report is dropped.
engine::Routine playGameAdder(engine::World& world) {
  float timeLeft = kReportDelaySeconds;
  while (true) {
    timeLeft -= world.time().deltaTime;
    if (timeLeft <= 0.f) break;
    co_await engine::nextFrame();
  }
  std::int32_t vehicle = keys::ActiveVehicle.fallback;
  if (engine::PrefStore* prefs = world.services().prefs) vehicle = keys::read(*prefs, keys::ActiveVehicle);
  if (auto* tracker = world.findObjectOfType<CurrentGoalHandler>()) {
    tracker->playwithBallon(vehicle);
    tracker->playGameOnce();
  }
}

}  // namespace game
