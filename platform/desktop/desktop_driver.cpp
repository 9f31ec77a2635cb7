/*
 * Runs the game in an SDL window until it is closed, asks to quit or reaches its time limit. Setup
 * builds the window, renderer and drawing hook, and Session undoes them on every way out after
 * video has started. Each pass of the loop drains events, brings the display settings in line with
 * the window, feeds held controls and scripted input, runs one runtime frame, presents it and
 * sleeps until the next deadline. The world draws through the hook installed here, so the output
 * size must be refreshed before the frame runs. While the window is hidden or minimised the loop
 * blocks on events instead.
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

using Clock = std::chrono::steady_clock;

/// Everything the loop made, undone in reverse on the way out (the world keeps no hook into it).
struct Session {
  Runtime& runtime;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlRenderer> draw;
  std::function<void(World&)> previousRender;
  std::function<void(const std::string&)> previousOpener;
  SystemLinkOpener links;

  // Set only when the controller subsystem started, so that the destructor balances just the
  // initialisations that succeeded.
  bool pads = false;

  explicit Session(Runtime& r) : runtime(r) {}
  ~Session() {
    // The hook installed by runDesktop refers to that function's locals, so it must not stay in
    // the world after the function returns.
    runtime.world().onRenderPhase = std::move(previousRender);
    runtime.display().urlOpener = std::move(previousOpener);
    // The order matters: the drawing object works on the renderer, and the renderer belongs to the
    // window, so each goes before what it depends on.
    draw.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// Reads the current render target, so it has to run after the frame is drawn and before it is
// presented; SDL does not keep the back buffer's contents past a present. Returns false, with the
// reason logged, if any step fails.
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
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (!ok) log::error(std::string("screenshot: the frame could not be read (") + SDL_GetError() + ")");
  if (ok && file.has_parent_path()) {
    std::error_code ec;
    // A failure here is not reported on its own; it shows up as the write below failing.
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (ok && IMG_SavePNG(shot, file.string().c_str()) != 0) {
    log::error("screenshot: " + file.string() + " could not be written (" + IMG_GetError() + ")");
    ok = false;
  }
  // Reached whether or not reading and writing worked, so the surface is freed on each path that
  // created it.
  SDL_FreeSurface(shot);
  if (ok) log::info("screenshot saved to " + file.string());
  return ok;
}

// Fills in the totals for the whole run, then writes the figures as JSON over any earlier file.
// Call it once the loop has ended, as the totals are taken at this moment.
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
  // Buffered output can fail as late as this flush, so the stream is checked only afterwards; the
  // same check also catches a file that never opened.
  out.flush();
  if (!out) {
    log::error("frame stats: " + file.string() + " could not be written");
    return false;
  }
  return true;
}

}  // namespace

int runDesktop(Runtime& runtime, const DesktopOptions& options) {
  limitSoftwareRasteriserThreads();
  // SDL reads this hint when a texture is created, so it is set before any exist.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Touches and the mouse are separate fingers; neither may pose as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error(std::string("no video: ") + SDL_GetError());
    return 1;
  }
  // Pads are welcome, not needed: without the subsystem the game plays on.
  const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads) log::info(std::string("no game controllers: ") + SDL_GetError());
  // Made only after video started, because its destructor shuts video down. Objects declared
  // later, such as the controls, are destroyed before it, while SDL is still up.
  Session session(runtime);
  session.pads = pads;
  Display& display = runtime.display();
  Input& input = runtime.input();

  // A width or height of zero or less means the default, each on its own: 0 by 900 gives 1280 by
  // 900.
  int width = options.width > 0 ? options.width : 1280, height = options.height > 0 ? options.height : 720;
  WindowPlace place;
  place.w = width;
  place.h = height;
  if (options.rememberWindow) {
    // Usable bounds leave out taskbars and docks. A display that cannot be queried or has no area
    // is skipped, so the list may be shorter than SDL's count, or empty.
    std::vector<ScreenArea> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i)
      if (SDL_Rect r; SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) displays.push_back({r.x, r.y, r.w, r.h});
    place = restoreWindowPlace(runtime.prefs(), displays, width, height);
    // Fullscreen is wanted if either the game already asked for it or the stored place had it. The
    // window itself is created windowed, and the first pass of the loop makes the switch.
    display.fullscreen = display.fullscreen || place.fullscreen;
  }
  session.window = SDL_CreateWindow(options.title.c_str(), place.centred ? SDL_WINDOWPOS_CENTERED : place.x,
                                    place.centred ? SDL_WINDOWPOS_CENTERED : place.y, place.w, place.h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!session.window) {
    log::error(std::string("the window could not be made: ") + SDL_GetError());
    return 1;
  }
  // The target-texture flag asks for a renderer that can draw into textures. If no accelerated one
  // is available, the software renderer is tried before giving up.
  session.renderer = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!session.renderer) {
    log::info(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    session.renderer = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!session.renderer) {
    log::error(std::string("no renderer: ") + SDL_GetError());
    return 1;
  }
  SDL_Renderer* renderer = session.renderer;
  session.draw = std::make_unique<SdlRenderer>(renderer, options.assetsDir);

  session.previousOpener = display.urlOpener;
  display.urlOpener = [&links = session.links](const std::string& link) { links.open(link); };
  // This holds what the window really is, while display.fullscreen holds what is wanted; the loop
  // compares the two.
  bool fullscreen = (SDL_GetWindowFlags(session.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  bool screenSaverOff = SDL_IsScreenSaverEnabled() == SDL_FALSE;

  int outW = place.w, outH = place.h;
  session.previousRender = std::move(runtime.world().onRenderPhase);
  // Looks up session.draw and the size at each call, so it follows a replaced drawing object and a
  // resized window without being installed again.
  runtime.world().onRenderPhase = [&](World& world) {
    session.draw->render(world, outW, outH, worldResolutionScale(display.resolutionScale));
    display.picturesPending = session.draw->picturesPending();
    ++display.framesDrawn;
  };

  if (options.screenshot && !options.quitAfterSeconds)
    log::warning("a screenshot is only taken with a time to quit after; none will be saved");

  // Runs with the window, renderer and drawing hook already in place, and before the first frame.
  if (options.start) options.start();
  input.useDevice(InputDevice::Mouse);
  ScriptPlayer player(options.script);
  bool running = true;
  bool suspended = false;
  int status = 0;

  int refresh = -1;  // asked again when the window may have moved to another display
  auto refreshRate = [&] {
    if (refresh < 0) {
      SDL_DisplayMode mode{};
      int index = SDL_GetWindowDisplayIndex(session.window);
      // An unknown rate is stored as 0 and kept like a real one, so a failed query is not repeated
      // every frame, only after the window moves.
      refresh = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? std::max(0, mode.refresh_rate) : 0;
    }
    return refresh;
  };

  // Event positions in renderer output pixels (the window may be high-DPI or just resized).
  auto outputSize = [&] {
    int w = 0, h = 0;
    // Falls back to the window's size if the renderer cannot tell, and never returns less than 1
    // in either direction.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(session.window, &w, &h);
    return std::pair<float, float>{static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
  };
  auto toPixels = [&](int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(session.window, &ww, &wh);
    auto [w, h] = outputSize();
    // Scales by output over window size: in a window 1280 wide with an output of 2560, x 100
    // becomes 200. The lower bound of 1 prevents a division by zero.
    return Vec2{static_cast<float>(x) * w / static_cast<float>(std::max(1, ww)), static_cast<float>(y) * h / static_cast<float>(std::max(1, wh))};
  };
  DesktopControls controls(input, display, runtime.ui());
  controls.toPixels = toPixels;
  controls.outputSize = outputSize;
  // A drag sends a stream of moves: the place is stored once it has been still a moment.
  double loopClock = 0.0;
  double placeMovedAt = -1.0;  // negative: nothing to store
  auto rememberPlace = [&] {
    // Cleared even when nothing is to be remembered; otherwise the loop would call this again on
    // every frame.
    placeMovedAt = -1.0;
    if (!options.rememberWindow) return;
    WindowPlace now;
    now.fullscreen = fullscreen;
    now.centred = false;
    SDL_GetWindowPosition(session.window, &now.x, &now.y);
    SDL_GetWindowSize(session.window, &now.w, &now.h);
    storeWindowPlace(runtime.prefs(), now);
  };
  auto handle = [&](const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: running = false; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: running = false; break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // Minimising can send both events; only the first one needs to let the controls go.
            if (!suspended) controls.cancelAll();
            suspended = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: suspended = false; break;
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // The new display may refresh at another rate, so the cached one is dropped.
            refresh = -1;
            placeMovedAt = loopClock;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: placeMovedAt = loopClock; break;
          default: break;
        }
        break;
      case SDL_RENDER_DEVICE_RESET:
        // Every texture is gone with the device: start the caches afresh.
        session.draw = std::make_unique<SdlRenderer>(renderer, options.assetsDir);
        break;
      default: controls.handle(e); break;
    }
  };

  FrameStats stats;
  Clock::time_point lastPresent{};
  Clock::time_point last = Clock::now();
  const Clock::time_point launch = last;
  auto secondsSince = [&](Clock::time_point t) { return std::chrono::duration<double>(t - launch).count(); };
  // Counted in seconds since launch, the same base secondsSince uses.
  double deadline = 0.0;
  while (running) {
    SDL_Event e;
    while (running && SDL_PollEvent(&e)) handle(e);
    if (running && suspended) {
      // In the background, as a phone app: no frames until the window comes back.
      while (running && suspended) {
        // If waiting fails, drawing resumes rather than calling a failing wait over and over.
        if (!SDL_WaitEvent(&e)) {
          log::warning(std::string("waiting for the window failed: ") + SDL_GetError());
          suspended = false;
        } else {
          handle(e);
        }
      }
      // Restarts the frame timer so the time spent hidden does not arrive as one huge step. Going
      // back to the top also takes the events still queued before drawing.
      last = Clock::now();
      continue;
    }
    if (!running) break;

    Clock::time_point frameStart = Clock::now();
    double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    // The script's and the time limit's clock is the world's own: a stalled frame (a slow first
    // load, a loaded machine) counts no more than the world lets it, so a press scripted for a
    // scene still finds it there.
    loopClock += std::min(dt, static_cast<double>(Time::maximumDeltaTime));

    // Updated before runtime.frame, which draws through the hook using these two values.
    if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) SDL_GetWindowSize(session.window, &outW, &outH);
    display.width = outW;
    display.height = outH;
    if (display.fullscreen != fullscreen) {
      if (SDL_SetWindowFullscreen(session.window, display.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen = display.fullscreen;
        placeMovedAt = loopClock;  // the windowed size comes back after a moment
      } else {
        log::warning(std::string("fullscreen could not be changed: ") + SDL_GetError());
        // Takes the wish back, so a refused switch is not tried and logged again each frame.
        display.fullscreen = fullscreen;
      }
    }
    if (display.neverSleep != screenSaverOff) {
      screenSaverOff = display.neverSleep;
      if (screenSaverOff) SDL_DisableScreenSaver();
      else SDL_EnableScreenSaver();
    }

    session.links.reap();
    // Each new move restarts the wait: a drag whose last event came at 3.0 is stored by the first
    // frame at 3.5 or later on the loop clock.
    if (placeMovedAt >= 0.0 && loopClock - placeMovedAt >= 0.5) rememberPlace();
    // Held keys are settled after all events and before the frame, so the frame sees the state
    // those events left.
    controls.beforeFrame();
    player.feed(runtime, loopClock);
    // Decided before the frame runs, so the frame that reaches the limit is still drawn, can be
    // saved and is the last.
    bool timeUp = options.quitAfterSeconds && loopClock >= *options.quitAfterSeconds;
    // The screenshot's frame waits for every picture it shows.
    if (timeUp && options.screenshot) session.draw->setCompleteFrames(true);
    runtime.frame(static_cast<float>(dt));

    // Must stay before the present below, which gives up the drawn frame. A failed save makes the
    // exit status 1.
    if (timeUp && options.screenshot && !saveScreenshot(renderer, *options.screenshot)) status = 1;
    SDL_RenderPresent(renderer);
    if (options.frameStats) {
      const Clock::time_point shown = Clock::now();
      // The first frame has no earlier one to measure from, so it records the time since the
      // process started; intervals begin with the second.
      if (stats.firstFrameSeconds < 0.0) stats.firstFrameSeconds = secondsSinceProcessStart();
      else stats.interval.add(std::chrono::duration<double>(shown - lastPresent).count());
      stats.work.add(std::chrono::duration<double>(shown - frameStart).count());
      const SdlRenderer::Stats caches = session.draw->stats();
      // Keeps the highest value seen, in units of 1048576 bytes: 5242880 bytes count as 5.
      stats.peakPictureMegabytes = std::max(stats.peakPictureMegabytes, static_cast<double>(caches.pictureBytes) / (1 << 20));
      stats.peakTextMegabytes = std::max(stats.peakTextMegabytes, static_cast<double>(caches.textBytes) / (1 << 20));
      stats.rasterizations = std::max(stats.rasterizations, caches.rasterizations);
      lastPresent = shown;
    }
    if (timeUp || display.quitRequested) break;

    // Paced even with vsync: a software renderer or a virtual display presents at once.
    double period = 1.0 / pacedFrameRate(display.targetFrameRate, refreshRate());
    // Passing in the previous deadline lets the schedule build on itself instead of on whenever
    // this frame happened to finish.
    deadline = nextFrameDeadline(deadline, secondsSince(Clock::now()), period);
    std::this_thread::sleep_until(launch + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(deadline)));
  }
  // Stores the final place even if the last move had not settled yet, and must run while the
  // window still exists.
  rememberPlace();
  // Written after the loop so the totals cover the whole run; a failed write also turns the exit
  // status to 1.
  if (options.frameStats && !saveFrameStats(stats, secondsSince(Clock::now()), *options.frameStats)) status = 1;
  return status;
}

}  // namespace engine
