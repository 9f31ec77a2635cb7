/*
 * Two components share the review through the preference store. CSReviewHandler turns a stored
 * request into the popup, then runs the store's flow as a routine that reports its end through
 * onReviewEnded. ReviewReward keeps the debt for that review in its own key, so a reward left
 * unpaid is found again when it next starts.
 */
#include "game/services/review_handler.h"

#include "game/frontend/scene_loaders.h"
#include "game/run/game_start_handler.h"
#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {

GameStartHandler* startFlags(engine::World& w) {
  engine::GameObject* holder = w.find("GamehomeHandler");
  return holder ? holder->getComponent<GameStartHandler>() : nullptr;
}

}  // namespace

void CSReviewHandler::start() {
  engine::PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  isReviewRequested = keys::read(*prefs, keys::IsReviewRequested);
  engine::GameObject* popup = rateUsPopup.get();
  if (isReviewRequested != 1 || !popup) return;
  // A restarted run goes straight into play: the request waits for a real home screen.
  GameStartHandler* flags = startFlags(world());
  // Leaving before the write below keeps the request stored, so a later start can still show the
  // popup.
  if (!flags || !flags->getPauseOnHome()) return;
  prefs->setInt(keys::IsReviewRequested.name, 0);
  popup->setActive(true);
}

void CSReviewHandler::enterReview() {
  if (running_) return;
  startRoutine(ReviewRoutine());
}

// Spans several frames, waiting for the request and then for the launch. A failed request skips
// the launch but still reaches the callback, so the callback is no proof that a review was
// written.
engine::Routine CSReviewHandler::ReviewRoutine() {
  running_ = true;
  _reviewManager = std::make_unique<engine::ReviewManager>(world().services().review);
  std::shared_ptr<engine::ReviewFlowRequest> request = _reviewManager->RequestReviewFlow();
  co_await engine::until(request);
  if (request->error == engine::ReviewErrorCode::NoError && request->result) {
    _playReviewInfo = request->result;
    std::shared_ptr<engine::ReviewFlowLaunch> launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    co_await engine::until(launch);
    _playReviewInfo.reset();
  }
  // Cleared before the callback, so that code it runs sees no review in progress and may start
  // another.
  running_ = false;
  if (onReviewEnded) onReviewEnded();
}

// The subject is already percent-encoded, while the address goes in unchanged.
std::string CSReviewHandler::feedbackLink(const std::string& address) {
  return "mailto:" + address + "?subject=Aerostat%20feedback";
}

void CSReviewHandler::submitFeedback() {
  if (LinkOpener* opener = objLinkOpener.get()) opener->OpenURL(feedbackLink(supportAddress));
}

void ReviewReward::start() {
  const engine::PrefStore* prefs = world().services().prefs;
  if (prefs && keys::read(*prefs, keys::ReviewRewardOwed) == 1) UnlockReviewReward();
}

void ReviewReward::oweReward() {
  if (engine::PrefStore* prefs = world().services().prefs) prefs->setInt(keys::ReviewRewardOwed.name, 1);
}

void ReviewReward::UnlockReviewReward() {
  engine::PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  // Groups both writes, so the vehicle and the cleared debt are stored together. The erased key
  // reads as 0 afterwards, and a repeated call only stores the same 1.
  engine::PrefStore::Batch reward(prefs);
  prefs->setInt(keys::vehicleKey(kRewardVehicle), 1);
  prefs->erase(keys::ReviewRewardOwed.name);
}

}  // namespace game
