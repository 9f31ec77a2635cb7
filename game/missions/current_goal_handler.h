#pragma once
// The mission tracker: owns the catalogue, advances the current level's goals on gameplay
// events, announces each achievement, folds a run's progress at its end and levels up.
// The first tracker survives scene loads; one that a reloaded scene brings removes itself.
#include <cstdint>
#include <string>

#include "game/missions/goal.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class World;
}

namespace game {

class CurrentGoalHandler : public engine::Component {
 public:
  /// One per thread: each thread runs one world at a time, so worlds on other threads
  /// (a simulation's workers) never see this one.
  static thread_local engine::Ref<CurrentGoalHandler> Instance;

  Levels levelGoal;
  /// 1-based; beyond the catalogue means no missions are left.
  std::int32_t currentLevel = 1;
  /// The run's coin count as last reported; a coin stops the no-coin distance goals.
  std::int32_t coinCollectedinRun = 0;

  void awake() override;

  std::int32_t getCurrentLevel();
  void setCurrentLevel(std::int32_t lvl);
  void getCurrentLevelGoals();

  // Gameplay events. Each advances the matching unachieved goals of the current level.
  void playGameOnce();
  void playwithBallon(std::int32_t index);
  void increaseCoveredDistance(std::int32_t Distance);
  void increaseCollectedCoins(std::int32_t coins);
  void increaseCollectedDiamond(std::int32_t diamond);
  void increaseAttachedCoinsCollected(std::int32_t coins, std::int32_t attachedTo);
  void increaseAttachedDiamondColledted(std::int32_t diamond, std::int32_t attachedTo);
  void collectPowerUp(Goal::PowerUp id);
  void destroyWithShield(Goal::ObjectType id);
  void destroyWithBarrier(Goal::ObjectType id);
  void seasonSetTo(std::int32_t season);
  void increaseCoinGroupCollected();
  void CoinCollectedFromGroup(std::int32_t x);

  /// The run-end fold: banks, clears or keeps each unachieved goal's run progress by its time frame.
  void resetSingleRunProgressAddCumulative();
  bool levelComplete() const;
  void levelUp();
  void processLevelUp();
  /// 0 when there is no current level.
  std::int32_t getCurrentLevelReward() const;
  /// -1 (pays nothing) when there is no current level.
  std::int32_t getCurrentLevelRewardType() const;

  /// The current level's entry, or null once the catalogue is used up.
  LevelGoal* currentEntry();
  const LevelGoal* currentEntry() const;

 private:
  template <class Matches, class Change>
  void advance(Matches matches, Change change);
  void announce(const std::string& title);
};

/// The start-of-run report: 3 seconds of scaled time into a run, tells the tracker a game was
/// played and which vehicle is equipped. Started by the state machine at each run start.
engine::Routine playGameAdder(engine::World& world);

}  // namespace game
