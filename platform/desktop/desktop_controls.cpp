/*
 * Turns SDL events into presses, moves, releases and commands on input_. The mouse is finger 0,
 * touches get ids from 1 up, and held keys and pad buttons share the one finger
 * Input::kHeldKeyFinger. Key and pad events only change the held_ set; beforeFrame turns that set
 * into a press or release, so it has to run once per frame, after the frame's events went through
 * handle. The flags and maps remember which presses were sent, so that a release or cancel matches
 * an earlier press.
 */
#include "platform/desktop/desktop_controls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace engine {

namespace {

// Added to a pad's instance id so that keys and pads can share held_: pad 2 is source 65538.
constexpr int kPadSource = 1 << 16;  // above every scancode

// Paused, the pause button is gone and the menu's resume takes the same key.
const std::vector<std::string> kPauseButtons{"PauseButton", "ResumeButton"};

}  // namespace

// Picks the lowest free id from 1 up, as 0 is the mouse. With 1 and 2 down, lifting 1 makes the
// next finger 1 again.
int DesktopControls::FingerMap::add(SDL_TouchID touch, SDL_FingerID finger) {
  int id = 1;
  while (std::any_of(ids_.begin(), ids_.end(), [id](const auto& e) { return e.second == id; })) ++id;
  ids_[{touch, finger}] = id;
  return id;
}

int DesktopControls::FingerMap::find(SDL_TouchID touch, SDL_FingerID finger) const {
  auto it = ids_.find({touch, finger});
  return it == ids_.end() ? -1 : it->second;
}

std::vector<int> DesktopControls::FingerMap::all() const {
  std::vector<int> out;
  for (const auto& [key, id] : ids_) out.push_back(id);
  return out;
}

DesktopControls::~DesktopControls() {
  // These handles come from SDL_GameControllerOpen in handle, so this has to run before SDL's
  // controller subsystem shuts down.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// A repeated press or a release without a press changes nothing, so callers need not check first.
void DesktopControls::hold(int source, bool down) {
  if (down) held_.insert(source);
  else held_.erase(source);
}

void DesktopControls::beforeFrame() {
  // One touch for every held key, and none while the mouse holds its own: releasing one of
  // two holds must not end the flight, and the mouse's touch says when it ends.
  bool want = !held_.empty() && !mouseHeld_ && !mouseThisFrame_;
  // Cleared only after want is computed: a click pressed and released between two calls has
  // mouseHeld_ false again, yet still keeps the held-key touch away for this frame.
  mouseThisFrame_ = false;
  // Only changes are sent. With Space and W both down, letting go of W leaves held_ non-empty, so
  // the touch goes on.
  if (want == burnerDown_) return;
  auto [w, h] = outputSize();
  Vec2 centre{w / 2.f, h / 2.f};
  if (want) input_.pressDown(Input::kHeldKeyFinger, centre);
  else input_.release(Input::kHeldKeyFinger, centre);
  burnerDown_ = want;
}

// Ends each tracked press with cancel instead of release, then forgets it. Releases that arrive
// later find nothing tracked and are dropped.
void DesktopControls::cancelAll() {
  if (mouseHeld_) input_.cancel(0);
  mouseHeld_ = false;
  for (int id : fingers_.all()) input_.cancel(id);
  fingers_.clear();
  if (burnerDown_) input_.cancel(Input::kHeldKeyFinger);
  burnerDown_ = false;
  held_.clear();
  padSubmits_.clear();
}

void DesktopControls::key(const SDL_KeyboardEvent& k, bool down) {
  const SDL_Scancode code = k.keysym.scancode;
  const bool focusShows = ui_.focused() != nullptr;
  // Up fires the burner unless a focused control is showing, when it moves the focus instead.
  const bool burner = code == SDL_SCANCODE_SPACE || code == SDL_SCANCODE_W || (code == SDL_SCANCODE_UP && !(down && focusShows));
  if (!down) {
    // Lets go whatever the focus is now. An Up pressed before a control gained focus would
    // otherwise stay in held_.
    hold(code, false);
    return;
  }
  // The system's auto-repeat is dropped, so a held arrow or Backspace acts once per press.
  if (k.repeat) return;
  input_.useDevice(InputDevice::Keyboard);
  if (burner) {
    hold(code, true);
    return;
  }
  // Commands go by keysym, the symbol in the user's layout, while the burner keys above go by
  // scancode, the physical position. On an AZERTY keyboard the burner's W is the key marked Z.
  switch (k.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: input_.pressBack(); break;
    case SDLK_F11: display_.fullscreen = !display_.fullscreen; break;
    case SDLK_p: input_.pressButton(kPauseButtons); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: input_.submit(); break;
    case SDLK_TAB: input_.navigate((k.keysym.mod & KMOD_SHIFT) ? NavMove::Previous : NavMove::Next); break;
    case SDLK_UP: input_.navigate(NavMove::Up); break;
    case SDLK_DOWN: input_.navigate(NavMove::Down); break;
    case SDLK_LEFT: input_.navigate(NavMove::Left); break;
    case SDLK_RIGHT: input_.navigate(NavMove::Right); break;
    case SDLK_BACKSPACE: input_.eraseText(); break;
    default: break;
  }
}

void DesktopControls::padButton(const SDL_ControllerButtonEvent& b, bool down) {
  const int source = kPadSource + static_cast<int>(b.which);
  if (b.button == SDL_CONTROLLER_BUTTON_A) {
    if (!down) {
      // The press decided what this release means, not the current focus, which the submit may
      // have changed. If the press was a submit, erase finds the pad and there is no hold to end.
      if (!padSubmits_.erase(b.which)) hold(source, false);
      return;
    }
    input_.useDevice(InputDevice::Gamepad);
    if (ui_.focused()) {
      input_.submit();
      padSubmits_.insert(b.which);
    } else {
      hold(source, true);
    }
    return;
  }
  if (!down) return;
  input_.useDevice(InputDevice::Gamepad);
  switch (b.button) {
    case SDL_CONTROLLER_BUTTON_B: input_.pressBack(); break;
    case SDL_CONTROLLER_BUTTON_START: input_.pressButton(kPauseButtons); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: input_.navigate(NavMove::Up); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input_.navigate(NavMove::Down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input_.navigate(NavMove::Left); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input_.navigate(NavMove::Right); break;
    default: break;
  }
}

void DesktopControls::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; taking them would press twice, as
      // the finger events are handled below.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input_.useDevice(InputDevice::Mouse);
      mouseThisFrame_ = true;
      if (mouseHeld_) {
        input_.moveTo(0, toPixels(e.button.x, e.button.y));  // the release went missing; carry on with this press
      } else {
        mouseHeld_ = true;
        input_.pressDown(0, toPixels(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // Motion without a tracked press is ignored, so plain hovering sends nothing.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
      if (e.motion.state & SDL_BUTTON_LMASK) {
        input_.moveTo(0, toPixels(e.motion.x, e.motion.y));
      } else {
        // Released where no event reached us (outside the window).
        mouseHeld_ = false;
        input_.release(0, toPixels(e.motion.x, e.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseHeld_) {
        mouseHeld_ = false;
        input_.release(0, toPixels(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // A flipped wheel reports its amounts with the sign reversed; this restores the usual
      // direction. The precise values keep the fractions of smooth scrolling.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      Vec2 notches{e.wheel.preciseX * flip, e.wheel.preciseY * flip};
      if (notches.x != 0.f || notches.y != 0.f) input_.turnWheel(toPixels(e.wheel.mouseX, e.wheel.mouseY), notches);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse case: touches that SDL makes from the mouse, already handled as finger 0.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      auto [w, h] = outputSize();
      // SDL gives finger positions as fractions of the window: x = 0.5 in an output 1280 wide is
      // 640.
      Vec2 p{e.tfinger.x * w, e.tfinger.y * h};
      int id = fingers_.find(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        input_.useDevice(InputDevice::Touch);
        // A second down for a known finger is ignored. Motion or up for an unknown one, as after
        // cancelAll, falls through both branches below.
        if (id < 0) input_.pressDown(fingers_.add(e.tfinger.touchId, e.tfinger.fingerId), p);
      } else if (id >= 0 && e.type == SDL_FINGERMOTION) {
        input_.moveTo(id, p);
      } else if (id >= 0) {
        input_.release(id, p);
        // Frees the id for the next finger, so it has to follow the release that uses it.
        fingers_.remove(e.tfinger.touchId, e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(e.key, e.type == SDL_KEYDOWN); break;
    case SDL_TEXTINPUT: input_.typeText(e.text.text); break;
    case SDL_CONTROLLERDEVICEADDED:
      // In this event which is a device index, while in the removed and button events it is the
      // instance id. The pad has to be opened to learn that id, the key of pads_.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
          // SDL counts opens of the same pad, so this gives back only the extra one and the stored
          // handle stays valid.
          SDL_GameControllerClose(pad);  // already open: SDL reports pads present at start twice
        } else {
          pads_[id] = pad;
          const char* name = SDL_GameControllerName(pad);
          log::info(std::string("game controller connected: ") + (name ? name : "unnamed"));
        }
      } else {
        log::warning(std::string("a game controller could not be opened: ") + SDL_GetError());
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Whatever it held lets go, so the balloon does not fly on by itself.
      hold(kPadSource + static_cast<int>(e.cdevice.which), false);
      padSubmits_.erase(e.cdevice.which);
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        log::info("game controller disconnected");
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    default: break;
  }
}

}  // namespace engine
