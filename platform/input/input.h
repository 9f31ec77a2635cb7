#pragma once
// Touches for the frame (a mouse is finger 0), whether a finger is over a UI control, and
// the back key. Drivers feed raw events; the frame sees them as phases.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// What the player last used; the home screen names that device's controls.
enum class InputDevice { Touch, Mouse, Keyboard, Gamepad };

/// Keyboard and gamepad moves of the UI's focus.
enum class NavMove { Next, Previous, Up, Down, Left, Right };

/// The one-line hint naming how to fly with `device`.
const char* controlsHint(InputDevice device);

/// A turn of the mouse wheel: where the pointer was, and notches (y positive: away from the
/// player, which scrolls up; x positive: right).
struct WheelTurn {
  Vec2 position;
  Vec2 notches;
};

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin top-left
  Vec2 deltaPosition;  // since last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  /// Keys and pad buttons that fly hold this finger: a touch that points at nothing, so the
  /// UI never takes it and the game sees it as a touch on the game view.
  static constexpr int kHeldKeyFinger = 100;

  // --- the driver's side: raw events, in the order they happened
  void pressDown(int finger, Vec2 position);
  void moveTo(int finger, Vec2 position);
  void release(int finger, Vec2 position);
  void cancel(int finger);
  void pressBack() { backQueued_ = true; }
  void turnWheel(Vec2 position, Vec2 notches) { wheelQueued_.push_back({position, notches}); }
  /// Moves the UI's focus (Tab, arrows, d-pad); the first move shows it.
  void navigate(NavMove move) { navQueued_.push_back(move); }
  /// Presses the focused control (Enter).
  void submit() { submitQueued_ = true; }
  /// Presses the named UI button when it is active and interactable.
  void pressButton(std::string name) { pressesQueued_.push_back({std::move(name)}); }
  /// Presses the first of the named buttons that is active and interactable (P and Start
  /// pause a run, and resume it once paused).
  void pressButton(std::vector<std::string> names) { pressesQueued_.push_back(std::move(names)); }
  /// Text typed on a keyboard (UTF-8) and presses of Backspace, for a text box that is open.
  void typeText(std::string_view utf8) { typedQueued_.append(utf8); }
  void eraseText() { ++erasesQueued_; }
  /// The driver says which device the player used last (touch, mouse, key or pad).
  void useDevice(InputDevice device) { lastDevice_ = device; }
  /// Turns the queued events into this frame's touches; call once at the start of a frame.
  void beginFrame();

  // --- the game's side
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& getTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
  const std::vector<Touch>& touches() const { return touches_; }
  /// True while the finger is over a UI control this frame (judged where it is now).
  bool isPointerOverUI(int fingerId) const;
  /// True when the finger's touch began over a UI control: it stays the UI's to its end, and
  /// one that began on the game view ends there, whatever it is lifted over.
  bool touchBeganOverUI(int fingerId) const;
  bool backPressed() const { return backPressed_; }
  /// For the topmost layer that answers the back key: reads it and keeps it from those below.
  bool takeBack() { return std::exchange(backPressed_, false); }
  /// Touch until a driver or a script says otherwise; the window starts on Mouse.
  InputDevice lastDevice() const { return lastDevice_; }
  const std::vector<NavMove>& navigation() const { return nav_; }
  bool submitPressed() const { return submitPressed_; }
  const std::vector<std::vector<std::string>>& buttonPresses() const { return presses_; }
  const std::vector<WheelTurn>& wheelTurns() const { return wheel_; }
  /// What was typed this frame, and how many times Backspace was pressed.
  const std::string& typedText() const { return typed_; }
  int erases() const { return erases_; }

  /// The UI marks the fingers that are over its controls, every frame; the mark of a touch's
  /// first frame is kept as where it began.
  void setPointerOverUI(int fingerId, bool over);

 private:
  struct Event {
    enum Kind { Down, Move, Up, Cancel } kind;
    int finger;
    Vec2 position;
  };
  std::vector<Event> queue_;
  std::vector<Event> later_;
  std::vector<Vec2> before_;
  std::vector<Touch> touches_;
  std::map<int, bool> overUI_;
  std::map<int, bool> beganOverUI_;
  bool backQueued_ = false;
  bool backPressed_ = false;
  std::vector<NavMove> navQueued_, nav_;
  bool submitQueued_ = false, submitPressed_ = false;
  std::vector<std::vector<std::string>> pressesQueued_, presses_;
  std::vector<WheelTurn> wheelQueued_, wheel_;
  std::string typedQueued_, typed_;
  int erasesQueued_ = 0, erases_ = 0;
  InputDevice lastDevice_ = InputDevice::Touch;
};

}  // namespace engine
