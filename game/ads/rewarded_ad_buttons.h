#pragma once
// The two rewarded-ad buttons of the end-of-run screens: one revives the balloon, the other
// doubles the run's coins. Each loads its placement when it first becomes active, enables its
// button once the ad is in, shows it on a press and pays only for an ad watched to the end.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/rewarded_ads.h"

namespace engine {
class Button;
}  // namespace engine

namespace game {

class GameOver;

/// What both buttons share: the placement, the button's states and the ad callbacks.
class RewardedAdButton : public engine::Component, public engine::AdLoadListener, public engine::AdShowListener {
 public:
  engine::Ref<engine::Button> _showAdButton;
  std::string _androidAdUnitId;
  std::string _iOSAdUnitId;
  std::string _adUnitId;  // chosen on creation from the two above

  void awake() override;
  void start() override;
  void onDestroy() override;

  void LoadAd();
  virtual void ShowAd();

  void onAdLoaded(const std::string& placementId) override;
  void onAdFailedToLoad(const std::string& placementId, engine::AdLoadError error, const std::string& message) override;
  void onShowFailure(const std::string& placementId, engine::AdShowError error, const std::string& message) override;
  void onShowStart(const std::string& placementId) override;
  void onShowClick(const std::string& placementId) override;
  void onShowComplete(const std::string& placementId, engine::AdShowCompletionState state) override;

 protected:
  RewardedAdButton(std::string androidAdUnitId, std::string iOSAdUnitId);
  /// The run-end component, looked up through the "GameManager" tag each time.
  GameOver* gameOver() const;
  /// Logs the completion line and hands out the reward.
  virtual void reward() = 0;

 private:
  void setInteractable(bool on);
};

/// Revives the balloon after a crash; pressed during the revive countdown, which it stops.
class csRewardedAdRevivePlayer : public RewardedAdButton {
 public:
  csRewardedAdRevivePlayer() : RewardedAdButton("RevivePlayer", "RevivePlayer_iOS") {}
  void ShowAd() override;
  /// An ad that pays nothing tells the run end why, and the offer runs on.
  void onShowFailure(const std::string& placementId, engine::AdShowError error, const std::string& message) override;
  void onShowComplete(const std::string& placementId, engine::AdShowCompletionState state) override;

  static constexpr const char* kSkippedText = "Ad skipped, so no revive";
  static constexpr const char* kUnfinishedText = "The ad did not finish, so no revive";
  static constexpr const char* kFailedText = "No ad could be shown, so no revive";

 protected:
  void reward() override;
};

/// Doubles the run's coins on the game-over screen; logs why an ad could not be had.
class csRewardedAdCoinDouble : public RewardedAdButton {
 public:
  csRewardedAdCoinDouble() : RewardedAdButton("DoubleCoin", "DoubleCoin_iOS") {}
  void onAdFailedToLoad(const std::string& placementId, engine::AdLoadError error, const std::string& message) override;
  void onShowFailure(const std::string& placementId, engine::AdShowError error, const std::string& message) override;

 protected:
  void reward() override;
};

}  // namespace game
