/*
 * Each physics step measures the balloon's x offset from a stored origin, cuts it to whole metres
 * and hands that count to the score label and the mission tracker. start() loads the stored best
 * and takes a first origin; startRun() takes the origin again and zeroes the count. onDisable()
 * then compares the last count with the best loaded at start.
 */
#include "game/run/score_manager.h"

#include <cmath>
#include <limits>

#include "game/missions/current_goal_handler.h"
#include "game/run/game_state_manager.h"
#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {

// Truncates towards zero, held inside int32 so an absurd distance cannot overflow.
std::int32_t wholeMetres(float d) {
  // NaN fails both range checks below and would reach the integer cast, which is undefined for it.
  if (std::isnan(d)) return 0;
  // A double holds both int32 limits exactly, which a float cannot do for the maximum. 12.9
  // becomes 12 and -0.7 becomes 0.
  double t = std::trunc(static_cast<double>(d));
  if (t >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (t <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(t);
}

}  // namespace

void ScoreManager::start() {
  updateHS = false;
  highScore = keys::readClamped(*world().services().prefs, keys::HighScore);
  if (engine::Label* l = highScoreText.get()) l->text = std::to_string(highScore) + "m";
  if (playerPos) initXPos = playerPos->transform.position().x;
  objCurrentGoalHandler = world().findObjectOfType<CurrentGoalHandler>();
}

void ScoreManager::startRun() {
  if (playerPos) initXPos = playerPos->transform.position().x;
  distance_ = 0.f;
  IntDistance = 0;
  if (engine::Label* l = scoreText.get()) l->text = "0m";
}

void ScoreManager::fixedUpdate() {
  GameStateManager* state = objStateManager.get();
  if (!state || !playerPos) return;
  // Dead still counts, so metres drifted after the fatal hit join the score; in other states the
  // last count stands.
  if (state->CurrentState != ProcessState::Running && state->CurrentState != ProcessState::Dead) return;
  float d = playerPos->transform.position().x - initXPos;
  IntDistance = scoreMultiplier * wholeMetres(d);
  distance_ = d;
  if (engine::Label* l = scoreText.get()) l->text = std::to_string(IntDistance) + "m";
  // A first run has no best to beat, so nothing to announce.
  if (beatsHighScore())
    if (engine::Label* l = highScoreText.get()) l->text = "NEW HIGHSCORE";
  if (CurrentGoalHandler* tracker = objCurrentGoalHandler.get()) tracker->increaseCoveredDistance(IntDistance);
}

void ScoreManager::onDisable() {
  // Once set, later switch-offs write nothing until start() clears the flag.
  if (updateHS) return;
  if (highScore < IntDistance) world().services().prefs->setInt(keys::HighScore.name, wholeMetres(distance_));
  updateHS = true;
}

}  // namespace game
