/*
 * Reads the window's place from the preference store and writes it back, passing what it read
 * through placeWindow so that the displays present now have the last word.
 */
#include "platform/desktop/window_memory.h"

#include <algorithm>
#include <climits>

#include "platform/prefs/pref_store.h"

namespace engine {

namespace {

// Stands for a missing key; as a width it fails the minimum, so sizeFits turns it down without a
// test of its own.
constexpr int kUnset = INT_MIN;

bool sizeFits(int w, int h, const std::vector<ScreenArea>& displays) {
  if (w < kMinWindowWidth || h < kMinWindowHeight) return false;
  if (displays.empty()) return w <= 16384 && h <= 16384;
  return std::any_of(displays.begin(), displays.end(), [&](const ScreenArea& d) { return w <= d.w && h <= d.h; });
}

}  // namespace

WindowPlace restoreWindowPlace(const PrefStore& store, const std::vector<ScreenArea>& displays, int defaultW, int defaultH) {
  WindowPlace place;
  place.w = defaultW;
  place.h = defaultH;
  place.fullscreen = store.getInt(kWindowFullscreenKey, 0) == 1;
  int w = store.getInt(kWindowWidthKey, kUnset), h = store.getInt(kWindowHeightKey, kUnset);
  // A stored size that no longer fits also drops the stored position, while the fullscreen flag
  // stays.
  if (!sizeFits(w, h, displays)) return placeWindow(place, displays);
  place.w = w;
  place.h = h;
  int x = store.getInt(kWindowXKey, kUnset), y = store.getInt(kWindowYKey, kUnset);
  if (x != kUnset && y != kUnset) {
    place.x = x;
    place.y = y;
    place.centred = false;
  }
  return placeWindow(place, displays);
}

void storeWindowPlace(PrefStore& store, const WindowPlace& place, const std::vector<ScreenArea>& displays) {
  auto put = [&](const char* key, int value) {
    // The unset default differs from a real value, so a missing key is written too.
    if (store.getInt(key, kUnset) != value) store.setInt(key, value);
  };
  put(kWindowFullscreenKey, place.fullscreen ? 1 : 0);
  if (place.fullscreen) return;
  put(kWindowWidthKey, place.w);
  put(kWindowHeightKey, place.h);
  if (place.centred || !wholeOnOneDisplay(place, displays)) return;
  put(kWindowXKey, place.x);
  put(kWindowYKey, place.y);
}

}  // namespace engine
