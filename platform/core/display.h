#pragma once
// The screen and the application: frame rate, resolution scaling, size, sleep, links, quit.
#include <functional>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

/// Links the game may hand to the system: http and https with a host, or mailto with an
/// address; plain URL characters only (no spaces, controls or bytes past ASCII), at most
/// `kMaxLinkLength` long.
inline constexpr std::size_t kMaxLinkLength = 2048;
bool isOpenableLink(std::string_view link);

/// What a phone's notch, rounded corners and system bars cover at each edge of the screen, in
/// the screen's pixels (those of `Display::width` and `height`).
struct SafeAreaInsets {
  float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
};

class Display {
 public:
  int width = 1280;
  int height = 720;
  /// Set by the platform (the browser from CSS env(safe-area-inset-*), the desktop from
  /// --safe-area); zero on a plain desktop window. The UI keeps its controls inside; the world
  /// and the UI's backdrops still fill the whole screen.
  SafeAreaInsets safeArea;
  /// The part of a screen of this size the insets leave, in its pixels. Insets that are not
  /// finite or below zero count as zero, and together they never take more than half of
  /// either side, so a hostile value cannot squeeze the UI to nothing.
  Rect safeRect(float screenW, float screenH) const;
  /// Frames per second the window paces to, held to 15..240; 0 or negative paces to the
  /// display's refresh rate (60 when it is unknown).
  int targetFrameRate = -1;
  /// The fraction of the window's pixels the world is drawn at (1 full, 0.75, 0.5), held to
  /// 0.25..1; the UI is always drawn at full resolution.
  float resolutionScale = 1.f;
  bool neverSleep = false;
  bool iOS = false;
  bool fullscreen = false;
  /// The window's renderer writes these after each frame it draws (headless: none does).
  /// Pictures that frame had to do without because they were still being made, and the
  /// frames drawn so far.
  int picturesPending = 0;
  long framesDrawn = 0;

  /// Asks the platform to open a link (browser or mail client). Only links that pass
  /// `isOpenableLink` go on: they are recorded in `openedLinks` and handed to `urlOpener`
  /// (the desktop's system opener; unset in headless runs); any other is logged and refused.
  /// False when refused.
  bool openURL(const std::string& link);
  std::function<void(const std::string&)> urlOpener;
  std::vector<std::string> openedLinks;
  /// The opener says a link it was handed could not be opened (no browser, no mail
  /// program); the runtime then shows the address so the player can type it.
  void linkFailed(const std::string& link) { unopenedLinks.push_back(link); }
  std::vector<std::string> unopenedLinks;

  void quit() { quitRequested = true; }
  bool quitRequested = false;
};

}  // namespace engine
