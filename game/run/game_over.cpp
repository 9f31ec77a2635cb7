#include "game/run/game_over.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/current_goal_handler.h"
#include "game/missions/save_load_progress.h"
#include "game/run/game_start_handler.h"
#include "game/run/game_state_manager.h"
#include "game/run/process_state.h"
#include "game/run/run_tracker.h"
#include "game/run/score_manager.h"
#include "game/run/stored_keys.h"
#include "game/world/coin_manager.h"
#include "game/world/obstacle.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr float kReviveSeconds = 7.f;
constexpr float kLevelUpAfterSecondCrash = 2.f;
constexpr float kNewLevelSeconds = 5.f;

// The levels whose completion asks the player for a store review.
bool requestsReview(std::int32_t level) { return level == 5 || level == 8 || level == 15 || level == 25; }

// Panels nest their values in rows, so look through every descendant, shown or not.
engine::GameObject* descendant(engine::GameObject& root, const std::string& name) {
  for (engine::GameObject* child : root.transform.children()) {
    if (child->name() == name) return child;
    if (engine::GameObject* found = descendant(*child, name)) return found;
  }
  return nullptr;
}

engine::GameObject* childOf(const engine::Ref<engine::GameObject>& panel, const std::string& name) {
  return panel ? descendant(*panel, name) : nullptr;
}

void setText(const engine::Ref<engine::GameObject>& holder, std::int32_t value) {
  if (!holder) return;
  if (auto* label = holder->getComponent<engine::Label>()) label->text = std::to_string(value);
}

void show(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->setActive(active);
}

}  // namespace

CurrentGoalHandler* GameOver::tracker() {
  // A duplicate from a reloaded scene hides itself, so a live search finds the survivor.
  if (!objCurrentGoalHandler || !objCurrentGoalHandler->gameObject().activeInHierarchy())
    objCurrentGoalHandler = world().findObjectOfType<CurrentGoalHandler>();
  return objCurrentGoalHandler.get();
}

void GameOver::awake() {
  isWatchingAd = false;
  m_startHandler = world().find("GamehomeHandler");
  scoreToDisplay = childOf(gameOverPanel, "ScoreValue");
  coinToDisplay = childOf(gameOverPanel, "CoinCollectedValue");
  levelUpCoin = childOf(levelUpPanel, "CoinToGiveValue");
  currencyImage = childOf(levelUpPanel, "CurrencyImage");
  objCurrentGoalHandler = world().findObjectOfType<CurrentGoalHandler>();
}

void GameOver::fixedUpdate() {
  GameStateManager* state = objStateManager.get();
  if (!state || state->CurrentState != ProcessState::Dead) return;
  for (auto& o : ToDisable) show(o, false);
  // Whatever follows, a closed app keeps what the run has collected so far.
  keepRunSoFar();
  if (isWatchingAd) {
    // The revive was spent on this run: no second offer.
    startRoutine(levelUpAfter(kLevelUpAfterSecondCrash));
    if (auto* audio = world().findObjectOfType<csAudioManager>()) audio->PlaySound("gameover");
  } else {
    reviveCountdown = startRoutine(reviveTimer(kReviveSeconds));
    show(reviveSlider, true);
  }
  state->SetState(ProcessState::WaitRevive);
}

engine::Routine GameOver::reviveTimer(float sec) {
  reviveLeft_ = sec;
  // Frame time, scaled: a pause holds the offer where it is.
  while (reviveLeft_ > 0.f) {
    if (auto* s = slider.get()) s->setValue(reviveLeft_);
    co_await engine::nextFrame();
    reviveLeft_ -= time().deltaTime;
  }
  show(reviveSlider, false);
  if (!isWatchingAd) LoadLevelUpScreen();
}

engine::Routine GameOver::levelUpAfter(float sec) {
  co_await engine::seconds(sec);
  LoadLevelUpScreen();
}

engine::Routine GameOver::gameOverAfter(float sec) {
  co_await engine::seconds(sec);
  LoadGameOverScreen();
}

void GameOver::StopReviveCountdown() { stopRoutine(reviveCountdown); }

void GameOver::ReviveAdNotWatched(const std::string& why) {
  isWatchingAd = false;  // the revive was not spent
  GameStateManager* state = objStateManager.get();
  // The player may have left the offer meanwhile.
  if (levelUpChecked_ || !state || state->CurrentState != ProcessState::WaitRevive) return;
  if (auto* l = reviveMessage.get()) l->text = why;
  stopRoutine(reviveCountdown);
  reviveCountdown = startRoutine(reviveTimer(std::max(reviveLeft_, 0.f)));
}

void GameOver::LoadLevelUpScreen() {
  if (levelUpChecked_) return;
  levelUpChecked_ = true;

  CurrentGoalHandler* t = tracker();
  if (!t || !t->levelComplete()) {
    keepRunSoFar();
    didLevelUp = false;
    LoadGameOverScreen();
    return;
  }
  didLevelUp = true;
  {
    // The run's coins, the reward, the new level and the folded goals: one change.
    engine::PrefStore::Batch levelUp(world().services().prefs);
    if (coinManagerobj) bankRunCoins(coinManagerobj->coinCollectedInRun);
    completeLevel(*t);
    t->resetSingleRunProgressAddCumulative();
    if (auto* s = objSaveLoad.get()) s->Journal();
  }
  show(levelUpPanel, true);
  if (auto* audio = world().findObjectOfType<csAudioManager>()) audio->PlaySound("levelup");
  for (auto& p : levelupParticles)
    if (p) p->play();
}

void GameOver::keepRunSoFar() {
  engine::PrefStore::Batch run(world().services().prefs);
  if (coinManagerobj) bankRunCoins(coinManagerobj->coinCollectedInRun);
  if (auto* s = objSaveLoad.get()) s->Journal();
}

void GameOver::completeLevel(CurrentGoalHandler& t) {
  if (requestsReview(t.currentLevel))
    if (engine::PrefStore* prefs = world().services().prefs) prefs->setInt(keys::IsReviewRequested.name, 1);
  const std::int32_t amount = t.getCurrentLevelReward();
  auto showReward = [&](const std::string& sprite) {
    setText(levelUpCoin, amount);
    if (currencyImage)
      if (auto* image = currencyImage->getComponent<engine::Image>()) image->sprite = sprite;
  };
  switch (t.getCurrentLevelRewardType()) {
    case 0:
      showReward(coinImg);
      if (auto* r = runTrackerobj.get()) r->addCoins(amount);
      break;
    case 1:
      showReward(shardImg);
      if (auto* c = coinManagerobj.get()) c->AddRewards(amount, 1);
      break;
    case 2:
      showReward(aiCoinImg);
      if (auto* c = coinManagerobj.get()) c->AddRewards(amount, 2);
      break;
    default:
      break;
  }
  if (t.levelComplete()) t.levelUp();
}

void GameOver::LoadNewLevelScreen() {
  if (newLevelShown_ || gameOverShown_) return;
  newLevelShown_ = true;
  show(levelUpPanel, false);
  show(newLevelPanel, true);
  startRoutine(gameOverAfter(kNewLevelSeconds));
}

void GameOver::LoadGameOverScreen() {
  // A second showing would read the run's coins again and undo a doubling.
  if (gameOverShown_) return;
  gameOverShown_ = true;
  show(levelUpPanel, false);
  show(newLevelPanel, false);
  runCoin = coinManagerobj ? coinManagerobj->coinCollectedInRun : 0;
  runScore = scoreManagerobj ? scoreManagerobj->scoreInRun() : 0;
  keepRunSoFar();
  if (auto* s = objSaveLoad.get()) s->Save();
  show(gameOverPanel, true);
  showTotal();
  show(doubleCoinButton, runCoin > 0);
  setText(scoreToDisplay, runScore);
  setText(coinToDisplay, runCoin);
  if (auto* audio = world().findObjectOfType<csAudioManager>()) audio->GameOverLowerMusic();
  if (auto* state = objStateManager.get()) state->SetState(ProcessState::ScoreWindow);
}

void GameOver::Restart() { leave(false); }

void GameOver::Home() { leave(true); }

void GameOver::leave(bool pauseOnHome) {
  // The scene switches at the end of the frame; a second press before then must not bank again.
  if (leaving_) return;
  leaving_ = true;
  {
    // The coins, any reward with its new level, and the folded goals: one change.
    engine::PrefStore::Batch run(world().services().prefs);
    bankRunCoins(runCoin);
    if (CurrentGoalHandler* t = tracker()) {
      if (!didLevelUp) t->increaseCollectedCoins(runCoin);
      // A level finished after the level-up check (by the doubled count) still pays its reward.
      if (t->levelComplete()) completeLevel(*t);
      t->resetSingleRunProgressAddCumulative();
    }
    if (auto* s = objSaveLoad.get()) s->Journal();
  }
  if (auto* s = objSaveLoad.get()) s->Save();
  if (auto* handler = m_startHandler ? m_startHandler->getComponent<GameStartHandler>() : nullptr)
    handler->setPauseOnHome(pauseOnHome);
  else
    engine::log::warning("no GamehomeHandler with a GameStartHandler: the reloaded scene opens as it likes");
  world().loadScene(world().activeSceneName());
}

void GameOver::DoubleCoinAd() {
  // Leaving banked and reported the count already; the scene is on its way out.
  if (leaving_) return;
  runCoin = static_cast<std::int32_t>(
      std::min<std::int64_t>(2 * static_cast<std::int64_t>(runCoin), std::numeric_limits<std::int32_t>::max()));
  {
    // The doubled coins and the goals that count them: one change.
    engine::PrefStore::Batch doubled(world().services().prefs);
    bankRunCoins(runCoin);
    if (CurrentGoalHandler* t = tracker(); t && !didLevelUp) t->increaseCollectedCoins(runCoin);
    if (auto* s = objSaveLoad.get()) s->Journal();
  }
  setText(coinToDisplay, runCoin);
  showTotal();
}

void GameOver::bankRunCoins(std::int32_t total) {
  RunTracker* r = runTrackerobj.get();
  if (!r || total <= bankedCoins_) return;
  r->addCoins(total - bankedCoins_);
  bankedCoins_ = total;
}

void GameOver::showTotal() {
  if (totCoins && runTrackerobj) totCoins->text = std::to_string(runTrackerobj->getCoins());
}

// The view stopped where the balloon crashed, so what it crashed into is still there: without
// clearing it, switching contacts back on would end the revived run in the same step.
void GameOver::clearRevivePath(float balloonX) {
  auto clear = [&](auto list) {
    for (ObstacleContact* o : list) {
      const float dx = o->gameObject().transform.position().x - balloonX;
      if (dx > -kReviveClearBehind && dx < kReviveClearAhead) o->clearAway();
    }
  };
  clear(world().findObjectsOfType<Obstacle>());
  clear(world().findObjectsOfType<MeteorObstacle>());
  clear(world().findObjectsOfType<ShurikenObstacle>());
  clear(world().findObjectsOfType<WitchObstacle>());
}

void GameOver::RevivePlayer() {
  GameStateManager* state = objStateManager.get();
  // An ad that reports back after the player has walked away from the offer revives nothing.
  if (levelUpChecked_ || !state || state->CurrentState != ProcessState::WaitRevive) {
    engine::log::warning("revive ignored: the run has already ended");
    return;
  }
  if (engine::GameObject* player = world().findWithTag("Player")) {
    engine::Vec2 p = player->transform.position();
    player->transform.setPosition({p.x, 0.f});
    clearRevivePath(p.x);
  }
  world().collisionMatrix().ignoreLayerCollision(kPlayerLayer, kObstacleLayer, false);
  // The countdown was stopped by the ad, so nothing else takes the offer off the screen.
  show(reviveSlider, false);
  state->SetState(ProcessState::Running);
}

}  // namespace game
