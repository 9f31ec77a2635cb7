/*
 * Runs one named clip at a time by passing its eased progress to the clip's apply function. A
 * trigger resolves to a clip name for play, which shows the first pose; update then adds frame
 * time until progress reaches 1.
 */
#include "platform/core/animator.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {

AnimationClip& Animator::addClip(std::string name, float duration, Ease ease, std::function<void(float)> apply) {
  clips.push_back({std::move(name), std::max(0.f, duration), ease, std::move(apply)});
  return clips.back();
}

void Animator::addTrigger(std::string trigger, std::string clip) {
  triggers_.push_back({std::move(trigger), std::move(clip)});
}

const AnimationClip* Animator::find(std::string_view clip) const {
  for (const AnimationClip& c : clips)
    if (c.name == clip) return &c;
  return nullptr;
}

void Animator::setTrigger(std::string_view trigger) {
  // The first trigger with this name wins, and it enters the history even when its clip is
  // missing.
  for (const Trigger& t : triggers_) {
    if (t.name != trigger) continue;
    history_.emplace_back(trigger);
    if (!play(t.clip)) log::warning("Animator: trigger " + std::string(trigger) + " names no clip " + t.clip);
    return;
  }
  log::warning("Animator: no trigger " + std::string(trigger) + " on " + gameObject().name());
}

bool Animator::play(std::string_view clip) {
  const AnimationClip* c = find(clip);
  if (!c) return false;
  current_ = c->name;
  elapsed_ = 0.f;
  playing_ = true;
  // The first pose shows at once, not a frame later.
  applyAt(*c, 0.f);
  return true;
}

void Animator::applyAt(const AnimationClip& clip, float t) {
  // The last pose is exactly the end, whatever the ease's rounding.
  if (t >= 1.f) playing_ = false;
  // playing_ is already cleared at the end, so an apply that starts another clip leaves that one
  // running.
  if (clip.apply) clip.apply(t >= 1.f ? 1.f : applyEase(clip.ease, std::max(t, 0.f)));
}

void Animator::start() {
  // A clip played before start is kept rather than replaced by the entry clip.
  if (!entryClip.empty() && current_.empty()) play(entryClip);
}

void Animator::update() {
  if (!playing_) return;
  const AnimationClip* c = find(current_);
  if (!c) {
    playing_ = false;
    return;
  }
  elapsed_ += unscaledTime ? time().unscaledDeltaTime : time().deltaTime;
  // A zero-length clip jumps to its last pose on the first update, avoiding a division by zero.
  applyAt(*c, c->duration > 0.f ? elapsed_ / c->duration : 1.f);
}

}  // namespace engine
