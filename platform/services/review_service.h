#pragma once
// The in-app review flow on the desktop, shaped like the phone SDKs: a manager requests a
// review flow, which answers after a moment with a token (or an error, when configured);
// launching the flow with the token shows our own review sheet (stars and an optional line of
// text) and completes once the player closes it. As on a phone, nothing tells the game what
// the player did; what they wrote is kept on this machine only and never logged.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/services/pending_operations.h"

namespace engine {

class GameObject;
class Label;
class Button;
class Image;

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, InvalidReviewInfo, ErrorLaunchingFlow };

/// The token a request hands out; good for one launch.
struct ReviewInfo {
  std::uint64_t id = 0;
};

struct ReviewFlowRequest : AsyncOperation {
  ReviewErrorCode error = ReviewErrorCode::NoError;
  std::optional<ReviewInfo> result;
};

struct ReviewFlowLaunch : AsyncOperation {
  ReviewErrorCode error = ReviewErrorCode::NoError;
};

/// What the player left on the sheet.
struct PlayerReview {
  int stars = 0;  // 1..5
  std::string text;
};

class ReviewService {
 public:
  /// What the sheet does in the player's place (headless runs and scripts).
  enum class AutoAction { None, Submit, Dismiss };
  struct Config {
    float requestSeconds = 0.5f;  // unscaled seconds from a request to its answer
    bool failRequest = false;     // requests end in ErrorRequestingFlow
    AutoAction autoAction = AutoAction::None;
  };
  Config config;

  /// The sheet's line of text, in characters (code points).
  static constexpr std::size_t kMaxTextLength = 140;
  static constexpr int kMaxStars = 5;
  static constexpr const char* kSheetName = "ReviewSheet";
  static constexpr const char* kSubmitButtonName = "ReviewSubmitButton";
  static constexpr const char* kNotNowButtonName = "ReviewNotNowButton";
  static constexpr const char* kTextName = "ReviewText";
  /// "ReviewStar1" .. "ReviewStar5".
  static std::string starButtonName(int stars);
  /// Above the game's canvases, below the ad clip.
  static constexpr int kSheetSortingOrder = 31000;

  ReviewService();
  ~ReviewService();
  ReviewService(const ReviewService&) = delete;
  ReviewService& operator=(const ReviewService&) = delete;

  /// The world the sheet is drawn in and whose keyboard it reads.
  void attach(World* world) { world_ = world; }
  /// Where the player's review is kept; empty keeps it in memory only.
  std::filesystem::path storagePath;

  std::shared_ptr<ReviewFlowRequest> requestReviewFlow();
  /// Shows the sheet for a token from requestReviewFlow (one launch per token); completes
  /// when the sheet closes. A token not handed out, or used already, fails.
  std::shared_ptr<ReviewFlowLaunch> launchReviewFlow(const ReviewInfo& info);

  bool isSheetShowing() const { return sheetOpen_; }
  // The sheet's controls.
  void chooseStars(int stars);
  int chosenStars() const { return stars_; }
  /// Adds typed text: controls, format characters (bidirectional overrides, zero-width
  /// marks, the byte-order mark) and line breaks are dropped, the line stops at kMaxTextLength.
  void typeText(std::string_view utf8);
  void eraseLast();
  const std::string& text() const { return text_; }
  /// Keeps the review (once a star is chosen) and closes the sheet.
  void submit();
  /// Closes the sheet, keeping nothing.
  void dismiss();

  /// The review kept on this machine, if any (read back from storagePath; a damaged file
  /// reads as none).
  std::optional<PlayerReview> storedReview() const;

  /// One frame of unscaled time: answers due requests, reads the keyboard while the sheet
  /// shows, closes a finished sheet. Every completion comes from here.
  void advance(float unscaledSeconds);

 private:
  void openSheet();
  void closeSheet();
  void refreshSheet();
  void keep(const PlayerReview& review);

  World* world_ = nullptr;
  PendingOperations pending_;
  std::uint64_t nextToken_ = 1;
  std::set<std::uint64_t> tokens_;

  bool sheetOpen_ = false;
  bool closeRequested_ = false;
  int stars_ = 0;
  std::string text_;
  std::shared_ptr<ReviewFlowLaunch> launch_;
  std::optional<PlayerReview> memoryReview_;
  Ref<GameObject> sheet_;
  Ref<Label> textLabel_;
  Ref<Button> submitButton_;
  Ref<Image> starImages_[kMaxStars];
  std::shared_ptr<ReviewService*> self_;
};

/// A handle on the review service, made anew for each review request.
class ReviewManager {
 public:
  explicit ReviewManager(ReviewService* service) : service_(service) {}
  /// Without a service both fail at once.
  std::shared_ptr<ReviewFlowRequest> RequestReviewFlow();
  std::shared_ptr<ReviewFlowLaunch> LaunchReviewFlow(const ReviewInfo& info);

 private:
  ReviewService* service_;
};

}  // namespace engine
