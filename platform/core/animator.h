#pragma once
// Named triggers that start tweened clips: a clip is a motion over a duration with an ease,
// applied to whatever its function moves (a cover's wipe, a badge's pulse).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/tween.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float duration = 0.f;
  Ease ease = Ease::Linear;
  /// Receives the eased progress, 0 when the clip starts and 1 when it ends.
  std::function<void(float)> apply;
};

class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;
  /// Played from the start when the animator first starts (empty: none).
  std::string entryClip;
  /// Clips advance on the unscaled clock, so they still move while the game is paused.
  bool unscaledTime = false;

  AnimationClip& addClip(std::string name, float duration, Ease ease, std::function<void(float)> apply);
  /// The trigger `trigger` starts the clip named `clip`.
  void addTrigger(std::string trigger, std::string clip);

  /// Starts the trigger's clip from its beginning, in place of whatever was playing; an
  /// unknown trigger is logged and changes nothing.
  void setTrigger(std::string_view trigger);
  /// Starts a clip by name; false when there is none of that name.
  bool play(std::string_view clip);

  /// The clip playing or last played ("" before any).
  const std::string& currentClip() const { return current_; }
  bool isPlaying() const { return playing_; }
  /// Every trigger set so far, in order (what a test or a log asks "was it started").
  const std::vector<std::string>& triggerHistory() const { return history_; }

  void start() override;
  void update() override;

 private:
  const AnimationClip* find(std::string_view clip) const;
  void applyAt(const AnimationClip& clip, float t);

  struct Trigger {
    std::string name;
    std::string clip;
  };
  std::vector<Trigger> triggers_;
  std::vector<std::string> history_;
  std::string current_;
  float elapsed_ = 0.f;
  bool playing_ = false;
};

}  // namespace engine
