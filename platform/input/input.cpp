/*
 * Turns raw driver events into touches that hold one phase per frame. Drivers queue events at any
 * time; beginFrame drops touches that ended last frame, replays the queue over the rest and
 * publishes the other queued input for one frame. The UI marks fingers after that, while a new
 * touch is still Began, since that mark decides touchBeganOverUI.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <utility>

namespace engine {

const char* controlsHint(InputDevice device) {
  switch (device) {
    case InputDevice::Mouse: return "Hold the mouse button or Space to fly";
    case InputDevice::Keyboard: return "Hold Space, Up or W to fly";
    case InputDevice::Gamepad: return "Hold A to fly";
    // Leaves the switch, so a value outside the enum gets the touch hint too.
    case InputDevice::Touch: break;
  }
  return "Tap and hold to fly";
}

void Input::pressDown(int finger, Vec2 position) { queue_.push_back({Event::Down, finger, position}); }
void Input::moveTo(int finger, Vec2 position) { queue_.push_back({Event::Move, finger, position}); }
void Input::release(int finger, Vec2 position) { queue_.push_back({Event::Up, finger, position}); }
void Input::cancel(int finger) { queue_.push_back({Event::Cancel, finger, {}}); }

void Input::beginFrame() {
  // Touches that ended last frame are gone now.
  std::erase_if(touches_, [this](const Touch& t) {
    // An ended touch stays listed for one whole frame, until the next call.
    bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (gone) overUI_.erase(t.fingerId);
    return gone;
  });
  // Kept between frames: a frame with held touches allocates nothing.
  std::vector<Vec2>& before = before_;
  before.clear();
  for (Touch& t : touches_) {
    // Runs parallel to touches_, index for index; a new touch must be added to both.
    before.push_back(t.position);
    t.phase = TouchPhase::Stationary;
  }
  auto findTouch = [this](int finger) -> Touch* {
    for (Touch& t : touches_)
      if (t.fingerId == finger) return &t;
    return nullptr;
  };

  std::vector<Event>& later = later_;
  later.clear();
  for (const Event& e : queue_) {
    // Looked up again for each event, since a push_back may move the touches in memory.
    Touch* t = findTouch(e.finger);
    switch (e.kind) {
      case Event::Down:
        if (!t) {
          touches_.push_back({e.finger, e.position, {}, TouchPhase::Began});
          before.push_back(e.position);
        } else if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
          later.push_back(e);  // a new press after a release this frame waits a frame
        } else if (t->phase != TouchPhase::Began) {
          // A second press of a held finger counts as a move.
          t->position = e.position;
          t->phase = TouchPhase::Moved;
        }
        break;
      case Event::Move:
        if (t && (t->phase == TouchPhase::Stationary || t->phase == TouchPhase::Moved) && !(t->position == e.position)) {
          t->position = e.position;
          t->phase = TouchPhase::Moved;
        } else if (t && t->phase == TouchPhase::Began) {
          // Stays Began, so the frame still sees the press, now at the newer position.
          t->position = e.position;
        }
        break;
      case Event::Up:
      case Event::Cancel:
        if (!t) break;
        if (t->phase == TouchPhase::Began) {
          later.push_back(e);  // every touch is seen as Began for one frame before it ends
        } else if (t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
          // A cancel is queued without a position, so the last known one stays.
          if (e.kind == Event::Up) t->position = e.position;
          t->phase = e.kind == Event::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        break;
    }
  }
  // Deferred events come first in the next frame, ahead of what drivers add later.
  queue_.swap(later);
  // Spans all moves of the frame: from (10, 10) through (14, 10) to (15, 12) gives (5, 2).
  for (std::size_t i = 0; i < touches_.size(); ++i) touches_[i].deltaPosition = touches_[i].position - before[i];

  backPressed_ = backQueued_;
  backQueued_ = false;
  // Swapping and then clearing drops last frame's moves but keeps both buffers' storage.
  nav_.swap(navQueued_);
  navQueued_.clear();
  submitPressed_ = submitQueued_;
  submitQueued_ = false;
  presses_.swap(pressesQueued_);
  pressesQueued_.clear();
  wheel_.swap(wheelQueued_);
  wheelQueued_.clear();
  typed_.swap(typedQueued_);
  typedQueued_.clear();
  erases_ = std::exchange(erasesQueued_, 0);
}

bool Input::isPointerOverUI(int fingerId) const {
  auto it = overUI_.find(fingerId);
  return it != overUI_.end() && it->second;
}

bool Input::touchBeganOverUI(int fingerId) const {
  auto it = beganOverUI_.find(fingerId);
  return it != beganOverUI_.end() && it->second;
}

void Input::setPointerOverUI(int fingerId, bool over) {
  overUI_[fingerId] = over;
  // Later marks change only overUI_, so dragging off a control does not alter where the touch
  // began.
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId && t.phase == TouchPhase::Began) beganOverUI_[fingerId] = over;
}

}  // namespace engine
