// The window's remembered place: what a stored place gives back on the displays there are,
// and what is stored.
#include "platform/desktop/window_memory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/pref_store.h"

namespace engine {
namespace {

// A laptop screen and a larger one to its right.
const std::vector<ScreenArea> kDisplays{{0, 0, 1920, 1080}, {1920, -200, 2560, 1440}};

// The fifth value is the flag that leaves the position to be centred; here it is false, so x and y
// count.
WindowPlace at(int x, int y, int w, int h, bool fullscreen = false) { return {x, y, w, h, false, fullscreen}; }
WindowPlace centred(int w, int h, bool fullscreen = false) { return {0, 0, w, h, true, fullscreen}; }

// Centring keeps 40 pixels free at the top of the display: a height of 720 on 1080 gives y = 40 +
// (1040 - 720) / 2 = 200, and 600 gives 260. On the second display, 1000 × 600 lands at x = 1920 +
// 1560 / 2 = 2700 and y = -200 + 40 + 800 / 2 = 240. A bad position costs only the position, but a
// bad size drops the position as well and brings back the default size.
TEST(WindowMemory, AStoredPlaceIsUsedOnlyWhenItIsSane) {
  struct Case {
    const char* what;
    std::optional<int> x, y, w, h, fullscreen;
    WindowPlace place;
  } cases[] = {
      {"nothing stored: the default size, centred on the first display", {}, {}, {}, {}, {}, at(320, 200, 1280, 720)},
      {"a place on the first display", 100, 50, 1000, 600, 0, at(100, 50, 1000, 600)},
      {"a place on the second display", 2400, -150, 2000, 1200, 0, at(2400, -150, 2000, 1200)},
      {"fullscreen", 100, 50, 1000, 600, 1, at(100, 50, 1000, 600, true)},
      {"a fullscreen flag that is not 0 or 1", 100, 50, 1000, 600, 7, at(100, 50, 1000, 600)},
      {"off every display: the size kept, centred on the first", -5000, 50, 1000, 600, 0, at(460, 260, 1000, 600)},
      {"below every display", 100, 1070, 1000, 600, 0, at(460, 260, 1000, 600)},
      {"above the top", 100, -10, 1000, 600, 0, at(460, 260, 1000, 600)},
      {"only a sliver showing at the left", -970, 50, 1000, 600, 0, at(460, 260, 1000, 600)},
      {"off the left edge by the width a smaller screen lacked", -128, 50, 1000, 600, 0, at(460, 260, 1000, 600)},
      {"mostly on the second display: centred there", 1850, 50, 1000, 600, 0, at(2700, 240, 1000, 600)},
      {"a position without its other half", 100, {}, 1000, 600, 0, at(460, 260, 1000, 600)},
      {"too small", 100, 50, 100, 600, 0, at(320, 200, 1280, 720)},
      {"zero", 100, 50, 0, 0, 0, at(320, 200, 1280, 720)},
      {"negative", 100, 50, -1000, 600, 0, at(320, 200, 1280, 720)},
      {"larger than every display", 0, 0, 9000, 600, 0, at(320, 200, 1280, 720)},
      {"a width and no height", 0, 0, 1000, {}, 0, at(320, 200, 1280, 720)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefStore store;
    // An empty value leaves its key unset, which is not the same as storing 0.
    auto put = [&](const char* key, std::optional<int> v) {
      if (v) store.setInt(key, *v);
    };
    put(kWindowXKey, c.x);
    put(kWindowYKey, c.y);
    put(kWindowWidthKey, c.w);
    put(kWindowHeightKey, c.h);
    put(kWindowFullscreenKey, c.fullscreen);
    EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), c.place);
  }
}

// If the string or the float were converted, the result would be 1000 × 600; the default size
// shows that both were ignored.
TEST(WindowMemory, ValuesOfAnotherTypeCountAsUnset) {
  PrefStore store;
  store.setString(kWindowWidthKey, "1000");
  store.setFloat(kWindowHeightKey, 600.f);
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), at(320, 200, 1280, 720));
}

// With no display to measure against, the default size comes back with the centring flag set and x
// and y at 0.
TEST(WindowMemory, NoDisplaysKnownLeavesTheWindowToBeCentred) {
  PrefStore store;
  EXPECT_EQ(restoreWindowPlace(store, {}, 1280, 720), centred(1280, 720));
}

// A session on a small screen leaves the window hanging over its left edge: that place is not
// stored, and neither that screen nor a large one opens the window off screen again.
TEST(WindowMemory, AWindowOffASmallScreenIsNotStoredAndOpensWhole) {
  const std::vector<ScreenArea> small{{0, 0, 1024, 768}}, large{{0, 0, 2560, 1440}};
  PrefStore store;
  storeWindowPlace(store, at(40, 60, 900, 500), large);
  // The window spans x -128 to 1152 on a screen 1024 wide, so its position is refused. Its size is
  // still stored, replacing 900 × 500.
  storeWindowPlace(store, at(-128, 0, 1280, 720), small);
  // The fallback of -1 would show a missing key; 40 and 60 show that the earlier position was left
  // alone.
  EXPECT_EQ(store.getInt(kWindowXKey, -1), 40);
  EXPECT_EQ(store.getInt(kWindowYKey, -1), 60);
  WindowPlace onSmall = restoreWindowPlace(store, small, 1280, 720);
  // 1280 × 720 is scaled by 0.8 to fit the width of 1024, giving 1024 × 576, then centred: y = 40
  // + (728 - 576) / 2 = 116.
  EXPECT_EQ(onSmall, at(0, 116, 1024, 576));
  EXPECT_TRUE(wholeOnOneDisplay(onSmall, small));
  // The old position joined with the newer size, used as it stands because the whole window fits
  // there.
  EXPECT_EQ(restoreWindowPlace(store, large, 1280, 720), at(40, 60, 1280, 720));

  // With no earlier position to fall back on, the window is centred on the large screen.
  PrefStore fresh;
  storeWindowPlace(fresh, at(-128, 0, 1280, 720), small);
  EXPECT_EQ(restoreWindowPlace(fresh, large, 1280, 720), at(640, 380, 1280, 720));
}

TEST(WindowMemory, StoredPlacesComeBackAndFullscreenKeepsTheWindowedOne) {
  PrefStore store;
  storeWindowPlace(store, at(200, 100, 900, 500), kDisplays);
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), at(200, 100, 900, 500));
  // The fullscreen size must not overwrite the windowed rectangle, or leaving fullscreen would
  // have no smaller window to return to. Only the flag changes.
  storeWindowPlace(store, at(0, 0, 1920, 1080, true), kDisplays);
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), at(200, 100, 900, 500, true));
  // Storing a windowed place also clears the fullscreen flag set above.
  storeWindowPlace(store, at(300, 100, 900, 500), kDisplays);
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), at(300, 100, 900, 500));
}

}  // namespace
}  // namespace engine
