/*
 * Plays a pretend rewarded clip on a timer and reports its progress to listeners. The game's calls
 * record what is wanted, and listeners hear of it from advance(), which reports refused shows,
 * then loads that fell due, then the running clip's start, clicks and end. A placement must have
 * finished loading before show() accepts it, and one load pays for one show. The overlay mirrors
 * the timer and needs an attached world, but the clip runs to its end without one.
 */
#include "platform/services/rewarded_ads.h"

#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/services/service_ui.h"
#include "platform/ui/ui.h"

namespace engine {

const char* name(AdShowCompletionState state) {
  switch (state) {
    case AdShowCompletionState::Skipped: return "SKIPPED";
    case AdShowCompletionState::Completed: return "COMPLETED";
    case AdShowCompletionState::Unknown: return "UNKNOWN";
  }
  return "UNKNOWN";
}

const char* name(AdLoadError error) {
  switch (error) {
    case AdLoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case AdLoadError::InternalError: return "INTERNAL_ERROR";
    case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdLoadError::NoFill: return "NO_FILL";
    case AdLoadError::Timeout: return "TIMEOUT";
    case AdLoadError::Unknown: return "UNKNOWN";
  }
  return "UNKNOWN";
}

const char* name(AdShowError error) {
  switch (error) {
    case AdShowError::NotInitialized: return "NOT_INITIALIZED";
    case AdShowError::NotReady: return "NOT_READY";
    case AdShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case AdShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdShowError::NoConnection: return "NO_CONNECTION";
    case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case AdShowError::InternalError: return "INTERNAL_ERROR";
    case AdShowError::Unknown: return "UNKNOWN";
  }
  return "UNKNOWN";
}

namespace {

using service_ui::uiObject;

constexpr const char* kHillsSprite = "gen:ad_hills";
constexpr const char* kBalloonSprite = "gen:ad_balloon";
constexpr const char* kCloudSprite = "gen:ad_cloud";

// The clip's picture: an evening sky over rolling hills, a striped balloon and a cloud that
// drift across it while the countdown runs.
void registerArt() {
  if (SpriteLibrary::find(kHillsSprite)) return;
  SpriteLibrary::registerSvg(kHillsSprite, R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1280 720">
<defs><linearGradient id="s" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="720">
<stop offset="0" stop-color="#3b6fd1"/><stop offset="0.65" stop-color="#f6b27a"/><stop offset="1" stop-color="#ffd9a0"/>
</linearGradient></defs>
<rect width="1280" height="720" fill="url(#s)"/>
<circle cx="980" cy="430" r="90" fill="#fff1c4" opacity="0.9"/>
<path d="M0 520 Q200 420 420 500 T860 480 T1280 470 V720 H0 Z" fill="#6f9a5b"/>
<path d="M0 600 Q260 520 520 590 T1000 570 T1280 600 V720 H0 Z" fill="#4e7d44"/>
<path d="M0 670 Q320 620 700 665 T1280 650 V720 H0 Z" fill="#37603a"/>
</svg>)svg");
  SpriteLibrary::registerSvg(kBalloonSprite, R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 280">
<path d="M100 8 C40 8 8 56 8 104 C8 160 64 196 84 216 L116 216 C136 196 192 160 192 104 C192 56 160 8 100 8 Z" fill="#e0473a"/>
<path d="M100 8 C74 8 60 56 60 104 C60 160 84 196 92 216 L108 216 C116 196 140 160 140 104 C140 56 126 8 100 8 Z" fill="#f7d046"/>
<path d="M100 8 C92 8 88 56 88 104 C88 160 96 196 98 216 L102 216 C104 196 112 160 112 104 C112 56 108 8 100 8 Z" fill="#e0473a"/>
<line x1="86" y1="216" x2="82" y2="248" stroke="#5a3b22" stroke-width="3"/>
<line x1="114" y1="216" x2="118" y2="248" stroke="#5a3b22" stroke-width="3"/>
<rect x="78" y="246" width="44" height="30" rx="5" fill="#8a5a2b"/>
</svg>)svg");
  SpriteLibrary::registerSvg(kCloudSprite, R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 260 120">
<path d="M40 110 C10 110 4 78 30 68 C26 38 66 26 86 44 C100 10 160 10 170 46 C196 30 236 44 230 76 C256 82 254 110 226 110 Z" fill="#ffffff" opacity="0.92"/>
</svg>)svg");
}

Label& addLabel(GameObject& o, std::string text, float size, Color color, bool bold) {
  auto& l = o.addComponent<Label>();
  l.text = std::move(text);
  l.fontSize = size;
  l.color = color;
  l.bold = bold;
  return l;
}

}  // namespace

// Overlay buttons hold a weak pointer to this cell, which the destructor clears, so a late click
// finds no service.
RewardedAds::RewardedAds() : self_(std::make_shared<RewardedAds*>(this)) {}

RewardedAds::~RewardedAds() { *self_ = nullptr; }

void RewardedAds::initialize(std::string gameId, bool testMode) {
  gameId_ = std::move(gameId);
  testMode_ = testMode;
  initialized_ = true;
}

void RewardedAds::load(const std::string& placementId, AdLoadListener* listener) {
  PendingLoad p;
  p.placementId = placementId;
  // The listener's shared cell is queued instead of its address; advance() skips the call if the
  // cell has become null while the load was waiting.
  if (listener) p.listener = listener->self_;
  p.remaining = std::max(0.f, config.loadSeconds);
  // The outcome is settled now from the current state and config. Misuse is reported on the next
  // advance(), while a no-fill keeps the usual load delay.
  if (!initialized_) {
    p.fail = true;
    p.error = AdLoadError::InitializeFailed;
    p.message = "the ad service is not initialised";
    p.remaining = 0.f;
  } else if (placementId.empty()) {
    p.fail = true;
    p.error = AdLoadError::InvalidArgument;
    p.message = "no placement id";
    p.remaining = 0.f;
  } else if (config.failLoad) {
    p.fail = true;
    p.error = AdLoadError::NoFill;
    p.message = "no ad available for placement " + placementId;
  }
  loads_.push_back(std::move(p));
}

void RewardedAds::show(const std::string& placementId, AdShowListener* listener) {
  // Refusals are queued, so the game hears of them from a later advance() and not inside its own
  // show() call.
  auto fail = [&](AdShowError error, std::string message) {
    showFailures_.push_back({placementId, listener ? listener->self_ : nullptr, error, std::move(message)});
  };
  if (!initialized_) return fail(AdShowError::NotInitialized, "the ad service is not initialised");
  if (placementId.empty()) return fail(AdShowError::InvalidArgument, "no placement id");
  if (showing_) return fail(AdShowError::AlreadyShowing, "another ad is showing");
  if (!isLoaded(placementId)) return fail(AdShowError::NotReady, "placement " + placementId + " is not loaded");
  // Checked last, before the placement is taken, so a clip that fails this way leaves its load
  // usable.
  if (config.failShow) return fail(AdShowError::VideoPlayerError, "the clip could not be played");

  loaded_.erase(placementId);
  showing_ = true;
  startReported_ = false;
  skipRequested_ = false;
  clicksPending_ = 0;
  elapsed_ = 0.f;
  // Times are copied at the start, so changing config during a clip does not move its end or its
  // skip.
  clipLength_ = std::max(0.f, config.clipSeconds);
  skipAfter_ = std::max(0.f, config.skipAfterSeconds);
  showPlacement_ = placementId;
  showListener_ = listener ? listener->self_ : nullptr;
  log::info("ads: showing " + placementId);
  buildOverlay();
}

bool RewardedAds::skipOffered() const {
  // With a skip time of 5 seconds the offer starts at 5.0 exactly. Auto-complete runs do not offer
  // it.
  return showing_ && config.autoAction != AutoAction::Complete && elapsed_ >= skipAfter_;
}

bool RewardedAds::skip() {
  if (!skipOffered()) return false;
  // Just a flag: the clip ends in advance(), so the click handler does not tear down its own
  // button.
  skipRequested_ = true;
  return true;
}

void RewardedAds::click() {
  if (showing_) ++clicksPending_;
}

float RewardedAds::remainingSeconds() const { return showing_ ? std::max(0.f, clipLength_ - elapsed_) : 0.f; }

void RewardedAds::advance(float dt) {
  dt = std::max(0.f, dt);

  // Callbacks may call load() or show(): work from copies taken out of the queues first.
  auto failures = std::exchange(showFailures_, {});
  for (auto& f : failures)
    if (f.listener && *f.listener) (*f.listener)->onShowFailure(f.placementId, f.error, f.message);

  for (auto& p : service_ui::takeDue(loads_, dt)) {
    // Marked as loaded before the listener is told, so onAdLoaded may call show() straight away;
    // it happens with no listener too.
    if (!p.fail) loaded_.insert(p.placementId);
    if (!p.listener || !*p.listener) continue;
    if (p.fail) (*p.listener)->onAdFailedToLoad(p.placementId, p.error, p.message);
    else (*p.listener)->onAdLoaded(p.placementId);
  }

  if (!showing_) return;
  if (!startReported_) {
    startReported_ = true;
    if (showListener_ && *showListener_) (*showListener_)->onShowStart(showPlacement_);
    // Checked again after the callback, because listener code can call back into this object.
    if (!showing_) return;
  }
  // Clicks are delivered before time moves on, so they reach the listener ahead of the clip's end.
  for (; clicksPending_ > 0 && showing_; --clicksPending_)
    if (showListener_ && *showListener_) (*showListener_)->onShowClick(showPlacement_);
  if (!showing_) return;

  elapsed_ += dt;
  if (config.autoAction == AutoAction::Skip && skipOffered()) skipRequested_ = true;
  // Tested before the natural end: if skip and end fall in one frame, the result is Skipped and
  // endUnknown plays no part.
  if (skipRequested_ && skipOffered()) return finishShow(AdShowCompletionState::Skipped);
  // The tolerance lets a sum of frame times that rounds just short still finish. A clip of length
  // 0 ends on its first advance().
  if (elapsed_ >= clipLength_ - 1e-6f)
    return finishShow(config.endUnknown ? AdShowCompletionState::Unknown : AdShowCompletionState::Completed);
  refreshOverlay();
}

void RewardedAds::finishShow(AdShowCompletionState state) {
  if (World* w = world_; w && overlay_) w->destroy(overlay_.get());
  overlay_.reset();
  countdown_.reset();
  skipButton_.reset();
  balloon_.reset();
  cloud_.reset();
  // The show state is cleared before the listener is called, so onShowComplete may start a new
  // show() without getting AlreadyShowing; the locals keep what the call still needs.
  showing_ = false;
  std::string placement = std::exchange(showPlacement_, {});
  auto listener = std::exchange(showListener_, {});
  log::info("ads: " + placement + " ended " + name(state));
  if (listener && *listener) (*listener)->onShowComplete(placement, state);
}

void RewardedAds::buildOverlay() {
  if (!world_) return;
  registerArt();
  World& w = *world_;
  std::weak_ptr<RewardedAds*> self = self_;
  w.build([&] {
    // Opaque: a full-screen clip shows nothing of the game.
    GameObject& root = service_ui::overlay(w, kOverlayName, kOverlaySortingOrder, "AdBackdrop", Color::rgb(8, 10, 22));
    overlay_ = &root;

    GameObject& picture = uiObject(w, kPictureName, root);
    picture.getComponent<UIRect>()->place({0.5f, 0.5f}, {0.f, 30.f}, {1280.f, 720.f});
    picture.addComponent<Image>().sprite = kHillsSprite;
    auto& tap = picture.addComponent<Button>();
    tap.pressedTint = Color::white();
    tap.addListener([self] {
      if (auto p = self.lock(); p && *p) (*p)->click();
    });

    GameObject& cloud = uiObject(w, "AdCloud", picture);
    cloud.getComponent<UIRect>()->place({0.85f, 0.2f}, {}, {260.f, 120.f});
    auto& cloudImage = cloud.addComponent<Image>();
    cloudImage.sprite = kCloudSprite;
    // The cloud and the balloon take no hits, so a tap on them counts as a click on the picture
    // behind.
    cloudImage.raycastTarget = false;
    cloud_ = cloud.getComponent<UIRect>();

    GameObject& balloon = uiObject(w, "AdBalloon", picture);
    balloon.getComponent<UIRect>()->place({0.12f, 0.42f}, {}, {170.f, 238.f});
    auto& balloonImage = balloon.addComponent<Image>();
    balloonImage.sprite = kBalloonSprite;
    balloonImage.preserveAspect = true;
    balloonImage.raycastTarget = false;
    balloon_ = balloon.getComponent<UIRect>();

    GameObject& title = uiObject(w, "AdTitle", root);
    title.getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 80.f}, {1400.f, 90.f});
    // The three escapes are the UTF-8 bytes of a long dash; the space after them ends the last
    // escape, which would otherwise take in any hex digits that followed.
    addLabel(title, "Aerostat \xE2\x80\x94 sponsored break", 56.f, Color::white(), true);

    GameObject& count = uiObject(w, kCountdownName, root);
    count.getComponent<UIRect>()->place({0.f, 0.f}, {250.f, 80.f}, {420.f, 80.f});
    countdown_ = &addLabel(count, "", 44.f, Color::rgb(255, 226, 150), false);

    GameObject& skip = uiObject(w, kSkipButtonName, root);
    skip.getComponent<UIRect>()->place({1.f, 1.f}, {-190.f, -90.f}, {260.f, 104.f});
    auto& pill = skip.addComponent<Image>();
    pill.color = Color::rgb(245, 245, 250, 235);
    pill.cornerRadius = 40.f;
    skip.addComponent<Button>().addListener([self] {
      if (auto p = self.lock(); p && *p) (*p)->skip();
    });
    GameObject& skipText = uiObject(w, "AdSkipLabel", skip);
    skipText.getComponent<UIRect>()->stretch();
    auto& skipLabel = addLabel(skipText, "SKIP", 46.f, Color::rgb(30, 34, 52), true);
    skipLabel.shadow = false;
    // Hidden until refreshOverlay() sees skipOffered(); with a skip time of 0 that is right after
    // this build.
    skip.setActive(false);
    skipButton_ = &skip;
  });
  refreshOverlay();
}

void RewardedAds::refreshOverlay() {
  // Share of the clip played, 0 to 1. A clip of length 0 counts as finished, which avoids dividing
  // by zero.
  float t = clipLength_ > 0.f ? std::min(1.f, elapsed_ / clipLength_) : 1.f;
  // Rounded up, so 4.2 seconds left reads 5; taking off 1e-4 first keeps 5.00005 from reading 6.
  if (Label* l = countdown_.get())
    l->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(remainingSeconds() - 1e-4f)));
  if (GameObject* s = skipButton_.get()) {
    bool offered = skipOffered();
    if (s->activeSelf() != offered) s->setActive(offered);
  }
  if (UIRect* b = balloon_.get()) {
    float x = lerp(0.12f, 0.86f, t);
    // The bob follows elapsed seconds, not the share played, so its period stays about 2.6 seconds
    // (2 pi / 2.4) for any clip length.
    float y = 0.42f + 0.05f * std::sin(elapsed_ * 2.4f);
    // Both anchors move together, so the size stays fixed; at half time x is 0.49.
    b->anchorMin = b->anchorMax = {x, y};
  }
  // Drifts against the balloon, from 0.85 back to 0.35.
  if (UIRect* c = cloud_.get()) c->anchorMin = c->anchorMax = {lerp(0.85f, 0.35f, t), 0.2f};
}

}  // namespace engine
