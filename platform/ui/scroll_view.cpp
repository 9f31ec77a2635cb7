#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace engine {

namespace {

constexpr float kStopSpeed = 1.f;  // reference pixels a second: a glide this slow is over

bool finiteVec(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

float ScrollView::pixelScale() const {
  const UIRect* view = gameObject().getComponent<UIRect>();
  Canvas* c = view ? view->canvas() : nullptr;
  float s = (c ? c->scaleFactor(screenW_, screenH_) : 1.f) * (view ? view->accumulatedScale().y : 1.f);
  return std::isfinite(s) && s > 1e-4f ? s : 0.f;
}

Vec2 ScrollView::maxOffset() const {
  const UIRect* view = gameObject().getComponent<UIRect>();
  const UIRect* inner = content.get();
  float s = pixelScale();
  if (!view || !inner || s <= 0.f) return {};
  Rect v = view->screenRect(screenW_, screenH_), c = inner->screenRect(screenW_, screenH_);
  Vec2 room{(c.w - v.w) / s, (c.h - v.h) / s};
  if (!finiteVec(room)) return {};
  return {horizontal ? std::max(0.f, room.x) : 0.f, vertical ? std::max(0.f, room.y) : 0.f};
}

void ScrollView::apply() {
  Vec2 most = maxOffset();
  Vec2 held{std::clamp(offset_.x, 0.f, most.x), std::clamp(offset_.y, 0.f, most.y)};
  // At an end the glide stops that way.
  if (held.x != offset_.x) velocity_.x = 0.f;
  if (held.y != offset_.y) velocity_.y = 0.f;
  offset_ = held;
  if (UIRect* inner = content.get()) inner->anchoredPosition = {-offset_.x, -offset_.y};
}

void ScrollView::setOffset(Vec2 offset) {
  if (!finiteVec(offset)) return;
  offset_ = offset;
  velocity_ = {};
  apply();
}

void ScrollView::reveal(const UIRect& rect) {
  const UIRect* view = gameObject().getComponent<UIRect>();
  float s = pixelScale();
  if (!view || s <= 0.f) return;
  Rect v = view->screenRect(screenW_, screenH_), r = rect.screenRect(screenW_, screenH_);
  auto shift = [](float lo, float hi, float viewLo, float viewHi) {
    if (hi - lo > viewHi - viewLo || lo < viewLo) return lo - viewLo;  // too tall: show its start
    if (hi > viewHi) return hi - viewHi;
    return 0.f;
  };
  Vec2 by{horizontal ? shift(r.x, r.x + r.w, v.x, v.x + v.w) / s : 0.f, vertical ? shift(r.y, r.y + r.h, v.y, v.y + v.h) / s : 0.f};
  if (finiteVec(by) && (by.x != 0.f || by.y != 0.f)) setOffset(offset_ + by);
}

bool ScrollView::clipRect(const GameObject& o, float screenW, float screenH, Rect& out) {
  bool any = false;
  for (const GameObject* p = o.transform.parent(); p; p = p->transform.parent()) {
    const ScrollView* sv = p->getComponent<ScrollView>();
    if (!sv || !sv->isLive() || !sv->clipContent) continue;
    const UIRect* rect = p->getComponent<UIRect>();
    if (!rect) continue;
    Rect r = rect->screenRect(screenW, screenH);
    if (!any) {
      out = r;
      any = true;
      continue;
    }
    float x0 = std::max(out.x, r.x), y0 = std::max(out.y, r.y);
    float x1 = std::min(out.x + out.w, r.x + r.w), y1 = std::min(out.y + out.h, r.y + r.h);
    out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  return any;
}

void ScrollView::beginDrag() {
  dragging_ = true;
  velocity_ = {};
}

void ScrollView::dragBy(Vec2 screenDelta) {
  float s = pixelScale();
  if (s <= 0.f || !finiteVec(screenDelta)) return;
  Vec2 moved{horizontal ? -screenDelta.x / s : 0.f, vertical ? -screenDelta.y / s : 0.f};
  // The glide's speed is the drag's, smoothed over the last few frames, so a finger that
  // stops before it lifts lets the content settle where it is.
  float dt = world().time().unscaledDeltaTime;
  if (dt > 0.f) {
    float k = 1.f - std::exp(-dt * 20.f);
    velocity_ = velocity_ + (moved * (1.f / dt) - velocity_) * k;
  }
  offset_ = offset_ + moved;
  apply();
}

void ScrollView::endDrag() { dragging_ = false; }

void ScrollView::scrollWheel(Vec2 notches) {
  if (!finiteVec(notches)) return;
  // Away from the player scrolls up, a tilt right scrolls right; a list that scrolls one
  // way takes either axis of the wheel.
  Vec2 by{notches.x, -notches.y};
  if (horizontal && !vertical) by = {by.x + by.y, 0.f};
  else if (vertical && !horizontal) by = {0.f, by.x + by.y};
  else if (!horizontal && !vertical) return;
  setOffset(offset_ + by * wheelStep);
}

void ScrollView::update() {
  if (dragging_) return;
  float dt = world().time().unscaledDeltaTime;
  if (velocity_.x != 0.f || velocity_.y != 0.f) {
    offset_ = offset_ + velocity_ * dt;
    float keep = std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
    velocity_ = velocity_ * keep;
    if (std::abs(velocity_.x) < kStopSpeed) velocity_.x = 0.f;
    if (std::abs(velocity_.y) < kStopSpeed) velocity_.y = 0.f;
  }
  // Every frame, so content that shrinks keeps the offset inside its ends.
  apply();
}

}  // namespace engine
