#pragma once
// The windowed driver: an SDL window and renderer, events into Input, one runtime frame per
// displayed frame, and an optional timed screenshot and quit.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/touch_script.h"

namespace engine {

class Runtime;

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
};

/// Runs the game in a window until it is closed or quits; the first scene is loaded already
/// or by `start`.
/// 0 on a normal quit, 1 (logged) when there is no video or no window.
int runDesktop(Runtime& runtime, const DesktopOptions& options);

}  // namespace engine
