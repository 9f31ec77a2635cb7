// Where a window opens: a place is used only where the whole window lies on one display's
// usable area; anything else is fitted to a display and centred on it.
#include "platform/desktop/window_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// A laptop with a panel at the top, and a larger screen to its right, set higher.
const std::vector<ScreenArea> kDisplays{{0, 32, 1920, 1048}, {1920, -200, 2560, 1440}};

WindowPlace at(int x, int y, int w, int h) { return {x, y, w, h, false, false}; }
WindowPlace unplaced(int w, int h) { return {0, 0, w, h, true, false}; }

TEST(WindowPlace, OnlyAWholeWindowKeepsItsPlace) {
  struct Case {
    const char* what;
    std::vector<ScreenArea> displays;
    WindowPlace wanted, opens;
  } cases[] = {
      {"inside the first display", kDisplays, at(100, 100, 1000, 600), at(100, 100, 1000, 600)},
      {"touching every edge of the first", kDisplays, at(0, 32, 1920, 1048), at(0, 32, 1920, 1048)},
      {"one pixel under the panel", kDisplays, at(0, 31, 1000, 600), at(460, 276, 1000, 600)},
      {"one pixel past the right edge, mostly on the first", kDisplays, at(921, 100, 1000, 600), at(460, 276, 1000, 600)},
      {"across both, mostly on the second", kDisplays, at(1800, 0, 1000, 600), at(2700, 240, 1000, 600)},
      {"nowhere", kDisplays, at(-5000, -5000, 1000, 600), at(460, 276, 1000, 600)},
      {"no position: the first display", kDisplays, unplaced(1280, 720), at(320, 216, 1280, 720)},
      {"wider than a small screen: shrunk, shape kept", {{0, 0, 1024, 768}}, at(-128, 0, 1280, 720), at(0, 116, 1024, 576)},
      {"taller than the screen: room left for the title bar", kDisplays, unplaced(720, 1280), at(676, 72, 567, 1008)},
      {"a screen too small for the least window", {{0, 0, 300, 200}}, unplaced(1280, 720), at(0, 40, 300, 160)},
      {"no displays known: as asked", {}, at(-128, 0, 1280, 720), at(-128, 0, 1280, 720)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPlace opens = placeWindow(c.wanted, c.displays);
    EXPECT_EQ(opens, c.opens);
    if (!c.displays.empty()) {
      EXPECT_TRUE(wholeOnOneDisplay(opens, c.displays));
    }
  }
}

TEST(WindowPlace, FullscreenIsCarriedThrough) {
  WindowPlace wanted = unplaced(1280, 720);
  wanted.fullscreen = true;
  EXPECT_TRUE(placeWindow(wanted, kDisplays).fullscreen);
}

}  // namespace
}  // namespace engine
