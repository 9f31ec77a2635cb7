#pragma once
// Scripted input: one event per line, at a time in seconds since launch.
//   <time> down <x> <y> [finger]     a touch goes down at screen pixel (x, y)
//   <time> move <x> <y> [finger]
//   <time> up <x> <y> [finger]
//   <time> press <ObjectName>        a tap on the centre of the named UI control
//   <time> back                      the back key
//   <time> device <touch|mouse|keyboard|gamepad>   what the player is now using
// '#' starts a comment; blank lines are skipped.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace engine {

class Runtime;

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Press, Back, Device };
  double time = 0;
  Kind kind = Kind::Down;
  Vec2 position;
  int finger = 0;
  std::string target;
  InputDevice device = InputDevice::Touch;
  int line = 0;
};

struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string& what) : std::runtime_error(what), line(line) {}
  int line;
};

/// Parses a whole script; throws ScriptError naming the first bad line.
std::vector<ScriptEvent> parseTouchScript(const std::string& text);

/// Feeds the events whose time has come into the runtime's input, in order.
class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
  /// Call before each frame with the time since launch (unscaled).
  void feed(Runtime& runtime, double now);
  bool finished() const { return next_ >= events_.size() && pendingReleases_.empty(); }

 private:
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  struct Release {
    int finger;
    Vec2 position;
  };
  std::vector<Release> pendingReleases_;
};

}  // namespace engine
