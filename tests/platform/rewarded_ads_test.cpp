/*
 * Drives the rewarded-ad service through simulated time and compares the text log of its callbacks
 * with the expected lines. The fixture tests step a whole Runtime at 60 frames a second, so the
 * load delay, overlay, countdown, touches and scene changes run together, while the table tests on
 * a bare RewardedAds move it with advance(). Neither load() nor show() reports from inside the
 * call, so a test has to run a frame or call advance(), even with 0 seconds, before it can expect
 * a line. A clip goes through load, delay, show, start and one ending, and showing it uses up the
 * load, so another clip needs another load first.
 */
#include "platform/services/rewarded_ads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "platform/core/world.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

using engine::AdLoadError;
using engine::AdShowCompletionState;
using engine::AdShowError;
using engine::RewardedAds;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Writes every callback as one line ("loaded A", "complete A COMPLETED") into a log that
// outlives the listener, so a call after its death would show (and ASan would catch it).
struct Recorder : engine::AdLoadListener, engine::AdShowListener {
  explicit Recorder(std::vector<std::string>& sink) : events(sink) {}
  // The caller owns this list and has to keep it alive for as long as callbacks can arrive,
  // because each one writes through the reference.
  std::vector<std::string>& events;
  std::function<void(const std::string&)> then;  // runs inside the callback

  // Stores the line before running `then`, so whatever the hook causes is logged after its
  // trigger. The hook gets this call's own copy: a reference into `events` would dangle as soon as
  // a nested callback made the vector grow.
  void note(std::string e) {
    events.push_back(e);
    if (then) then(e);
  }
  void onAdLoaded(const std::string& id) override { note("loaded " + id); }
  void onAdFailedToLoad(const std::string& id, AdLoadError e, const std::string&) override {
    note("load failed " + id + " " + engine::name(e));
  }
  void onShowFailure(const std::string& id, AdShowError e, const std::string&) override {
    note("show failed " + id + " " + engine::name(e));
  }
  void onShowStart(const std::string& id) override { note("start " + id); }
  void onShowClick(const std::string& id) override { note("click " + id); }
  void onShowComplete(const std::string& id, AdShowCompletionState s) override {
    note("complete " + id + " " + engine::name(s));
  }
};

class RewardedAdsTest : public ::testing::Test {
 public:  // the case tables' lambdas reach in
  // The tests step this runtime themselves, so time passes only through frames() and the helpers
  // built on it.
  engine::Runtime rt{nullptr, nullptr, 1};
  RewardedAds& ads = rt.ads();
  std::vector<std::string> events;
  Recorder rec{events};

  void SetUp() override {
    // The same 1920 × 1080 is passed to screenRect() and hitTest() below; the sizes must agree or
    // the computed taps would miss their targets.
    rt.display().width = 1920;
    rt.display().height = 1080;
  }
  engine::World& world() { return rt.world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kFrame);
  }
  // Rounds to the nearest whole frame, since plain truncation could lose one to float error: 1.1 s
  // / (1/60) is about 66, plus 0.5, cut to 66 frames.
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Loads, waits a tenth of a second past the configured delay, then shows. The log is cleared in
  // between, so a test's expected lines begin with "start". The ASSERT only leaves this helper
  // when it fails; the calling test carries on.
  void loadAndShow(const std::string& id) {
    ads.load(id, &rec);
    seconds(ads.config.loadSeconds + 0.1f);
    ASSERT_TRUE(ads.isLoaded(id));
    events.clear();
    ads.show(id, &rec);
  }
  // Gives "(none)" when no overlay is up, so a comparison fails with readable text and not with a
  // null access.
  std::string countdown() {
    engine::GameObject* o = world().find(RewardedAds::kCountdownName);
    return o ? o->getComponent<engine::Label>()->text : "(none)";
  }
  // Centre of a named UI object in screen pixels. A missing object is reported by name and gives
  // (0, 0), so the test goes on to fail instead of crashing.
  engine::Vec2 centreOf(const char* name) {
    engine::GameObject* o = world().find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f).center() : engine::Vec2{};
  }
  // Press and release each get a frame of their own, because the UI has to see the pointer go down
  // before it can see it come up. A tap therefore moves the clip on by two frames.
  void tap(engine::Vec2 p) {
    rt.input().pressDown(3, p);
    frames(1);
    rt.input().release(3, p);
    frames(1);
  }
};

TEST_F(RewardedAdsTest, LoadReportsOnlyAfterItsDelay) {
  for (float delay : {1.f, 0.25f}) {
    SCOPED_TRACE(delay);
    events.clear();
    ads.config.loadSeconds = delay;
    // A new id for each delay: with the same one, the second round would find the placement
    // already loaded by the first and isLoaded() would be true too early.
    const std::string id = "P" + std::to_string(delay);
    ads.load(id, &rec);
    EXPECT_TRUE(events.empty()) << "never from inside load()";
    // Stops just short of the delay, then steps just past it. For 1 s that is 57 frames (0.95 s)
    // and then 6 more (1.05 s); for 0.25 s it is 12 and then 18 in total.
    seconds(delay - 0.05f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ads.isLoaded(id));
    seconds(0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"loaded " + id});
    EXPECT_TRUE(ads.isLoaded(id));
  }
}

TEST(RewardedAdsLoad, FailuresNameTheirCause) {
  struct Case {
    const char* what;
    bool initialise;
    std::string id;
    bool failLoad;
    float reportedBy;  // seconds of advance
    std::string expected;
  };
  // An empty id still appears in the log line, which is why the second expectation has two spaces
  // in a row.
  const Case cases[] = {
      {"not initialised", false, "A", false, 0.f, "load failed A INITIALIZE_FAILED"},
      {"no placement id", true, "", false, 0.f, "load failed  INVALID_ARGUMENT"},
      {"configured to fail", true, "A", true, 1.f, "load failed A NO_FILL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewardedAds ads;
    if (c.initialise) ads.initialize("game", true);
    ads.config.failLoad = c.failLoad;
    std::vector<std::string> events;
    Recorder rec(events);
    ads.load(c.id, &rec);
    // Refusals known at once (0 s) arrive on the next advance(), even one of zero length. The
    // configured failure is checked on both sides of the delay: silent at 0.9 s, reported at 1.0
    // s.
    if (c.reportedBy > 0.f) {
      ads.advance(c.reportedBy - 0.1f);
      EXPECT_TRUE(events.empty()) << "a failing load still takes its time";
      ads.advance(0.1f);
    } else {
      ads.advance(0.f);
    }
    EXPECT_EQ(events, std::vector<std::string>{c.expected});
    EXPECT_FALSE(ads.isLoaded(c.id));
  }
}

TEST(RewardedAdsShow, FailuresNameTheirCause) {
  struct Case {
    const char* what;
    // Brings the service into the state in which showing "A" must fail; the show itself is made by
    // the loop below.
    std::function<void(RewardedAds&, engine::AdShowListener&)> setUp;
    std::string expected;
  };
  const Case cases[] = {
      {"not initialised", [](RewardedAds&, engine::AdShowListener&) {}, "show failed A NOT_INITIALIZED"},
      {"shown before it loaded", [](RewardedAds& a, engine::AdShowListener&) { a.initialize("g", true); },
       "show failed A NOT_READY"},
      {"configured to fail",
       [](RewardedAds& a, engine::AdShowListener&) {
         a.initialize("g", true);
         a.load("A", nullptr);
         // Two seconds is well past the load delay, so the placement is ready and the refusal can
         // only come from failShow.
         a.advance(2.f);
         a.config.failShow = true;
       },
       "show failed A VIDEO_PLAYER_ERROR"},
      {"another clip is showing",
       [](RewardedAds& a, engine::AdShowListener&) {
         a.initialize("g", true);
         a.load("A", nullptr);
         // Both placements are loaded, so "A" is refused for the running clip and not for being
         // unready.
         a.load("B", nullptr);
         a.advance(2.f);
         a.show("B", nullptr);
       },
       "show failed A ALREADY_SHOWING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewardedAds ads;
    std::vector<std::string> events;
    Recorder rec(events);
    c.setUp(ads, rec);
    ads.show("A", &rec);
    EXPECT_TRUE(events.empty()) << "never from inside show()";
    // A zero-length step is enough to deliver the failure, so it does not depend on any delay.
    ads.advance(0.f);
    EXPECT_EQ(events, std::vector<std::string>{c.expected});
  }
}

// The clip runs on unscaled time: a paused game (time scale 0) still sees it through.
TEST_F(RewardedAdsTest, ClipCountsDownOffersSkipAndCompletesAtAnyTimeScale) {
  for (float scale : {1.f, 0.f}) {
    SCOPED_TRACE(scale);
    world().setTimeScale(scale);
    // The wait inside this helper also runs with time scale 0, so the load delay has to count
    // unscaled time as well.
    loadAndShow("A");
    EXPECT_NE(world().find(RewardedAds::kOverlayName), nullptr) << "up in the frame show() was called";
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"start A"});
    EXPECT_EQ(countdown(), "Reward in 5");
    EXPECT_EQ(world().find(RewardedAds::kSkipButtonName), nullptr) << "no SKIP in the first second";
    // The countdown rounds up. One frame in, 4.98 s remain and it reads 5; after 73 frames 3.78 s
    // remain and it reads 4; after 283 frames 0.28 s remain and it reads 1.
    seconds(1.2f);
    EXPECT_EQ(countdown(), "Reward in 4");
    EXPECT_NE(world().find(RewardedAds::kSkipButtonName), nullptr);
    seconds(3.5f);
    EXPECT_EQ(countdown(), "Reward in 1");
    EXPECT_EQ(events.size(), 1u);
    // Brings the total to 307 frames, about 5.12 s, just past the end of the five-second clip.
    seconds(0.4f);
    EXPECT_EQ(events, (std::vector<std::string>{"start A", "complete A COMPLETED"}));
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(world().find(RewardedAds::kOverlayName), nullptr) << "removed when the clip ends";
    EXPECT_FALSE(ads.isLoaded("A")) << "one load, one show";
  }
}

TEST_F(RewardedAdsTest, EndingsOtherThanWatchingThrough) {
  struct Case {
    const char* what;
    std::function<void(RewardedAdsTest&)> setUp;
    // May be null, for endings that come without anyone touching the screen.
    std::function<void(RewardedAdsTest&)> during;  // after the SKIP delay has passed
    std::string expected;
    float endsWithin;  // seconds from the show
  };
  // The first case taps through the real button, so it covers the input path, while the second
  // lets the service skip by itself shortly after SKIP would be offered.
  const Case cases[] = {
      {"the player presses SKIP", [](RewardedAdsTest&) {},
       [](RewardedAdsTest& t) { t.tap(t.centreOf(RewardedAds::kSkipButtonName)); }, "complete A SKIPPED", 1.5f},
      {"skipped for the player",
       [](RewardedAdsTest& t) { t.ads.config.autoAction = RewardedAds::AutoAction::Skip; }, nullptr,
       "complete A SKIPPED", 1.1f},
      {"watched, but the result is lost", [](RewardedAdsTest& t) { t.ads.config.endUnknown = true; }, nullptr,
       "complete A UNKNOWN", 5.1f},
      {"watched for the player: SKIP is never offered",
       [](RewardedAdsTest& t) { t.ads.config.autoAction = RewardedAds::AutoAction::Complete; },
       [](RewardedAdsTest& t) {
         EXPECT_EQ(t.world().find(RewardedAds::kSkipButtonName), nullptr);
         EXPECT_FALSE(t.ads.skip());
       },
       "complete A COMPLETED", 5.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one service, so the settings of the one before must be wiped before setUp
    // changes them.
    ads.config = {};
    c.setUp(*this);
    loadAndShow("A");
    EXPECT_FALSE(ads.skip()) << "SKIP is not taken before it is offered";
    seconds(1.05f);
    if (c.during) c.during(*this);
    // The frames left until the limit, counted from the show: for 1.5 s about 90 - 63 = 27. The
    // loop stops as soon as the clip ends, so an early ending passes and a late one fails.
    int framesLeft = static_cast<int>(c.endsWithin / kFrame) - static_cast<int>(1.05f / kFrame);
    for (int i = 0; i < framesLeft && ads.isShowing(); ++i) frames(1);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"start A", c.expected}));
    // The overlay is looked for one frame after the ending, which leaves the world a frame to
    // remove it.
    frames(1);
    EXPECT_EQ(world().find(RewardedAds::kOverlayName), nullptr);
  }
}

TEST_F(RewardedAdsTest, ClipIsOnTopAndSwallowsTouchesMeantForTheGame) {
  // A game screen with one full-screen button, as the HUD might have.
  int gameClicks = 0;
  engine::GameObject& hud = world().createObject("Hud");
  // A high sorting order for the game's own canvas: the overlay has to be above even this, or the
  // full-screen button would win the hit test.
  hud.addComponent<engine::Canvas>().sortingOrder = 100;
  engine::GameObject& gameButton = world().createObject("GameButton", &hud);
  gameButton.addComponent<engine::UIRect>().stretch();
  gameButton.addComponent<engine::Image>();
  gameButton.addComponent<engine::Button>().addListener([&] { ++gameClicks; });

  loadAndShow("A");
  frames(1);
  const engine::Vec2 corner{20.f, 1060.f};  // on the dark backdrop only
  // The two points differ in effect: both are kept from the game, but only the one on the picture
  // is reported as a click. That is why two taps leave a single "click A" in the log.
  for (engine::Vec2 p : {corner, centreOf(RewardedAds::kPictureName)}) {
    engine::GameObject* hit = engine::UISystem::hitTest(world(), p, 1920.f, 1080.f);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, &gameButton);
    rt.input().pressDown(3, p);
    // Whether the pointer is over the UI is asked while the finger is still down, as game code
    // would ask it before using the touch.
    frames(1);
    EXPECT_TRUE(rt.input().isPointerOverUI(3)) << "the balloon must not take this touch as thrust";
    rt.input().release(3, p);
    frames(1);
  }
  EXPECT_EQ(gameClicks, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"start A", "click A"})) << "a tap on the picture is a click";

  seconds(5.f);
  ASSERT_FALSE(ads.isShowing());
  tap(corner);
  EXPECT_EQ(gameClicks, 1) << "the game has its screen back";
}

TEST_F(RewardedAdsTest, ListenerGoneBeforeItsCallbackIsNotCalled) {
  // A load listener that dies during the delay.
  auto early = std::make_unique<Recorder>(events);
  ads.load("A", early.get());
  frames(10);
  // The service still holds the address it was given, and the recorder is now freed. The load has
  // to finish without calling it.
  early.reset();
  seconds(1.f);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(ads.isLoaded("A")) << "the load itself still lands";

  // A show listener on a scene object that a scene load removes mid-clip.
  struct Sink {
    std::vector<std::string> sink;
  };
  // The base order matters: Sink comes first so that the list exists before Recorder takes a
  // reference to it, and is destroyed after Recorder.
  struct Watcher : Sink, engine::Component, Recorder {
    Watcher() : Recorder(sink) {}
  };
  world().registerScene("One", [](engine::World& w) { w.createObject("Watcher").addComponent<Watcher>(); });
  world().registerScene("Two", [](engine::World&) {});
  // Loaded at once, because the next line already looks the object up.
  world().loadSceneNow("One");
  Watcher* watcher = world().find("Watcher")->getComponent<Watcher>();
  // Uses the placement loaded above, whose own listener died; the load is still good for one show.
  ads.show("A", watcher);
  frames(30);
  ASSERT_EQ(watcher->sink, std::vector<std::string>{"start A"});
  world().loadScene("Two");
  // After these frames the watcher and its list are gone, so the pointer must not be used again.
  // The clip's ending comes later and would write into freed memory if it were still delivered.
  frames(2);
  ASSERT_EQ(world().find("Watcher"), nullptr);
  EXPECT_NE(world().find(RewardedAds::kOverlayName), nullptr) << "the clip survives the scene load";
  seconds(5.f);
  EXPECT_FALSE(ads.isShowing());
  EXPECT_EQ(world().find(RewardedAds::kOverlayName), nullptr);
}

TEST_F(RewardedAdsTest, ListenerMayLoadAndShowFromInsideItsCallbacks) {
  // Loads and shows from within the service's own delivery of callbacks, so its lists change while
  // it is working through them.
  rec.then = [&](const std::string& e) {
    if (e == "loaded A") ads.show("A", &rec);
    if (e == "complete A COMPLETED") {
      ads.load("B", &rec);
      ads.load("C", &rec);
    }
    // "C" falls due together with "B". Showing "B" here must neither lose nor delay the report for
    // "C", and "start B" comes only after it.
    if (e == "loaded B") ads.show("B", &rec);
  };
  ads.load("A", &rec);
  // One load, one clip and one more load, each with a tenth of a second to spare: 7.3 s in all,
  // which leaves "B" still playing.
  seconds(1.1f + 5.1f + 1.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded A", "start A", "complete A COMPLETED", "loaded B", "loaded C",
                                               "start B"}));
  EXPECT_TRUE(ads.isShowing());
  EXPECT_TRUE(ads.isLoaded("C"));
}

TEST(AdsOption, EachModeSetsUpTheService) {
  struct Case {
    std::vector<std::string> args;
    RewardedAds::AutoAction autoAction;
    bool failLoad, failShow, endUnknown;
  };
  using A = RewardedAds::AutoAction;
  // With --headless the ads answer for themselves unless the mode says "manual". The failing modes
  // keep the automatic ending and change just their own flag.
  const Case cases[] = {
      {{"--headless"}, A::Complete, false, false, false},
      {{"--headless", "--ads", "complete"}, A::Complete, false, false, false},
      {{"--headless", "--ads", "skip"}, A::Skip, false, false, false},
      {{"--headless", "--ads", "manual"}, A::None, false, false, false},
      {{"--headless", "--ads", "fail-load"}, A::Complete, true, false, false},
      {{"--headless", "--ads", "fail-show"}, A::Complete, false, true, false},
      {{"--headless", "--ads", "unknown"}, A::Complete, false, false, true},
  };
  // The process id keeps test processes running side by side out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("aerostat_ads_option_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto rt = app::makeRuntime(app::parseOptions(c.args), folder);
    // Refers into the runtime, so it is valid only until the end of this round.
    const RewardedAds::Config& cfg = rt->ads().config;
    EXPECT_EQ(cfg.autoAction, c.autoAction);
    EXPECT_EQ(cfg.failLoad, c.failLoad);
    EXPECT_EQ(cfg.failShow, c.failShow);
    EXPECT_EQ(cfg.endUnknown, c.endUnknown);
    EXPECT_TRUE(rt->ads().isInitialized()) << "started with the app, before any button asks";
  }
  // Every runtime made in the loop has been destroyed by now, so none is still using the folder.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(app::parseOptions({}).ads, app::AdsMode::Default) << "a window lets the player decide";
  // Both an unknown mode and a missing value are refused, so a typing mistake cannot silently fall
  // back to the default.
  EXPECT_THROW(app::parseOptions({"--ads", "always"}), app::UsageError);
  EXPECT_THROW(app::parseOptions({"--ads"}), app::UsageError);
}

}  // namespace
