#pragma once
// The window's size, position and fullscreen state kept in the preference store between
// launches; where such a place may open is window_place.h's.
#include <vector>

#include "platform/desktop/window_place.h"

namespace engine {

class PrefStore;

inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";
inline constexpr const char* kWindowXKey = "WindowX";
inline constexpr const char* kWindowYKey = "WindowY";
inline constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

/// The stored place as placeWindow lets it open on these displays: a stored size from the
/// minimum up to the largest display (else the default size), at its stored position only
/// when the whole window fits there.
WindowPlace restoreWindowPlace(const PrefStore& store, const std::vector<ScreenArea>& displays, int defaultW, int defaultH);

/// Writes the keys whose values changed; a fullscreen window keeps the windowed place it had,
/// and a window not wholly on one of `displays` keeps the position stored before (its size
/// is stored, to be fitted at the next launch).
void storeWindowPlace(PrefStore& store, const WindowPlace& place, const std::vector<ScreenArea>& displays);

}  // namespace engine
