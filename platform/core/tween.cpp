/*
 * Keeps the running value tweens and turns elapsed time into eased values for their callbacks.
 * value() appends a tween and returns it for chained setup; the frame loop then calls advance(),
 * which moves tweens and fires their callbacks. Cancelling, completing and losing the owner share
 * one flag, cancelled_, and flagged entries stay in the list until advance() ends, so a callback
 * can cancel without disturbing the loop.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <tweeny/easing.h>

#include "platform/core/game_object.h"

namespace engine {

float applyEase(Ease ease, float t) {
  using E = tweeny::easing;
  // The curves' own ends can miss by a hair (the exponential ones by 2^-10); a tween ends on its target.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return E::quadraticInEasing::run(t, 0.f, 1.f);
    case Ease::OutQuad: return E::quadraticOutEasing::run(t, 0.f, 1.f);
    case Ease::InOutQuad: return E::quadraticInOutEasing::run(t, 0.f, 1.f);
    case Ease::InCubic: return E::cubicInEasing::run(t, 0.f, 1.f);
    case Ease::OutCubic: return E::cubicOutEasing::run(t, 0.f, 1.f);
    case Ease::InOutCubic: return E::cubicInOutEasing::run(t, 0.f, 1.f);
    case Ease::InSine: return E::sinusoidalInEasing::run(t, 0.f, 1.f);
    case Ease::OutSine: return E::sinusoidalOutEasing::run(t, 0.f, 1.f);
    case Ease::InOutSine: return E::sinusoidalInOutEasing::run(t, 0.f, 1.f);
    case Ease::InExpo: return E::exponentialInEasing::run(t, 0.f, 1.f);
    case Ease::OutExpo: return E::exponentialOutEasing::run(t, 0.f, 1.f);
    case Ease::InOutExpo: return E::exponentialInOutEasing::run(t, 0.f, 1.f);
    case Ease::InBack: return E::backInEasing::run(t, 0.f, 1.f);
    case Ease::OutBack: return E::backOutEasing::run(t, 0.f, 1.f);
    case Ease::InOutBack: return E::backInOutEasing::run(t, 0.f, 1.f);
    case Ease::OutBounce: return E::bounceOutEasing::run(t, 0.f, 1.f);
    case Ease::OutElastic: return E::elasticOutEasing::run(t, 0.f, 1.f);
  }
  return t;
}

Tween& Tweens::value(GameObject* owner, float from, float to, float duration) {
  auto t = std::make_unique<Tween>();
  t->id_ = nextId_++;
  t->owner_ = owner;
  // Tells a tween that had no owner from one whose owner is gone, since owner_ reads null in both
  // cases.
  t->hasOwner_ = owner != nullptr;
  t->from_ = from;
  t->to_ = to;
  t->duration_ = std::max(0.f, duration);
  Tween& ref = *t;
  tweens_.push_back(std::move(t));
  return ref;
}

Tween& Tweens::delayedCall(GameObject* owner, float seconds, std::function<void()> f) {
  // A tween of zero duration: the first advance() that reaches the delay gets progress 1 and
  // completes at once.
  return value(owner, 0.f, 1.f, 0.f).setDelay(std::max(0.f, seconds)).onComplete(std::move(f));
}

void Tweens::cancel(std::uint64_t id) {
  for (auto& t : tweens_)
    if (t->id_ == id) t->cancelled_ = true;
}

void Tweens::cancelAll(const GameObject* owner) {
  for (auto& t : tweens_)
    if (t->hasOwner_ && t->owner_.get() == owner) t->cancelled_ = true;
}

bool Tweens::isTweening(std::uint64_t id) const {
  for (const auto& t : tweens_)
    if (t->id_ == id && !t->cancelled_) return true;
  return false;
}

std::size_t Tweens::activeCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->cancelled_; }));
}

void Tweens::advance(float dt) {
  // Tweens added by callbacks lie past n and first move on the next call. Each Tween has its own
  // allocation, so the reference t survives growth of the vector.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];
    if (t.cancelled_) continue;
    if (t.hasOwner_ && !t.owner_) {
      t.cancelled_ = true;
      continue;
    }
    t.elapsed_ += dt;
    if (t.elapsed_ < t.delay_) continue;
    // With delay 1, duration 2 and elapsed 2, p is 0.5, so a linear tween from 10 to 20 reports
    // 15.
    float p = t.duration_ > 0.f ? std::min(1.f, (t.elapsed_ - t.delay_) / t.duration_) : 1.f;
    if (t.onUpdate_) t.onUpdate_(t.from_ + (t.to_ - t.from_) * applyEase(t.ease_, p));
    // Tests the flag again because onUpdate_ may have cancelled this tween, which must then not
    // complete.
    if (p >= 1.f && !t.cancelled_) {
      // Set before the callback, so isTweening() is already false for this id inside onComplete_.
      t.cancelled_ = true;
      if (t.onComplete_) t.onComplete_();
    }
  }
  std::erase_if(tweens_, [](const auto& t) { return t->cancelled_; });
}

void Tweens::clear() { tweens_.clear(); }

}  // namespace engine
