#pragma once
// Where the window opens: pure geometry over the displays' usable areas, so the rule a
// stored place must pass can be tried without a window.
#include <vector>

namespace engine {

inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 240;
/// Room kept above a fitted window for the title bar the window manager adds.
inline constexpr int kTitleBarAllowance = 40;

/// A display's usable area (the desktop less its panels), in desktop pixels.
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

/// True when the whole window (its client area) lies inside one display's usable area.
bool wholeOnOneDisplay(const WindowPlace& place, const std::vector<ScreenArea>& displays);

/// The place a window asked for opens at: that place when it lies wholly on one display;
/// otherwise on the display it overlaps most (the first when it overlaps none or has no
/// position), shrunk to fit with its shape kept and centred there. No displays known: as
/// asked.
WindowPlace placeWindow(const WindowPlace& wanted, const std::vector<ScreenArea>& displays);

}  // namespace engine
