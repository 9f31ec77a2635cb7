/*
 * Decides by plain arithmetic where a window may open: a positioned place that one display holds
 * whole is returned as it is, and otherwise a display is chosen and the window fitted and centred
 * on it.
 */
#include "platform/desktop/window_place.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

long overlap(const WindowPlace& p, const ScreenArea& d) {
  long w = std::min<long>(static_cast<long>(p.x) + p.w, static_cast<long>(d.x) + d.w) - std::max<long>(p.x, d.x);
  long h = std::min<long>(static_cast<long>(p.y) + p.h, static_cast<long>(d.y) + d.h) - std::max<long>(p.y, d.y);
  // Two negative spans would multiply to a positive area, so both are tested first.
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

bool wholeOnOneDisplay(const WindowPlace& p, const std::vector<ScreenArea>& displays) {
  return std::any_of(displays.begin(), displays.end(), [&](const ScreenArea& d) {
    return p.w > 0 && p.h > 0 && p.x >= d.x && p.y >= d.y && static_cast<long>(p.x) + p.w <= static_cast<long>(d.x) + d.w &&
           static_cast<long>(p.y) + p.h <= static_cast<long>(d.y) + d.h;
  });
}

WindowPlace placeWindow(const WindowPlace& wanted, const std::vector<ScreenArea>& displays) {
  if (displays.empty()) return wanted;
  if (!wanted.centred && wholeOnOneDisplay(wanted, displays)) return wanted;
  const ScreenArea* home = &displays.front();
  if (!wanted.centred) {
    long best = 0;
    for (const ScreenArea& d : displays)
      if (long o = overlap(wanted, d); o > best) {
        best = o;
        home = &d;
      }
  }
  const int roomW = std::max(1, home->w), roomH = std::max(1, home->h - kTitleBarAllowance);
  WindowPlace place = wanted;
  place.centred = false;
  // A 2000 × 1000 window on a 1000 × 840 display has 1000 × 800 of room: min(1, 0.5, 0.8) gives
  // 1000 × 500.
  const double scale = std::min({1.0, static_cast<double>(roomW) / std::max(1, wanted.w), static_cast<double>(roomH) / std::max(1, wanted.h)});
  // The room outranks the minimum: a 300 wide display gives 300, not 320.
  place.w = std::min(roomW, std::max(kMinWindowWidth, static_cast<int>(std::floor(wanted.w * scale))));
  place.h = std::min(roomH, std::max(kMinWindowHeight, static_cast<int>(std::floor(wanted.h * scale))));
  place.x = home->x + (home->w - place.w) / 2;
  // At the full 800 of 840, y is (840 - 800 + 40) / 2 = 40, leaving the title bar its room.
  place.y = home->y + (home->h - place.h + kTitleBarAllowance) / 2;
  return place;
}

}  // namespace engine
