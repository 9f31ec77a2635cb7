#pragma once
// The windowed driver: an SDL window and renderer, events into Input, one runtime frame per
// displayed frame, and an optional timed screenshot and quit.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/frame_stats.h"
#include "platform/desktop/system_link_opener.h"
#include "platform/desktop/window_memory.h"
#include "platform/runtime/touch_script.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class DesktopControls;
class Runtime;
class SdlRenderer;
class World;

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Aerostat";
  /// Opens at the size, position and fullscreen state stored last time (when they are sane
  /// on the displays there are) and stores them as they change; off for a given size.
  bool rememberWindow = false;
  /// With quitAfterSeconds: the last frame is saved here as a PNG before the driver exits.
  std::optional<std::filesystem::path> screenshot;
  /// Seconds of the loop's unscaled clock after which the driver exits.
  std::optional<double> quitAfterSeconds;
  std::vector<ScriptEvent> script;
  std::filesystem::path assetsDir;
  /// When set, the run's first-frame time, frame times and peak memory are written there as
  /// JSON on the way out (see FrameStats).
  std::optional<std::filesystem::path> frameStats;
  /// Called once the window and its renderer are up, before the first frame: the first
  /// scene is built here, so the display starts while the program's other start-up runs.
  std::function<void()> start;
  /// The host calls frame() when it is time (a browser's animation frame): frame() then
  /// neither sleeps to pace itself nor blocks while the window is away.
  bool hostPacesFrames = false;
};

/// The window's loop in three steps, for whoever owns the loop: runDesktop below, or a host
/// that calls frame() from its own (emscripten_set_main_loop).
///   DesktopSession s(runtime, options);
///   if (!s.open()) return 1;
///   while (s.frame()) {}
///   return s.close();
/// Everything open() made is undone by close() or the destructor, in reverse; the world and
/// the display keep no hook into it afterwards.
class DesktopSession {
 public:
  DesktopSession(Runtime& runtime, DesktopOptions options);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  /// The window (at its remembered place), its renderer and the hooks into the world, then
  /// `options.start`. False, logged, when there is no video, window or renderer.
  bool open();
  /// One frame: the events, the display's requests, the script's clock, the world's frame,
  /// present, and (unless the host paces) the wait for the next. False once the loop is to end.
  bool frame();
  /// Stores the window's place and the frame stats, and tears down. 0, or 1 when the
  /// screenshot or the stats could not be written (or the session never opened).
  int close();

 private:
  using Clock = std::chrono::steady_clock;

  bool startVideo();
  WindowPlace restorePlace();
  bool makeWindow(const WindowPlace& place);
  void hookWorld();
  void handle(const SDL_Event& e);
  bool pollEvents();
  void followDisplay();
  void drawAndPresent(Clock::time_point frameStart);
  void recordFrame(Clock::time_point frameStart);
  void pace();
  void rememberPlace();
  void teardown();
  int refreshRate();
  double secondsSinceLaunch(Clock::time_point t) const;

  Runtime& runtime_;
  DesktopOptions options_;

  // Made by open(), undone by teardown().
  bool videoUp_ = false;
  bool pads_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
  std::unique_ptr<DesktopControls> controls_;
  std::function<void(World&)> previousRender_;
  std::function<void(const std::string&)> previousOpener_;
  bool hooked_ = false;
  SystemLinkOpener links_;
  ScriptPlayer player_;

  // The loop's state.
  bool opened_ = false;
  bool running_ = true;
  bool suspended_ = false;
  bool fullscreen_ = false;
  bool screenSaverOff_ = false;
  int status_ = 0;
  int outW_ = 0, outH_ = 0;
  int refresh_ = -1;            // asked again when the window may have moved to another display
  double loopClock_ = 0.0;      // the script's and the time limit's clock
  double placeMovedAt_ = -1.0;  // negative: nothing to store
  double deadline_ = 0.0;
  Clock::time_point launch_{};
  Clock::time_point last_{};
  Clock::time_point lastPresent_{};
  FrameStats stats_;
};

/// Runs the game in a window until it is closed or quits; the first scene is loaded already
/// or by `start`.
/// 0 on a normal quit, 1 (logged) when there is no video or no window.
int runDesktop(Runtime& runtime, const DesktopOptions& options);

}  // namespace engine
