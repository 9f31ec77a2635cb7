#pragma once
// The end of a run: the revive offer, the level-up and new-level screens, the game-over
// screen, and the way back into a new run or to the home screen.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace engine {
class Label;
class Image;
class Slider;
class ParticleSystem;
}  // namespace engine

namespace game {

class SaveLoadProgress;
class GameStateManager;
class CoinManager;
class ScoreManager;
class RunTracker;
class CurrentGoalHandler;

class GameOver : public engine::Component {
 public:
  // Scene references.
  engine::Ref<SaveLoadProgress> objSaveLoad;
  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<CoinManager> coinManagerobj;
  engine::Ref<ScoreManager> scoreManagerobj;
  engine::Ref<RunTracker> runTrackerobj;
  engine::Ref<engine::GameObject> gameOverPanel;
  engine::Ref<engine::GameObject> levelUpPanel;
  std::vector<engine::Ref<engine::ParticleSystem>> levelupParticles;
  engine::Ref<engine::GameObject> newLevelPanel;
  std::vector<engine::Ref<engine::GameObject>> ToDisable;
  std::string coinImg, shardImg, aiCoinImg;  // sprite names
  engine::Ref<engine::Label> totCoins;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::GameObject> reviveSlider;
  /// The revive prompt's line that says why a revive ad paid nothing.
  engine::Ref<engine::Label> reviveMessage;
  /// Offered only when the run has coins to double.
  engine::Ref<engine::GameObject> doubleCoinButton;

  // State.
  int runCoin = 0;
  int runScore = 0;
  engine::Ref<engine::GameObject> scoreToDisplay, coinToDisplay;
  engine::Ref<engine::GameObject> levelUpCoin, currencyImage;
  engine::Ref<engine::GameObject> m_startHandler;
  /// Set by the revive-ad button when it starts its ad; false at each load of the scene.
  bool isWatchingAd = false;
  engine::RoutineHandle reviveCountdown;
  engine::Ref<CurrentGoalHandler> objCurrentGoalHandler;
  bool didLevelUp = false;

  void awake() override;
  void fixedUpdate() override;

  engine::Routine reviveTimer(float sec);
  void StopReviveCountdown();
  void LoadLevelUpScreen();
  void LoadNewLevelScreen();
  void LoadGameOverScreen();
  void Restart();
  void Home();
  void DoubleCoinAd();
  void RevivePlayer();
  /// A revive ad that was skipped or could not be shown: say so, and let the stopped
  /// countdown go on from where it stood, so the offer ends by itself.
  void ReviveAdNotWatched(const std::string& why);
  /// Banks the coins the run has collected so far with the goals they counted, in one change
  /// of the store: a goal shown as done, and the coins that did it, outlive a kill.
  void keepRunSoFar();

 private:
  engine::Routine levelUpAfter(float sec);
  engine::Routine gameOverAfter(float sec);
  void leave(bool pauseOnHome);
  /// Brings the store up to `total` of this run's coins, adding only what it does not hold
  /// yet: the coins are safe the moment the flow knows them, and none is paid twice.
  void bankRunCoins(std::int32_t total);
  /// The review request and the reward of the level just completed, then the level-up.
  void completeLevel(CurrentGoalHandler& t);
  void showTotal();
  CurrentGoalHandler* tracker();
  void clearRevivePath(float balloonX);
  // Around a revived balloon, what stands this far behind or ahead of it is blown away.
  static constexpr float kReviveClearBehind = 3.f;
  static constexpr float kReviveClearAhead = 6.f;
  // One run end moves on once: a second level-up check would pay the reward twice, a second
  // game-over screen would undo a coin doubling, a second leave would bank the coins twice.
  bool levelUpChecked_ = false;
  bool newLevelShown_ = false;
  bool gameOverShown_ = false;
  bool leaving_ = false;
  float reviveLeft_ = 0.f;  // seconds of the revive offer still to run
  std::int32_t bankedCoins_ = 0;
};

}  // namespace game
