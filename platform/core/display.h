#pragma once
// The screen and the application: frame rate, resolution scaling, size, sleep, links, quit.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Display {
 public:
  int width = 1280;
  int height = 720;
  /// Frames per second the driver aims for; -1 lets it run as fast as vsync allows.
  int targetFrameRate = -1;
  /// Multiplies the render resolution (1 full, 0.75, 0.5); the desktop renders at that scale.
  float resolutionScale = 1.f;
  bool neverSleep = false;
  bool iOS = false;
  bool fullscreen = false;

  /// Asks the platform to open a link (browser or mail client); the desktop hands it to the OS.
  void openURL(const std::string& link);
  std::function<void(const std::string&)> urlOpener;
  std::vector<std::string> openedLinks;

  void quit() { quitRequested = true; }
  bool quitRequested = false;
};

}  // namespace engine
