#pragma once
// The desktop's controls turned into the game's input: the mouse and touches as fingers,
// the keys and a game controller as the burner, the back key, pause and the UI's focus.
//   Space, Up, W, pad A   fly while held (Up moves the focus instead once one shows;
//                         A presses the focused control when there is one)
//   Escape, pad B         back             P, pad Start   pause ("PauseButton")
//   Tab, Shift+Tab, arrows, d-pad          move the focus   Enter   press the focused control
//   F11                   fullscreen
#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class Display;
class Input;
class UISystem;

class DesktopControls {
 public:
  DesktopControls(Input& input, Display& display, const UISystem& ui) : input_(input), display_(display), ui_(ui) {}
  ~DesktopControls();
  DesktopControls(const DesktopControls&) = delete;
  DesktopControls& operator=(const DesktopControls&) = delete;

  /// Window coordinates to the renderer's pixels (high DPI, a resize); as they are by default.
  std::function<Vec2(int x, int y)> toPixels = [](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
  /// The renderer's size in pixels, for touches (given as fractions) and the held keys' finger.
  std::function<std::pair<float, float>()> outputSize = [] { return std::pair<float, float>{1280.f, 720.f}; };

  /// Takes an input event (mouse, touch, key, controller); other events are left alone.
  void handle(const SDL_Event& e);
  /// Once a frame, before it runs: the held keys' finger goes down or up.
  void beforeFrame();
  /// Everything held lets go (the window went away).
  void cancelAll();

  std::size_t controllers() const { return pads_.size(); }

 private:
  void key(const SDL_KeyboardEvent& k, bool down);
  void padButton(const SDL_ControllerButtonEvent& b, bool down);
  void hold(int source, bool down);

  /// SDL finger ids are large and device-scoped; the game sees small numbers from 1 (0 is the mouse).
  class FingerMap {
   public:
    int add(SDL_TouchID touch, SDL_FingerID finger);
    int find(SDL_TouchID touch, SDL_FingerID finger) const;
    void remove(SDL_TouchID touch, SDL_FingerID finger) { ids_.erase({touch, finger}); }
    std::vector<int> all() const;
    void clear() { ids_.clear(); }

   private:
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> ids_;
  };

  Input& input_;
  Display& display_;
  const UISystem& ui_;
  FingerMap fingers_;
  bool mouseHeld_ = false;
  bool mouseThisFrame_ = false;  // pressed during the frame being gathered
  std::set<int> held_;           // burner keys and pad buttons held down
  std::set<SDL_JoystickID> padSubmits_;  // an A that pressed a control, not the burner
  bool burnerDown_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace engine
