/*
 * Carries a rewarded-ad offer from load to payout through the ad service's callbacks. awake picks
 * the placement for the platform, start requests it, and the load report wires the button so that
 * a press runs ShowAd. The show reports then either reach the subclass's reward, which acts on the
 * GameOver component, or, for the revive button, tell that component why nothing was paid.
 * Callbacks that change state first compare the reported placement with _adUnitId, so it must be
 * set before the ad is requested.
 */
#include "game/ads/rewarded_ad_buttons.h"

#include <utility>

#include "game/run/game_over.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/platform_services.h"
#include "platform/ui/ui.h"

namespace game {

RewardedAdButton::RewardedAdButton(std::string androidAdUnitId, std::string iOSAdUnitId)
    : _androidAdUnitId(std::move(androidAdUnitId)), _iOSAdUnitId(std::move(iOSAdUnitId)) {}

void RewardedAdButton::awake() {
  const engine::PlatformServices* platform = world().services().platform;
  _adUnitId = platform && platform->isIOS() ? _iOSAdUnitId : _androidAdUnitId;
}

void RewardedAdButton::start() {
  LoadAd();
  // Nothing to show until this placement's load reports back.
  setInteractable(false);
}

// The clear drops all of the button's click listeners, not just the one onAdLoaded added.
void RewardedAdButton::onDestroy() {
  if (engine::Button* b = _showAdButton.get()) b->onClick.clear();
}

void RewardedAdButton::LoadAd() {
  engine::log::info("Loading Ad: " + _adUnitId);
  if (engine::RewardedAds* ads = world().services().ads) ads->load(_adUnitId, this);
  else engine::log::warning("no rewarded-ad service: " + _adUnitId + " cannot be loaded");
}

// Disabled before the request, so a second press cannot ask for the same ad again while it is
// being shown.
void RewardedAdButton::ShowAd() {
  setInteractable(false);
  if (engine::RewardedAds* ads = world().services().ads) ads->show(_adUnitId, this);
}

void RewardedAdButton::onAdLoaded(const std::string& placementId) {
  engine::log::info("Ad Loaded: " + placementId);
  if (placementId != _adUnitId) return;
  if (engine::Button* b = _showAdButton.get()) {
    // The listener holds a Ref rather than a bare this, so a press after the component is gone
    // does nothing. ShowAd is virtual, so the revive button's own version runs.
    engine::Ref<RewardedAdButton> self(this);
    b->addListener([self] {
      if (RewardedAdButton* s = self.get()) s->ShowAd();
    });
    b->interactable = true;
  }
}

// Empty defaults, so a subclass overrides just the reports it acts on.
void RewardedAdButton::onAdFailedToLoad(const std::string&, engine::AdLoadError, const std::string&) {}
void RewardedAdButton::onShowFailure(const std::string&, engine::AdShowError, const std::string&) {}
void RewardedAdButton::onShowStart(const std::string&) {}
void RewardedAdButton::onShowClick(const std::string&) {}

void RewardedAdButton::onShowComplete(const std::string& placementId, engine::AdShowCompletionState state) {
  if (placementId != _adUnitId || state != engine::AdShowCompletionState::Completed) return;
  reward();
  // Paid once: the button keeps no way to show the ad again.
  if (engine::Button* b = _showAdButton.get()) b->onClick.clear();
}

// Null when no object carries the tag or it has no GameOver; callers check before use.
GameOver* RewardedAdButton::gameOver() const {
  engine::GameObject* manager = world().findWithTag("GameManager");
  return manager ? manager->getComponent<GameOver>() : nullptr;
}

void RewardedAdButton::setInteractable(bool on) {
  if (engine::Button* b = _showAdButton.get()) b->interactable = on;
}

// The countdown stops before the ad is requested, so the offer cannot run out while the ad is up.
void csRewardedAdRevivePlayer::ShowAd() {
  if (GameOver* g = gameOver()) {
    g->StopReviveCountdown();
    g->isWatchingAd = true;
  }
  engine::log::info("Watching ad flag set true");
  RewardedAdButton::ShowAd();
}

void csRewardedAdRevivePlayer::onShowFailure(const std::string& placementId, engine::AdShowError,
                                             const std::string&) {
  if (placementId != _adUnitId) return;
  if (GameOver* g = gameOver()) g->ReviveAdNotWatched(kFailedText);
}

void csRewardedAdRevivePlayer::onShowComplete(const std::string& placementId, engine::AdShowCompletionState state) {
  // The base pays for a completed ad and the rest handles the other outcomes, so one report gives
  // either a revive or a refusal text.
  RewardedAdButton::onShowComplete(placementId, state);
  if (placementId != _adUnitId || state == engine::AdShowCompletionState::Completed) return;
  if (GameOver* g = gameOver())
    g->ReviveAdNotWatched(state == engine::AdShowCompletionState::Skipped ? kSkippedText : kUnfinishedText);
}

void csRewardedAdRevivePlayer::reward() {
  engine::log::info("Rewarded ad completed");
  if (GameOver* g = gameOver()) g->RevivePlayer();
}

// Logs whatever placement is reported; nothing changes state here, so no match is needed.
void csRewardedAdCoinDouble::onAdFailedToLoad(const std::string& placementId, engine::AdLoadError error,
                                              const std::string& message) {
  engine::log::warning("Error loading Ad Unit " + placementId + ": " + engine::name(error) + " - " + message);
}

void csRewardedAdCoinDouble::onShowFailure(const std::string& placementId, engine::AdShowError error,
                                           const std::string& message) {
  engine::log::warning("Error showing Ad Unit " + placementId + ": " + engine::name(error) + " - " + message);
}

void csRewardedAdCoinDouble::reward() {
  engine::log::info("Rewarded ad completed: " + _adUnitId);
  if (GameOver* g = gameOver()) g->DoubleCoinAd();
}

}  // namespace game
