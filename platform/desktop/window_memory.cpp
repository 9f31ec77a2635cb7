/*
 * Turns stored integers into a window place and back. Restoring starts from a centred default,
 * then takes the size and after it the position, returning at the first check that fails. Storing
 * compares each value with the stored one before setting it.
 */
#include "platform/desktop/window_memory.h"

#include <algorithm>
#include <climits>

#include "platform/prefs/pref_store.h"

namespace engine {

namespace {

constexpr int kGripW = 64, kGripH = 32;  // enough of the title bar to take hold of
// Fallback for an absent key; as a size it is below the minimum, so sizeFits rejects it without a
// separate test.
constexpr int kUnset = INT_MIN;

bool sizeFits(int w, int h, const std::vector<ScreenArea>& displays) {
  if (w < kMinWindowWidth || h < kMinWindowHeight) return false;
  if (displays.empty()) return w <= 16384 && h <= 16384;
  return std::any_of(displays.begin(), displays.end(), [&](const ScreenArea& d) { return w <= d.w && h <= d.h; });
}

bool reachable(int x, int y, int w, const std::vector<ScreenArea>& displays) {
  return std::any_of(displays.begin(), displays.end(), [&](const ScreenArea& d) {
    // Overlap of the window's width with the display: on one spanning 0 to 1920, an 800 wide
    // window at x 1856 leaves 64 and passes, at 1857 it fails.
    long left = std::max<long>(x, d.x), right = std::min<long>(static_cast<long>(x) + w, static_cast<long>(d.x) + d.w);
    return right - left >= kGripW && y >= d.y && static_cast<long>(y) <= static_cast<long>(d.y) + d.h - kGripH;
  });
}

}  // namespace

WindowPlace restoreWindowPlace(const PrefStore& store, const std::vector<ScreenArea>& displays, int defaultW, int defaultH) {
  WindowPlace place;
  place.w = defaultW;
  place.h = defaultH;
  place.fullscreen = store.getInt(kWindowFullscreenKey, 0) == 1;
  int w = store.getInt(kWindowWidthKey, kUnset), h = store.getInt(kWindowHeightKey, kUnset);
  if (!sizeFits(w, h, displays)) return place;
  place.w = w;
  place.h = h;
  int x = store.getInt(kWindowXKey, kUnset), y = store.getInt(kWindowYKey, kUnset);
  if (x == kUnset || y == kUnset || !reachable(x, y, w, displays)) return place;
  place.x = x;
  place.y = y;
  place.centred = false;
  return place;
}

void storeWindowPlace(PrefStore& store, const WindowPlace& place) {
  auto put = [&](const char* key, int value) {
    if (store.getInt(key, kUnset) != value) store.setInt(key, value);
  };
  put(kWindowFullscreenKey, place.fullscreen ? 1 : 0);
  if (place.fullscreen) return;
  put(kWindowWidthKey, place.w);
  put(kWindowHeightKey, place.h);
  // A centred place has no x and y of its own, so a position stored earlier stays.
  if (place.centred) return;
  put(kWindowXKey, place.x);
  put(kWindowYKey, place.y);
}

}  // namespace engine
