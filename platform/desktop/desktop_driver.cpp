/*
 * Drives an SDL window for a Runtime: opening it, running one displayed frame per call, and taking
 * it all down again. Opening goes from video to window to renderer to world hooks, and teardown
 * undoes this whichever step failed. Each frame drains the SDL events, advances a clamped clock,
 * applies what the game asked of the display, feeds input and script, runs the runtime frame, then
 * presents and perhaps sleeps. Drawing happens inside the runtime frame, through the render hook,
 * at the output size measured just before. The exit status starts at 0 and turns 1 when a
 * screenshot or the frame stats cannot be written.
 */
#include "platform/desktop/desktop_driver.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/desktop/desktop_controls.h"
#include "platform/desktop/frame_pacing.h"
#include "platform/desktop/frame_stats.h"
#include "platform/desktop/sdl_renderer.h"
#include "platform/desktop/system_link_opener.h"
#include "platform/desktop/window_memory.h"
#include "platform/runtime/runtime.h"

namespace engine {

namespace {

// Reads back what has been drawn but not yet presented, so it has to run before SDL_RenderPresent,
// after which the back buffer's contents are undefined.
bool saveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    log::error(std::string("screenshot: no frame to read (") + SDL_GetError() + ")");
    return false;
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    log::error(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  // The surface and the read use the same pixel format, and the surface's own pitch is passed
  // because its rows may be padded.
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (!ok) log::error(std::string("screenshot: the frame could not be read (") + SDL_GetError() + ")");
  if (ok && file.has_parent_path()) {
    // The error code is dropped on purpose here: if the folder could not be made, the PNG write
    // below fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (ok && IMG_SavePNG(shot, file.string().c_str()) != 0) {
    log::error("screenshot: " + file.string() + " could not be written (" + IMG_GetError() + ")");
    ok = false;
  }
  SDL_FreeSurface(shot);
  if (ok) log::info("screenshot saved to " + file.string());
  return ok;
}

// Adds the whole-run totals to the per-frame figures gathered so far, then writes the JSON over
// any earlier file.
bool saveFrameStats(FrameStats& stats, double loopSeconds, const std::filesystem::path& file) {
  stats.wallSeconds = loopSeconds;
  stats.cpuSeconds = processCpuSeconds();
  stats.peakRssMegabytes = peakRssMegabytes();
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << stats.json() << "\n";
  // Flushed before the test, so that a write error still sitting in the buffer, such as a full
  // disk, shows in the stream's state.
  out.flush();
  if (!out) {
    log::error("frame stats: " + file.string() + " could not be written");
    return false;
  }
  return true;
}

// Displays that cannot be queried or have an empty area are skipped. When SDL reports an error the
// count is negative, the loop does not run and the list is empty.
std::vector<ScreenArea> usableDisplays() {
  std::vector<ScreenArea> displays;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i)
    if (SDL_Rect r; SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) displays.push_back({r.x, r.y, r.w, r.h});
  return displays;
}

}  // namespace

// The player reads options_.script, not the parameter, which has been moved from by then. This
// relies on options_ being declared before player_ in the class.
DesktopSession::DesktopSession(Runtime& runtime, DesktopOptions options)
    : runtime_(runtime), options_(std::move(options)), player_(options_.script) {}

DesktopSession::~DesktopSession() { teardown(); }

// A failure partway returns at once and leaves opened_ false; whatever was made by then is
// released by close() or the destructor.
bool DesktopSession::open() {
  if (opened_ || !startVideo()) return false;
  const WindowPlace place = restorePlace();
  if (!makeWindow(place)) return false;
  // A first size for the render hook, until followDisplay() measures the real output in the first
  // frame.
  outW_ = place.w;
  outH_ = place.h;
  hookWorld();
  if (options_.screenshot && !options_.quitAfterSeconds)
    log::warning("a screenshot is only taken with a time to quit after; none will be saved");

  // Runs before the clocks start below, so a slow first scene does not count as elapsed time in
  // the first frame.
  if (options_.start) options_.start();
  runtime_.input().useDevice(InputDevice::Mouse);
  controls_ = std::make_unique<DesktopControls>(runtime_.input(), runtime_.display(), runtime_.ui());
  // Event positions in renderer output pixels (the window may be high-DPI or just resized).
  controls_->outputSize = [this] {
    int w = 0, h = 0;
    // Falls back to the window's size when the output cannot be read; the floor of 1 below keeps
    // both dimensions positive.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    return std::pair<float, float>{static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
  };
  controls_->toPixels = [this](int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    auto [w, h] = controls_->outputSize();
    // Scales by output over window size: with a 1280-wide window and a 2560-wide output, x = 100
    // becomes 100 * 2560 / 1280 = 200.
    return Vec2{static_cast<float>(x) * w / static_cast<float>(std::max(1, ww)), static_cast<float>(y) * h / static_cast<float>(std::max(1, wh))};
  };
  last_ = launch_ = Clock::now();
  opened_ = true;
  return true;
}

bool DesktopSession::startVideo() {
  // Has to come before the renderer is made, as the setting is read when the rasteriser starts.
  limitSoftwareRasteriserThreads();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Touches and the mouse are separate fingers; neither may pose as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error(std::string("no video: ") + SDL_GetError());
    return false;
  }
  videoUp_ = true;
  // Pads are welcome, not needed: without the subsystem the game plays on.
  pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_) log::info(std::string("no game controllers: ") + SDL_GetError());
  return true;
}

WindowPlace DesktopSession::restorePlace() {
  const int width = options_.width > 0 ? options_.width : 1280, height = options_.height > 0 ? options_.height : 720;
  WindowPlace place;
  place.w = width;
  place.h = height;
  if (!options_.rememberWindow) return place;
  place = restoreWindowPlace(runtime_.prefs(), usableDisplays(), width, height);
  // The stored state can turn fullscreen on but not off. The window is still created windowed;
  // followDisplay() makes the switch in the first frame.
  runtime_.display().fullscreen = runtime_.display().fullscreen || place.fullscreen;
  return place;
}

bool DesktopSession::makeWindow(const WindowPlace& place) {
  window_ = SDL_CreateWindow(options_.title.c_str(), place.centred ? SDL_WINDOWPOS_CENTERED : place.x,
                             place.centred ? SDL_WINDOWPOS_CENTERED : place.y, place.w, place.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log::error(std::string("the window could not be made: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) {
    log::info(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    log::error(std::string("no renderer: ") + SDL_GetError());
    return false;
  }
  draw_ = std::make_unique<SdlRenderer>(renderer_, options_.assetsDir);
  return true;
}

// Keeps the previous opener and render callback so teardown() can put them back. The new callbacks
// capture this session, so they must not outlive it.
void DesktopSession::hookWorld() {
  Display& display = runtime_.display();
  previousOpener_ = display.urlOpener;
  display.urlOpener = [this](const std::string& link) { links_.open(link); };
  links_.onFailure = [&display](const std::string& link) { display.linkFailed(link); };
  // Starts from the window's and the screen saver's actual state, so followDisplay() calls SDL
  // just when the game's wish differs from it.
  fullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  screenSaverOff_ = SDL_IsScreenSaverEnabled() == SDL_FALSE;
  previousRender_ = std::move(runtime_.world().onRenderPhase);
  runtime_.world().onRenderPhase = [this](World& world) {
    Display& shown = runtime_.display();
    // Goes through draw_ at call time, so a renderer wrapper replaced after a device reset is
    // picked up without hooking again.
    draw_->render(world, outW_, outH_, worldResolutionScale(shown.resolutionScale));
    shown.picturesPending = draw_->picturesPending();
    ++shown.framesDrawn;
  };
  hooked_ = true;
}

bool DesktopSession::frame() {
  if (!opened_ || !running_) return false;
  SDL_Event e;
  while (running_ && SDL_PollEvent(&e)) handle(e);
  if (running_ && suspended_) {
    // In the background, as a phone app: no frames until the window comes back.
    while (running_ && suspended_ && !options_.hostPacesFrames) {
      // Blocks until an event comes, so a hidden window costs no polling. If waiting fails, the
      // suspension is lifted rather than retried in a tight loop.
      if (!SDL_WaitEvent(&e)) {
        log::warning(std::string("waiting for the window failed: ") + SDL_GetError());
        suspended_ = false;
      } else {
        handle(e);
      }
    }
    last_ = Clock::now();  // the time away is no step of the world's
    // No frame is drawn in this call even if the window is back; the next one draws. With a host
    // pacing, the wait above is skipped and control returns to it at once.
    return running_;
  }
  if (!running_) return false;

  const Clock::time_point frameStart = Clock::now();
  const double dt = std::chrono::duration<double>(frameStart - last_).count();
  last_ = frameStart;
  // The script's and the time limit's clock is the world's own: a stalled frame (a slow first
  // load, a loaded machine) counts no more than the world lets it, so a press scripted for a
  // scene still finds it there.
  loopClock_ += std::min(dt, static_cast<double>(Time::maximumDeltaTime));
  followDisplay();

  links_.reap();
  // Each move or resize restarts the half second: moves at 10.0 and 10.3 on the loop clock lead to
  // one store, at about 10.8.
  if (placeMovedAt_ >= 0.0 && loopClock_ - placeMovedAt_ >= 0.5) rememberPlace();
  // Held keys and scripted touches go in before the runtime's frame, so that same frame can see
  // them.
  controls_->beforeFrame();
  player_.feed(runtime_, loopClock_);
  const bool timeUp = options_.quitAfterSeconds && loopClock_ >= *options_.quitAfterSeconds;
  // The screenshot's frame waits for every picture it shows.
  if (timeUp && options_.screenshot) draw_->setCompleteFrames(true);
  runtime_.frame(static_cast<float>(dt));
  // Taken between drawing and presenting, while the finished picture can still be read.
  if (timeUp && options_.screenshot && !saveScreenshot(renderer_, *options_.screenshot)) status_ = 1;
  SDL_RenderPresent(renderer_);
  if (options_.frameStats) recordFrame(frameStart);

  // Checked after presenting, so the last frame is shown in full before the loop ends.
  if (timeUp || runtime_.display().quitRequested) {
    running_ = false;
    return false;
  }
  if (!options_.hostPacesFrames) pace();
  return true;
}

void DesktopSession::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // Minimised and hidden may both arrive for one disappearance; held input is let go on
          // the first alone.
          if (!suspended_) controls_->cancelAll();
          suspended_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: suspended_ = false; break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          // Forgets the cached refresh rate, as the window may now be on a display with another
          // one.
          refresh_ = -1;
          placeMovedAt_ = loopClock_;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: placeMovedAt_ = loopClock_; break;
        default: break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is gone with the device: start the caches afresh.
      draw_ = std::make_unique<SdlRenderer>(renderer_, options_.assetsDir);
      break;
    // Reached only from frame() on an opened session, so controls_ exists.
    default: controls_->handle(e); break;
  }
}

// The display's size, and what the game asked of the window since the last frame.
void DesktopSession::followDisplay() {
  Display& display = runtime_.display();
  if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) SDL_GetWindowSize(window_, &outW_, &outH_);
  display.width = outW_;
  display.height = outH_;
  if (display.fullscreen != fullscreen_) {
    if (SDL_SetWindowFullscreen(window_, display.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
      fullscreen_ = display.fullscreen;
      placeMovedAt_ = loopClock_;  // the windowed size comes back after a moment
    } else {
      log::warning(std::string("fullscreen could not be changed: ") + SDL_GetError());
      // Puts the game's flag back to the real state, so a refused switch is not tried again every
      // frame.
      display.fullscreen = fullscreen_;
    }
  }
  if (display.neverSleep != screenSaverOff_) {
    screenSaverOff_ = display.neverSleep;
    if (screenSaverOff_) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
}

// Called right after presenting: work covers the frame from its start through the present,
// interval the time between presents. The first frame has no earlier present, so it records the
// start-up time instead.
void DesktopSession::recordFrame(Clock::time_point frameStart) {
  const Clock::time_point shown = Clock::now();
  if (stats_.firstFrameSeconds < 0.0) stats_.firstFrameSeconds = secondsSinceProcessStart();
  else stats_.interval.add(std::chrono::duration<double>(shown - lastPresent_).count());
  stats_.work.add(std::chrono::duration<double>(shown - frameStart).count());
  const SdlRenderer::Stats caches = draw_->stats();
  stats_.peakPictureMegabytes = std::max(stats_.peakPictureMegabytes, static_cast<double>(caches.pictureBytes) / (1 << 20));
  stats_.peakTextMegabytes = std::max(stats_.peakTextMegabytes, static_cast<double>(caches.textBytes) / (1 << 20));
  stats_.rasterizations = std::max(stats_.rasterizations, caches.rasterizations);
  lastPresent_ = shown;
}

// Paced even with vsync: a software renderer or a virtual display presents at once.
void DesktopSession::pace() {
  // The rate is held to at least 15, so the division is sound and a period is at most 1/15 s. With
  // no rate requested on a 144 Hz display the period is about 6.9 ms.
  const double period = 1.0 / pacedFrameRate(runtime_.display().targetFrameRate, refreshRate());
  // Deadlines are seconds since launch_. With the last at 2.000, a period of 0.016 and now at
  // 2.010, the next is 2.016 and the sleep about 6 ms, however long the frame's work took.
  deadline_ = nextFrameDeadline(deadline_, secondsSinceLaunch(Clock::now()), period);
  std::this_thread::sleep_until(launch_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(deadline_)));
}

int DesktopSession::refreshRate() {
  if (refresh_ < 0) {
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    // An unknown rate is cached as 0, not -1, so SDL is not asked again each frame until the
    // window moves.
    refresh_ = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? std::max(0, mode.refresh_rate) : 0;
  }
  return refresh_;
}

double DesktopSession::secondsSinceLaunch(Clock::time_point t) const { return std::chrono::duration<double>(t - launch_).count(); }

// A drag sends a stream of moves: the place is stored once it has been still a moment.
void DesktopSession::rememberPlace() {
  // Cleared before the early return, so frame() stops asking even when places are not remembered.
  placeMovedAt_ = -1.0;
  if (!options_.rememberWindow) return;
  WindowPlace now;
  now.fullscreen = fullscreen_;
  now.centred = false;
  SDL_GetWindowPosition(window_, &now.x, &now.y);
  SDL_GetWindowSize(window_, &now.w, &now.h);
  storeWindowPlace(runtime_.prefs(), now, usableDisplays());
}

int DesktopSession::close() {
  if (!opened_) {
    teardown();
    return 1;
  }
  // Stores the place even with no move pending, and has to precede teardown() because it reads the
  // window.
  rememberPlace();
  if (options_.frameStats && !saveFrameStats(stats_, secondsSinceLaunch(Clock::now()), *options_.frameStats)) status_ = 1;
  opened_ = false;
  running_ = false;
  teardown();
  return status_;
}

// In reverse of open(); safe to call again.
void DesktopSession::teardown() {
  controls_.reset();  // closes the pads before their subsystem goes
  // The flag keeps a second call from overwriting the restored callbacks with the emptied,
  // moved-from ones.
  if (hooked_) {
    runtime_.world().onRenderPhase = std::move(previousRender_);
    runtime_.display().urlOpener = std::move(previousOpener_);
    hooked_ = false;
  }
  // The drawing object was built on renderer_, so it goes first, then the renderer, then the
  // window it draws to.
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  videoUp_ = pads_ = false;
}

// When open() fails, the session's destructor releases whatever had been made.
int runDesktop(Runtime& runtime, const DesktopOptions& options) {
  DesktopSession session(runtime, options);
  if (!session.open()) return 1;
  while (session.frame()) {
  }
  return session.close();
}

}  // namespace engine
