#pragma once
// Rewarded video ads on the desktop, shaped like a phone ad SDK: initialise, load a placement,
// show it. The "ad" is a short clip of our own drawn as UI over the game; nothing leaves the
// machine. Every callback is delivered from the frame loop (advance), never from inside
// load() or show(), so a listener may call back into the service from any callback.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/ref.h"

namespace engine {

class World;
class GameObject;
class Label;
class UIRect;

enum class AdShowCompletionState { Skipped, Completed, Unknown };
enum class AdLoadError { InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout, Unknown };
enum class AdShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Unknown
};

/// Upper-case names as the phone SDKs print them ("COMPLETED", "NO_FILL", "NOT_READY").
const char* name(AdShowCompletionState state);
const char* name(AdLoadError error);
const char* name(AdShowError error);

/// Told how a load ended. A listener destroyed before its callback is simply not called.
class AdLoadListener {
 public:
  AdLoadListener() : self_(std::make_shared<AdLoadListener*>(this)) {}
  virtual ~AdLoadListener() { *self_ = nullptr; }
  AdLoadListener(const AdLoadListener&) = delete;
  AdLoadListener& operator=(const AdLoadListener&) = delete;

  virtual void onAdLoaded(const std::string& placementId) = 0;
  virtual void onAdFailedToLoad(const std::string& placementId, AdLoadError error, const std::string& message) = 0;

 private:
  friend class RewardedAds;
  std::shared_ptr<AdLoadListener*> self_;
};

/// Told how a show went. A listener destroyed before its callback is simply not called.
class AdShowListener {
 public:
  AdShowListener() : self_(std::make_shared<AdShowListener*>(this)) {}
  virtual ~AdShowListener() { *self_ = nullptr; }
  AdShowListener(const AdShowListener&) = delete;
  AdShowListener& operator=(const AdShowListener&) = delete;

  virtual void onShowFailure(const std::string& placementId, AdShowError error, const std::string& message) = 0;
  virtual void onShowStart(const std::string& placementId) = 0;
  virtual void onShowClick(const std::string& placementId) = 0;
  virtual void onShowComplete(const std::string& placementId, AdShowCompletionState state) = 0;

 private:
  friend class RewardedAds;
  std::shared_ptr<AdShowListener*> self_;
};

class RewardedAds {
 public:
  /// What the service does in the player's place (headless runs and scripts).
  enum class AutoAction {
    None,      // the player watches to the end or presses SKIP
    Complete,  // watched to the end; no SKIP is offered
    Skip,      // SKIP is pressed as soon as it is offered
  };

  /// Read on every use, so it may change at run time.
  struct Config {
    float loadSeconds = 1.f;       // unscaled seconds from load() to its callback
    float clipSeconds = 5.f;       // unscaled length of the clip
    float skipAfterSeconds = 1.f;  // SKIP is offered this far into the clip
    bool failLoad = false;         // loads end in NO_FILL
    bool failShow = false;         // shows of a loaded placement end in VIDEO_PLAYER_ERROR
    bool endUnknown = false;       // a clip watched to the end reports Unknown, not Completed
    AutoAction autoAction = AutoAction::None;
  };
  Config config;

  // Names of the clip's UI objects (touch scripts press "AdSkipButton").
  static constexpr const char* kOverlayName = "AdOverlay";
  static constexpr const char* kSkipButtonName = "AdSkipButton";
  static constexpr const char* kCountdownName = "AdCountdown";
  static constexpr const char* kPictureName = "AdPicture";
  /// Above every canvas the game makes.
  static constexpr int kOverlaySortingOrder = 32000;

  RewardedAds();
  ~RewardedAds();
  RewardedAds(const RewardedAds&) = delete;
  RewardedAds& operator=(const RewardedAds&) = delete;

  /// The world the clip is drawn in; without one a show still runs, unseen.
  void attach(World* world) { world_ = world; }

  void initialize(std::string gameId, bool testMode);
  bool isInitialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  /// Loads a placement: after config.loadSeconds the listener hears onAdLoaded, or
  /// onAdFailedToLoad (not initialised, empty id, config.failLoad). `listener` may be null.
  void load(const std::string& placementId, AdLoadListener* listener);
  bool isLoaded(const std::string& placementId) const { return loaded_.count(placementId) > 0; }

  /// Shows a loaded placement (one load, one show): onShowStart, then onShowComplete when the
  /// clip ends or is skipped; onShowFailure when it cannot be shown. `listener` may be null.
  void show(const std::string& placementId, AdShowListener* listener);
  bool isShowing() const { return showing_; }
  /// The player's SKIP; true when it was offered and is taken.
  bool skip();
  /// A tap on the clip itself (reported as onShowClick).
  void click();
  /// Seconds left of the clip being shown (0 when none).
  float remainingSeconds() const;

  /// Runs the service for one frame of unscaled time; every callback comes from here.
  void advance(float unscaledSeconds);

 private:
  struct PendingLoad {
    std::string placementId;
    std::shared_ptr<AdLoadListener*> listener;
    float remaining = 0.f;
    bool fail = false;
    AdLoadError error = AdLoadError::Unknown;
    std::string message;
  };
  struct PendingShowFailure {
    std::string placementId;
    std::shared_ptr<AdShowListener*> listener;
    AdShowError error;
    std::string message;
  };

  void buildOverlay();
  void refreshOverlay();
  void finishShow(AdShowCompletionState state);
  bool skipOffered() const;

  World* world_ = nullptr;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;

  std::vector<PendingLoad> loads_;
  std::set<std::string> loaded_;
  std::vector<PendingShowFailure> showFailures_;

  // The show in progress.
  bool showing_ = false;
  bool startReported_ = false;
  bool skipRequested_ = false;
  int clicksPending_ = 0;
  float elapsed_ = 0.f;
  float clipLength_ = 0.f;  // taken from config when the show starts
  float skipAfter_ = 0.f;
  std::string showPlacement_;
  std::shared_ptr<AdShowListener*> showListener_;
  Ref<GameObject> overlay_;
  Ref<Label> countdown_;
  Ref<GameObject> skipButton_;
  Ref<UIRect> balloon_;
  Ref<UIRect> cloud_;

  // Lets the overlay's buttons outlive the service safely.
  std::shared_ptr<RewardedAds*> self_;
};

}  // namespace engine
