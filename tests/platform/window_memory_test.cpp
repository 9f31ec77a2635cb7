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

// The two helpers differ in the fifth field, which asks for centring; a centred place leaves x and
// y at zero.
WindowPlace at(int x, int y, int w, int h, bool fullscreen = false) { return {x, y, w, h, false, fullscreen}; }
WindowPlace centred(int w, int h, bool fullscreen = false) { return {0, 0, w, h, true, fullscreen}; }

TEST(WindowMemory, AStoredPlaceIsUsedOnlyWhenItIsSane) {
  // A place can fail in two ways. A bad size drops everything and gives the default 1280 by 720,
  // centred; a bad position keeps the size and only centres it. The position is judged against the
  // displays, not against zero: y = -150 is good on the second one, whose top is at -200, while y
  // = -10 is above the top of the first. At x = -970 a window 1000 wide shows just 30 pixels,
  // which is too few.
  struct Case {
    const char* what;
    std::optional<int> x, y, w, h, fullscreen;
    WindowPlace place;
  } cases[] = {
      {"nothing stored", {}, {}, {}, {}, {}, centred(1280, 720)},
      {"a place on the first display", 100, 50, 1000, 600, 0, at(100, 50, 1000, 600)},
      {"a place on the second display", 2500, -150, 2000, 1200, 0, at(2500, -150, 2000, 1200)},
      {"fullscreen", 100, 50, 1000, 600, 1, at(100, 50, 1000, 600, true)},
      {"a fullscreen flag that is not 0 or 1", 100, 50, 1000, 600, 7, at(100, 50, 1000, 600)},
      {"off every display: the size kept, centred", -5000, 50, 1000, 600, 0, centred(1000, 600)},
      {"below every display", 100, 1070, 1000, 600, 0, centred(1000, 600)},
      {"title bar above the top", 100, -10, 1000, 600, 0, centred(1000, 600)},
      {"only a sliver showing at the left", -970, 50, 1000, 600, 0, centred(1000, 600)},
      {"a grip of it showing at the right", 1850, 50, 1000, 600, 0, at(1850, 50, 1000, 600)},
      {"a position without its other half", 100, {}, 1000, 600, 0, centred(1000, 600)},
      {"too small", 100, 50, 100, 600, 0, centred(1280, 720)},
      {"zero", 100, 50, 0, 0, 0, centred(1280, 720)},
      {"negative", 100, 50, -1000, 600, 0, centred(1280, 720)},
      {"larger than every display", 0, 0, 9000, 600, 0, centred(1280, 720)},
      {"a width and no height", 0, 0, 1000, {}, 0, centred(1280, 720)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefStore store;
    // An empty optional writes no key, which keeps "never stored" apart from a stored zero. The
    // store is new for each row, so nothing carries over.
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

// Neither the string "1000" nor the float 600 is converted to an integer, so there is no stored
// size and the default applies.
TEST(WindowMemory, ValuesOfAnotherTypeCountAsUnset) {
  PrefStore store;
  store.setString(kWindowWidthKey, "1000");
  store.setFloat(kWindowHeightKey, 600.f);
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), centred(1280, 720));
}

// The three stores build on one another. Storing a fullscreen place sets the flag but leaves the
// windowed rectangle alone, so 200, 100, 900, 500 survives the 1920 by 1080 one. Storing a
// windowed place then replaces the rectangle and clears the flag.
TEST(WindowMemory, StoredPlacesComeBackAndFullscreenKeepsTheWindowedOne) {
  PrefStore store;
  storeWindowPlace(store, at(200, 100, 900, 500));
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), at(200, 100, 900, 500));
  storeWindowPlace(store, at(0, 0, 1920, 1080, true));
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), at(200, 100, 900, 500, true));
  storeWindowPlace(store, at(300, 100, 900, 500));
  EXPECT_EQ(restoreWindowPlace(store, kDisplays, 1280, 720), at(300, 100, 900, 500));
}

}  // namespace
}  // namespace engine
