// The windowed driver on SDL's dummy video driver: events reach Input, the loop ends when
// asked, and a timed screenshot holds the frame.
#include "platform/desktop/desktop_driver.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/render_components.h"
#include "platform/runtime/runtime.h"

namespace engine {
namespace {

// The screenshot test's pixel positions rest on this size: 3 units cover 54 px, so a unit is 18 px
// and the 180 rows show 10 units.
constexpr int kW = 320, kH = 180;

// SDL_Event is a union, so only the member that belongs to the type is filled; writing both would
// overwrite one with the other.
SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    // The motion claims the left button is held, even when a test sends it after the release.
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Only the keycode names the key; the scancode stays zero and no matching release is made.
SDL_Event key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

/// Stands in for the operating system: pushes window events on set frames, and notes what the game saw.
class Probe : public Component {
 public:
  // One touch that began or ended. Moves are left out, so a drag adds no entries between its two
  // ends.
  struct Seen {
    int finger;
    TouchPhase phase;
    Vec2 position;
  };
  std::vector<Seen> seen;
  std::vector<long> backFrames;
  std::map<long, std::vector<SDL_Event>> pushes;  // by frame
  // Frame numbers are not negative, so -1 never matches and the run ends by other means.
  long quitAtFrame = -1;
  // Longest unscaled step in seconds, from the second frame on.
  float longestStep = 0.f;
  std::function<void(long frame)> onFrame;
  std::atomic<long> lastFrame{0};  // read by the stand-in OS thread

  // The order matters. Touches and back presses are read before new events are pushed, so an event
  // pushed in frame 3 can show up in frame 4 at the earliest. The hook runs after the pushes and
  // can count on them being queued, and quitting comes last so that the final frame is recorded
  // too.
  void update() override {
    for (const Touch& t : world().services().input->touches())
      if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended) seen.push_back({t.fingerId, t.phase, t.position});
    long frame = time().frameCount;
    lastFrame = frame;
    if (world().services().input->backPressed()) backFrames.push_back(frame);
    if (frame > 1) longestStep = std::max(longestStep, time().unscaledDeltaTime);
    if (auto it = pushes.find(frame); it != pushes.end())
      for (SDL_Event& e : it->second) SDL_PushEvent(&e);
    if (onFrame) onFrame(frame);
    if (frame == quitAtFrame) world().services().display->quit();
  }
};

// Gives each test a runtime with the small scene already loaded and options for a 320 by 180
// window. A test sets up the probe and the options first, then hands both to runDesktop, which
// blocks until the loop ends.
class DesktopDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the hint when video starts, so it must be set before the trial start below and
    // stay set for the run; TearDown clears it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    // The trial start only shows that a driver exists. It is undone here so that the test's run
    // begins with video down.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SpriteLibrary::registerSvg("gen:test/driver-red",
                               "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8' fill='#f00'/></svg>");
    runtime_.world().registerScene("tiny", [this](World& w) {
      // Each load of this scene builds a new Probe and points probe_ at it, so settings made on an
      // earlier one do not carry over.
      GameObject& cam = w.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.addComponent<Camera>().backgroundColor = Color::rgb(10, 20, 30);
      auto& s = w.createObject("Red").addComponent<SpriteRenderer>();
      s.sprite = "gen:test/driver-red";
      s.size = {3.f, 3.f};
      probe_ = &w.createObject("Probe").addComponent<Probe>();
    });
    // Loaded at once, so probe_ is set before the test body uses it.
    runtime_.world().loadSceneNow("tiny");
    options_.width = kW;
    options_.height = kH;
  }
  void TearDown() override { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }

  Runtime runtime_{nullptr, nullptr, 7};
  Probe* probe_ = nullptr;
  DesktopOptions options_;
};

// Mouse input must arrive as finger 0 and the script's as finger 2, side by side, each with one
// start and one end.
TEST_F(DesktopDriverTest, MouseAndScriptReachInputAsFingers) {
  probe_->pushes[3] = {mouse(SDL_MOUSEBUTTONDOWN, 40, 50)};
  probe_->pushes[5] = {mouse(SDL_MOUSEMOTION, 50, 60)};
  // The motion after the release must neither start a new touch nor shift the end: finger 0 ends
  // at (60, 70), not (90, 90).
  probe_->pushes[7] = {mouse(SDL_MOUSEBUTTONUP, 60, 70), mouse(SDL_MOUSEMOTION, 90, 90)};
  // Must leave time for frame 7 and for the script's last line at 0.1 s.
  options_.quitAfterSeconds = 0.5;
  options_.script = parseTouchScript("0.05 down 10 20 2\n0.1 up 12 22 2\n");
  ASSERT_EQ(runDesktop(runtime_, options_), 0);

  std::vector<std::pair<int, TouchPhase>> phases;
  for (const Probe::Seen& s : probe_->seen) phases.push_back({s.finger, s.phase});
  auto count = [&](int finger, TouchPhase phase) { return std::count(phases.begin(), phases.end(), std::make_pair(finger, phase)); };
  EXPECT_EQ(count(0, TouchPhase::Began), 1);
  EXPECT_EQ(count(0, TouchPhase::Ended), 1);
  EXPECT_EQ(count(2, TouchPhase::Began), 1);
  EXPECT_EQ(count(2, TouchPhase::Ended), 1);
  for (const Probe::Seen& s : probe_->seen) {
    if (s.finger != 0) continue;
    EXPECT_EQ(s.position, s.phase == TouchPhase::Began ? Vec2(40.f, 50.f) : Vec2(60.f, 70.f));
  }
  EXPECT_EQ(runtime_.display().width, kW);
  EXPECT_EQ(runtime_.display().height, kH);
  EXPECT_FALSE(runtime_.world().onRenderPhase) << "the driver leaves no hook into its dead renderer";
}

TEST_F(DesktopDriverTest, KeysGoBackAndToggleFullscreen) {
  probe_->pushes[3] = {key(SDLK_ESCAPE)};
  probe_->pushes[5] = {key(SDLK_F11)};
  bool fullscreenSeen = false;
  probe_->onFrame = [&](long frame) {
    // Sampled during the run, three frames after F11 was pushed, as the state after the loop could
    // differ.
    if (frame == 8) fullscreenSeen = runtime_.display().fullscreen;
  };
  probe_->quitAtFrame = 10;
  options_.quitAfterSeconds = 120.0;
  ASSERT_EQ(runDesktop(runtime_, options_), 0);
  // Exactly one entry: Escape pushed in frame 3 reads as back in frame 4 and is not repeated in
  // frame 5.
  EXPECT_EQ(probe_->backFrames, std::vector<long>{4});
  EXPECT_TRUE(fullscreenSeen);
}

TEST_F(DesktopDriverTest, MinimisedWindowRunsNoFramesAndResumesWithoutAGiantStep) {
  std::thread os;
  // Stays -1 if the thread never runs, which fails the check for 0 below.
  std::atomic<long> framesWhileAway{-1};
  probe_->pushes[3] = {window(SDL_WINDOWEVENT_MINIMIZED)};
  probe_->onFrame = [&](long frame) {
    if (frame != 3) return;
    // Started from the frame that queued the minimise event, since a stopped loop could not send
    // its own wake-up. The frame number is copied because the hook returns before the thread is
    // done.
    os = std::thread([&, frame] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      framesWhileAway = probe_->lastFrame - frame;
      SDL_Event e = window(SDL_WINDOWEVENT_RESTORED);
      SDL_PushEvent(&e);
    });
  };
  probe_->quitAtFrame = 8;
  options_.quitAfterSeconds = 120.0;
  int rc = runDesktop(runtime_, options_);
  // Joined before the assertion, which may return early: destroying a joinable std::thread
  // terminates the program.
  if (os.joinable()) os.join();
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(framesWhileAway.load(), 0);
  // The window is away for at least 0.4 s, so a step that included the absence would exceed 0.3 s.
  EXPECT_LT(probe_->longestStep, 0.3f) << "the time away must not arrive as one step";
}

TEST_F(DesktopDriverTest, TheWindowOpensWhereItWasAndIsRememberedAtTheEnd) {
  // With this on, the stored 400 by 300 must win over the 320 by 180 in the options.
  options_.rememberWindow = true;
  runtime_.prefs().setInt("WindowWidth", 400);
  runtime_.prefs().setInt("WindowHeight", 300);
  probe_->quitAtFrame = 3;
  options_.quitAfterSeconds = 120.0;
  ASSERT_EQ(runDesktop(runtime_, options_), 0);
  EXPECT_EQ(runtime_.display().width, 400);
  EXPECT_EQ(runtime_.display().height, 300);
  EXPECT_EQ(runtime_.prefs().getInt("WindowWidth"), 400);
  // The odd default tells a missing key from a stored position, which may well be 0.
  EXPECT_NE(runtime_.prefs().getInt("WindowX", -99999), -99999) << "the position is stored too";
  EXPECT_EQ(runtime_.prefs().getInt("WindowFullscreen", -1), 0);
}

TEST_F(DesktopDriverTest, AGivenSizeIsNeitherRestoredNorStored) {
  // rememberWindow keeps its default here, so these stored values must have no effect on the
  // window.
  runtime_.prefs().setInt("WindowWidth", 400);
  runtime_.prefs().setInt("WindowHeight", 300);
  probe_->quitAtFrame = 3;
  options_.quitAfterSeconds = 120.0;
  ASSERT_EQ(runDesktop(runtime_, options_), 0);
  EXPECT_EQ(runtime_.display().width, kW);
  EXPECT_EQ(runtime_.prefs().getInt("WindowX", -99999), -99999);
}

TEST_F(DesktopDriverTest, QuitRequestEndsTheLoop) {
  probe_->quitAtFrame = 10;
  options_.quitAfterSeconds = 120.0;  // only if the request were ignored
  EXPECT_EQ(runDesktop(runtime_, options_), 0);
  // The frame that asks to quit is the last one; no eleventh begins.
  EXPECT_EQ(runtime_.world().time().frameCount, 10);
}

// A stalled frame (a slow first load on a busy machine) moves the script's clock no more than
// the world's, so a press scripted for a scene that the world's timers bring still finds it.
TEST_F(DesktopDriverTest, AStalledFrameMovesTheScriptClockNoFurtherThanTheWorlds) {
  // If the limit ran on the wall clock, this 0.9 s sleep would eat most of the 1 s allowed, and a
  // world that takes in less than the full stall would stop well short of 0.95 s.
  probe_->onFrame = [](long frame) {
    if (frame == 2) std::this_thread::sleep_for(std::chrono::milliseconds(900));
  };
  options_.quitAfterSeconds = 1.0;
  ASSERT_EQ(runDesktop(runtime_, options_), 0);
  EXPECT_GE(runtime_.world().time().unscaledTime, 0.95f) << "the limit came early on the world's clock";
}

// The first scene may be built once the window is up: it is there for the first frame.
TEST_F(DesktopDriverTest, StartRunsOnceTheWindowIsUpAndBeforeTheFirstFrame) {
  runtime_.world().registerScene("empty", [](World&) {});
  // Replaces the scene from SetUp, so probe_ must not be used until the start hook has loaded
  // "tiny" again.
  runtime_.world().loadSceneNow("empty");
  int calls = 0;
  long framesAtStart = -1;
  options_.start = [&] {
    ++calls;
    framesAtStart = runtime_.world().time().frameCount;
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window is up";
    runtime_.world().loadSceneNow("tiny");
    // Has to follow the load, which is what points probe_ at the new Probe.
    probe_->quitAtFrame = 3;
  };
  options_.quitAfterSeconds = 30.0;  // only if the scene were not built
  ASSERT_EQ(runDesktop(runtime_, options_), 0);
  EXPECT_EQ(calls, 1);
  // 0 means the hook ran before any frame; -1 would mean it did not run.
  EXPECT_EQ(framesAtStart, 0);
  EXPECT_EQ(runtime_.world().activeSceneName(), "tiny");
  EXPECT_EQ(runtime_.world().time().frameCount, 3);
}

// The parameter is the resolution scale. The saved picture must have the window's full size at
// either value.
class DesktopDriverScreenshot : public DesktopDriverTest, public ::testing::WithParamInterface<float> {};

TEST_P(DesktopDriverScreenshot, SavesTheWholeWindow) {
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("aerostat_driver_shot_" + std::to_string(static_cast<int>(GetParam() * 100)) + ".png");
  // A picture left by an earlier run could otherwise pass for this one's.
  std::filesystem::remove(file);
  runtime_.display().resolutionScale = GetParam();
  options_.quitAfterSeconds = 0.0;  // the first frame: its pictures are made for it
  options_.screenshot = file;
  ASSERT_EQ(runDesktop(runtime_, options_), 0);

  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, which the pixel reader
  // below depends on.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, kW);
  EXPECT_EQ(shot->h, kH);
  auto pixel = [&](int x, int y) {
    // Rows are stepped by pitch, as a surface may pad them beyond width times 4.
    const Uint8* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // The sprite fills the middle (3 units: 54 px); the sky shows at the edges, even when scaled down.
  std::vector<int> centre = pixel(kW / 2, kH / 2), corner = pixel(2, 2), farCorner = pixel(kW - 3, kH - 3);
  EXPECT_GT(centre[0], 230);
  EXPECT_LT(centre[1], 25);
  // The camera's background is (10, 20, 30), and 3 either way leaves room for rounding and
  // scaling.
  EXPECT_NEAR(corner[0], 10, 3);
  EXPECT_NEAR(corner[2], 30, 3);
  EXPECT_NEAR(farCorner[2], 30, 3);
  SDL_FreeSurface(shot);
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(ResolutionScales, DesktopDriverScreenshot, ::testing::Values(1.f, 0.5f),
                         [](const ::testing::TestParamInfo<float>& info) { return info.param < 1.f ? "Half" : "Full"; });

}  // namespace
}  // namespace engine
