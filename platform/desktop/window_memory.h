#pragma once
// The window's size, position and fullscreen state kept in the preference store between
// launches, and the checks a stored place must pass before it is used again.
#include <vector>

namespace engine {

class PrefStore;

inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";
inline constexpr const char* kWindowXKey = "WindowX";
inline constexpr const char* kWindowYKey = "WindowY";
inline constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 240;

struct ScreenArea {
  int x = 0, y = 0, w = 0, h = 0;
};

struct WindowPlace {
  int x = 0, y = 0;  // unused when centred
  int w = 1280, h = 720;
  bool centred = true;
  bool fullscreen = false;
  bool operator==(const WindowPlace&) const = default;
};

/// The stored place when it is sane on these displays: a size from the minimum up to the
/// largest display, and a position that leaves a grip of the title bar on one of them.
/// Otherwise the default size (or the stored one, when only the position is off), centred.
WindowPlace restoreWindowPlace(const PrefStore& store, const std::vector<ScreenArea>& displays, int defaultW, int defaultH);

/// Writes the keys whose values changed; a fullscreen window keeps the windowed place it had.
void storeWindowPlace(PrefStore& store, const WindowPlace& place);

}  // namespace engine
