/*
 * Turns a text script into timed input events and plays them into a running game. Parsing checks
 * the whole text up front and throws ScriptError at the first bad line, so playback starts from
 * well-formed events in time order. Playback walks that list once, handing on whatever has come
 * due at each call to feed. A press is resolved to a screen point only when it plays, and its
 * finger lifts on the following call, so a script ending in a press needs one more feed.
 */
#include "platform/runtime/touch_script.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>
#include <cmath>
#include <sstream>

#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "platform/core/portable.h"

namespace engine {

namespace {

// A press taps with a finger of its own so it never disturbs a touch the script holds down.
constexpr int kPressFinger = 99;

// The whole word must be used, so "1.5s" fails. The finite check matters because from_chars also
// reads "inf" and "nan", and a NaN time would slip past both time comparisons below.
bool parseNumber(const std::string& word, double& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = portable::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

bool parseInt(const std::string& word, int& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::vector<ScriptEvent> parseTouchScript(const std::string& text) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double lastTime = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // The comment is cut before the words are split, so a control name holding '#' cannot be
    // pressed from a script.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      throw ScriptError(lineNo, "touch script line " + std::to_string(lineNo) + ": " + why);
    };
    ScriptEvent e;
    e.line = lineNo;
    if (!parseNumber(w[0], e.time) || e.time < 0) fail("'" + w[0] + "' is not a time in seconds");
    // Equal times pass and keep their line order; feed relies on the sorting, as it stops at the
    // first event still to come.
    if (e.time < lastTime) fail("times must not go backwards");
    lastTime = e.time;
    if (w.size() < 2) fail("an action is missing (down, move, up, press, back or device)");
    const std::string& action = w[1];
    if (action == "down" || action == "move" || action == "up") {
      e.kind = action == "down" ? ScriptEvent::Kind::Down : action == "move" ? ScriptEvent::Kind::Move : ScriptEvent::Kind::Up;
      if (w.size() != 4 && w.size() != 5) fail(action + " takes x y [finger]");
      double x = 0, y = 0;
      if (!parseNumber(w[2], x) || !parseNumber(w[3], y)) fail("bad position '" + w[2] + " " + w[3] + "'");
      e.position = {static_cast<float>(x), static_cast<float>(y)};
      // Finger 99 and above are refused to keep the press finger free. With no fifth word the
      // event keeps its default finger.
      if (w.size() == 5 && (!parseInt(w[4], e.finger) || e.finger < 0 || e.finger >= kPressFinger))
        fail("bad finger '" + w[4] + "'");
    } else if (action == "press") {
      e.kind = ScriptEvent::Kind::Press;
      if (w.size() < 3) fail("press takes the name of a UI control");
      // Object names may hold spaces: the rest of the line is the name.
      std::string name = w[2];
      // Words are rejoined with single spaces, so a name with two spaces in a row will not match.
      for (std::size_t i = 3; i < w.size(); ++i) name += " " + w[i];
      e.target = name;
    } else if (action == "back") {
      e.kind = ScriptEvent::Kind::Back;
      if (w.size() != 2) fail("back takes nothing more");
    } else if (action == "device") {
      e.kind = ScriptEvent::Kind::Device;
      static constexpr std::pair<const char*, InputDevice> kDevices[] = {
          {"touch", InputDevice::Touch}, {"mouse", InputDevice::Mouse}, {"keyboard", InputDevice::Keyboard}, {"gamepad", InputDevice::Gamepad}};
      auto it = w.size() == 3 ? std::find_if(std::begin(kDevices), std::end(kDevices), [&](const auto& d) { return w[2] == d.first; })
                              : std::end(kDevices);
      // fail throws, so the end iterator is never dereferenced below.
      if (it == std::end(kDevices)) fail("device takes one of touch, mouse, keyboard, gamepad");
      e.device = it->second;
    } else {
      fail("unknown action '" + action + "'");
    }
    events.push_back(std::move(e));
  }
  return events;
}

void ScriptPlayer::feed(Runtime& runtime, double now) {
  Input& input = runtime.input();
  // The tap of a press lifts on the frame after it went down.
  for (const Release& r : pendingReleases_) input.release(r.finger, r.position);
  pendingReleases_.clear();

  // The slack lets an event at 0.3 fire when summed frame times land a hair below it. After a long
  // frame every overdue event plays in this one call, in order.
  while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Down: input.pressDown(e.finger, e.position); break;
      case ScriptEvent::Kind::Move: input.moveTo(e.finger, e.position); break;
      case ScriptEvent::Kind::Up: input.release(e.finger, e.position); break;
      case ScriptEvent::Kind::Back: input.pressBack(); break;
      case ScriptEvent::Kind::Device: input.useDevice(e.device); break;
      case ScriptEvent::Kind::Press: {
        // Looked up at play time, so a script can press controls created during the run; a missing
        // one is logged and the script goes on.
        GameObject* target = runtime.world().find(e.target);
        UIRect* rect = target ? target->getComponent<UIRect>() : nullptr;
        if (!rect) {
          log::warning("touch script line " + std::to_string(e.line) + ": no active UI control named " + e.target);
          break;
        }
        Vec2 c = rect->screenRect(static_cast<float>(runtime.display().width), static_cast<float>(runtime.display().height)).center();
        input.pressDown(kPressFinger, c);
        // The point is stored so the lift lands where the tap began, even if the control moves or
        // vanishes in between.
        pendingReleases_.push_back({kPressFinger, c});
        break;
      }
    }
  }
}

}  // namespace engine
