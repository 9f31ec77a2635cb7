#pragma once
// The rate-us prompt and the store's review flow, the feedback mail, and the vehicle that
// thanks the player for reviewing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/services/review_service.h"

namespace engine {
class GameObject;
}

namespace game {

class LinkOpener;

class CSReviewHandler : public engine::Component {
 public:
  /// The popup asking for a review; a handler without one (the settings screen's, for the
  /// feedback button) leaves the stored request for the home screen's.
  engine::Ref<engine::GameObject> rateUsPopup;
  std::unique_ptr<engine::ReviewManager> _reviewManager;
  std::optional<engine::ReviewInfo> _playReviewInfo;
  int isReviewRequested = 0;

  /// Where the feedback mail goes (a setting), and the opener it goes through.
  std::string supportAddress;
  engine::Ref<LinkOpener> objLinkOpener;
  /// Runs when a review routine is over, however it ended (the popup pays the reward here).
  std::function<void()> onReviewEnded;

  void start() override;
  void onDisable() override { running_ = false; }  // the routine ends with the object
  /// The review button: runs the review flow (one at a time).
  void enterReview();
  /// The feedback button: a mail to the support address.
  void submitFeedback();
  bool reviewRunning() const { return running_; }

  static std::string feedbackLink(const std::string& address);

 private:
  engine::Routine ReviewRoutine();
  bool running_ = false;
};

/// Grants the review's reward vehicle. The request was consumed when the popup showed, so the
/// reward is owed in the store from the press that starts the review until it is paid.
class ReviewReward : public engine::Component {
 public:
  static constexpr int kRewardVehicle = 28;
  /// Pays a reward a killed app still owes.
  void start() override;
  /// The press that starts the review flow.
  void oweReward();
  /// Stores the vehicle and clears what was owed, in one change.
  void UnlockReviewReward();
};

}  // namespace game
