/*
 * Works out where UI rectangles lie on the screen and hands each frame's input to the controls
 * under it. Layout is computed on demand: a UIRect asks its ancestors up to the canvas, whose
 * scale turns units into pixels. UISystem flattens the live canvases into order_, back to front,
 * and hit tests read it backwards so the topmost object answers first. process() takes named
 * presses, the back key, keys, the wheel and touches in that order, rebuilding order_ between
 * stages because handlers may change the UI. Focus, captured controls and scroll presses carry
 * over from frame to frame.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/display.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace engine {

Rect Canvas::safeScreenRect(float screenW, float screenH) const {
  const Display* d = world().services().display;
  // With no display service the whole screen counts as safe.
  return d ? d->safeRect(screenW, screenH) : Rect{0.f, 0.f, screenW, screenH};
}

// The tighter side decides: a 1920x1080 reference in a 2400x1080 safe area gives min(1.25, 1) = 1,
// and the canvas is then 2400 units wide. The floor keeps topArea() from dividing by zero; without
// a reference size, a unit is a pixel.
float Canvas::scaleFactor(float screenW, float screenH) const {
  if (referenceWidth <= 0.f || referenceHeight <= 0.f) return 1.f;
  // Fits the reference size inside the safe area; the spare length widens the canvas.
  const Rect safe = safeScreenRect(screenW, screenH);
  return std::max(1e-3f, std::min(safe.w / referenceWidth, safe.h / referenceHeight));
}

Canvas* UIRect::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

// Multiplies the rect's own scale by those of its ancestors, up to the first one without a UIRect,
// the same place where childArea() stops climbing. A button at 0.5 in a popup at 0.5 gets 0.25.
Vec2 UIRect::accumulatedScale() const {
  Vec2 s = gameObject().transform.localScale;
  for (GameObject* p = gameObject().transform.parent(); p; p = p->transform.parent()) {
    if (!p->getComponent<UIRect>()) break;
    s = {s.x * p->transform.localScale.x, s.y * p->transform.localScale.y};
  }
  return s;
}

namespace {

/// A canvas's safe area in its own units, and how far the screen reaches past it each way.
struct TopArea {
  Rect safe;
  float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
};

// Dividing by the scale turns pixels into canvas units. On a screen 2000 wide with a safe area
// from 100 to 1900 and scale 2, the safe width is 900 and the left and right insets are 50 each.
// Without a canvas, units are pixels and the insets are zero.
TopArea topArea(const Canvas* c, float screenW, float screenH) {
  if (!c) return {{0.f, 0.f, screenW, screenH}};
  const float s = c->scaleFactor(screenW, screenH);
  const Rect r = c->safeScreenRect(screenW, screenH);
  return {{r.x / s, r.y / s, r.w / s, r.h / s}, r.x / s, r.y / s, (screenW - r.x - r.w) / s, (screenH - r.y - r.h) / s};
}

}  // namespace

// `parent` is already scaled, so anchors use it as it is and `inherited` applies just to this
// rect's own size and offset. Its own scale then grows the result about the pivot. In a parent 400
// wide, with anchors and pivot at 0.5, size 100, offset 20 and scale 2, the width is 200 and the
// pivot is at 220, so x is 120.
Rect UIRect::placeIn(Rect parent, Vec2 inherited) const {
  float ax0 = parent.x + anchorMin.x * parent.w, ax1 = parent.x + anchorMax.x * parent.w;
  float ay0 = parent.y + anchorMin.y * parent.h, ay1 = parent.y + anchorMax.y * parent.h;
  Vec2 scale = gameObject().transform.localScale;
  float w = (ax1 - ax0 + sizeDelta.x * inherited.x) * scale.x;
  float h = (ay1 - ay0 + sizeDelta.y * inherited.y) * scale.y;
  float px = lerp(ax0, ax1, pivot.x) + anchoredPosition.x * inherited.x;
  float py = lerp(ay0, ay1, pivot.y) + anchoredPosition.y * inherited.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect UIRect::childArea(float screenW, float screenH) const {
  // A scaled parent scales its children about its pivot: their offsets and sizes shrink
  // with it (a popup growing from nothing brings its buttons along).
  GameObject* p = gameObject().transform.parent();
  UIRect* parentRect = p ? p->getComponent<UIRect>() : nullptr;
  // Climbs through the parents' childArea(), not canvasRect(), so children of a fillScreen layer
  // are still laid out inside the safe area.
  if (parentRect) return placeIn(parentRect->childArea(screenW, screenH), parentRect->accumulatedScale());
  return placeIn(topArea(canvas(), screenW, screenH).safe, {1.f, 1.f});
}

Rect UIRect::canvasRect(float screenW, float screenH) const {
  Rect r = childArea(screenW, screenH);
  if (fillScreen) {
    // Grown by the insets, so a backdrop over the safe area reaches the screen's edges (and
    // one that slides with its parent still slides).
    const TopArea a = topArea(canvas(), screenW, screenH);
    r = {r.x - a.left, r.y - a.top, r.w + a.left + a.right, r.h + a.top + a.bottom};
  }
  return r;
}

// Nothing is cached: each call climbs the ancestors again, so a moved or scaled parent shows at
// once, at the cost of the walk.
Rect UIRect::screenRect(float screenW, float screenH) const {
  Canvas* c = canvas();
  float s = c ? c->scaleFactor(screenW, screenH) : 1.f;
  Rect r = canvasRect(screenW, screenH);
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

// --- controls

void Button::click() {
  if (!isLive() || !interactable) return;
  // The system-wide hook runs first, before the button's own handlers can close what holds it.
  if (UISystem* ui = world().services().ui; ui && ui->onButtonClick) ui->onButtonClick(*this);
  auto handlers = onClick;  // a handler may change the list
  for (auto& h : handlers)
    if (h) h();
}

// NaN has no order for std::clamp to use, so it becomes minValue. The ends are sorted because
// std::clamp needs low before high, which lets a slider run backwards, say from 10 down to 0.
float Slider::clampValue(float v) const {
  if (std::isnan(v)) v = minValue;
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.f : (value_ - minValue) / (maxValue - minValue);
}

// Compares after clamping, so pushing a slider past the end it already rests on tells nobody. The
// listeners are copied because one of them may change the list.
void Slider::setValue(float v) {
  v = clampValue(v);
  if (v == value_) return;
  value_ = v;
  auto listeners = onValueChanged;
  for (auto& l : listeners)
    if (l) l(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

// Moves the parts through their anchors, so they follow the slider's size: 25 on a range of 0 to
// 100 fills the left quarter. Running each frame, it also shows values set without notice.
void Slider::lateUpdate() {
  float n = normalizedValue();
  if (UIRect* fill = fillRect.get()) {
    fill->anchorMin = {0.f, 0.f};
    fill->anchorMax = {n, 1.f};
    fill->anchoredPosition = {};
    fill->sizeDelta = {0.f, 0.f};
  }
  if (UIRect* handle = handleRect.get()) {
    handle->anchorMin = {n, 0.5f};
    handle->anchorMax = {n, 0.5f};
    handle->anchoredPosition = {};
  }
}

void Dropdown::setValueWithoutNotify(int index) {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options.empty()) {
    value_ = 0;
    return;
  }
  value_ = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int index) {
  int before = value_;
  setValueWithoutNotify(index);
  if (value_ == before) return;
  auto listeners = onValueChanged;
  for (auto& l : listeners)
    if (l) l(value_);
}

void Dropdown::lateUpdate() {
  // The options can change after the index was set, so it is checked again here; one out of range
  // shows an empty caption.
  if (Label* caption = captionLabel.get())
    caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value_)] : "";
}

// Builds the list as a child of the dropdown, which is how process() tells a touch inside it from
// one outside and how routeKeys() finds it. Rows are made in option order, since routeKeys() uses
// the chosen index as a child index.
void Dropdown::open() {
  if (list_ || options.empty()) return;
  World& w = world();
  GameObject& list = w.build([&]() -> GameObject& {
    GameObject& panel = w.createObject("Dropdown List", &gameObject());
    auto& r = panel.addComponent<UIRect>();
    // Screen y grows downwards, so anchoring to the bottom edge with the pivot at the top hangs
    // the list below the control, 8 units clear.
    r.anchorMin = {0.f, 1.f};
    r.anchorMax = {1.f, 1.f};
    r.pivot = {0.5f, 0.f};
    r.anchoredPosition = {0.f, 8.f};
    float rowH = 84.f;
    // Rows are 84 apart with 8 units of margin above and below: three options need 3 * 84 + 16 =
    // 268.
    r.sizeDelta = {0.f, rowH * static_cast<float>(options.size()) + 16.f};
    auto& bg = panel.addComponent<Image>();
    bg.color = Color::rgb(250, 250, 255, 245);
    bg.cornerRadius = 18.f;
    for (std::size_t i = 0; i < options.size(); ++i) {
      GameObject& row = w.createObject("Option " + std::to_string(i), &panel);
      auto& rr = row.addComponent<UIRect>();
      rr.anchorMin = {0.f, 0.f};
      rr.anchorMax = {1.f, 0.f};
      rr.pivot = {0.5f, 0.f};
      rr.anchoredPosition = {0.f, 8.f + rowH * static_cast<float>(i)};
      rr.sizeDelta = {-16.f, rowH - 6.f};
      auto& img = row.addComponent<Image>();
      img.color = static_cast<int>(i) == value_ ? Color::rgb(255, 214, 120) : Color::rgb(235, 240, 250);
      img.cornerRadius = 14.f;
      auto& b = row.addComponent<Button>();
      int index = static_cast<int>(i);
      // A Ref, so a row pressed after its dropdown is gone does nothing. The list closes before
      // the value is set, so listeners find it closed; click() runs a copy of the handlers, which
      // keeps `self` and `index` alive while the row goes.
      Ref<Dropdown> self(this);
      b.addListener([self, index] {
        if (Dropdown* d = self.get()) {
          d->close();
          d->setValue(index);
        }
      });
      GameObject& text = w.createObject("Label", &row);
      text.addComponent<UIRect>().stretch(8.f);
      auto& l = text.addComponent<Label>();
      l.text = options[i];
      l.fontSize = 40.f;
      l.color = Color::rgb(40, 50, 80);
      l.shadow = false;
    }
    return panel;
  });
  list_ = &list;
}

void Dropdown::close() {
  if (GameObject* l = list_.get()) world().destroy(l);
  list_.reset();
}

// --- routing touches

namespace {

// A bare UIRect lets touches through; it takes a live graphic with raycastTarget set, or a live
// list, to stop one.
bool blocksRays(const GameObject& o) {
  if (const Image* img = o.getComponent<Image>(); img && img->isLive() && img->raycastTarget) return true;
  if (const Label* l = o.getComponent<Label>(); l && l->isLive() && l->raycastTarget) return true;
  // A list catches drags in the gaps between its items.
  if (const ScrollView* sv = o.getComponent<ScrollView>(); sv && sv->isLive()) return true;
  return false;
}

// Starts at `o` itself and climbs, so the innermost live list wins; null in gives null out.
ScrollView* scrollViewAt(GameObject* o) {
  for (; o; o = o->transform.parent())
    if (auto* sv = o->getComponent<ScrollView>(); sv && sv->isLive()) return sv;
  return nullptr;
}

// Parents go in before their children, which puts children on top in the backward hit test. An
// inactive object hides its whole subtree, while one without a UIRect is left out and its children
// are still visited.
void collect(GameObject& o, std::vector<GameObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.getComponent<UIRect>()) out.push_back(&o);
  for (GameObject* c : o.transform.children()) collect(*c, out);
}

}  // namespace

std::vector<GameObject*> UISystem::drawOrder(World& world) {
  std::vector<GameObject*> out;
  drawOrder(world, out);
  return out;
}

void UISystem::drawOrder(World& world, std::vector<GameObject*>& out) {
  out.clear();
  // Canvases come in creation order; a stable pass by sorting order keeps equal ones so.
  int lowest = 0, highest = 0;
  // The first live canvas sets both bounds, so the zeros they start with do not widen the range:
  // orders 5 and 9 scan from 5, not from 0.
  bool any = false;
  for (Canvas* c : world.findObjectsOfTypeView<Canvas>()) {
    if (!c->isLive()) continue;
    lowest = any ? std::min(lowest, c->sortingOrder) : c->sortingOrder;
    highest = any ? std::max(highest, c->sortingOrder) : c->sortingOrder;
    any = true;
  }
  if (!any) return;
  for (long order = lowest; order <= highest; ++order) {
    bool seen = false;
    for (Canvas* c : world.findObjectsOfTypeView<Canvas>()) {
      if (!c->isLive() || c->sortingOrder != order) continue;
      seen = true;
      for (GameObject* child : c->gameObject().transform.children()) collect(*child, out);
    }
    // Orders are usually a handful of small numbers; skip quickly over wide gaps.
    if (!seen && highest - order > 64) {
      // With canvases at 0 and 31000, order 1 finds nothing, so `next` becomes 31000 and the
      // loop's own increment lands on it from 30999.
      long next = highest;
      for (Canvas* c : world.findObjectsOfTypeView<Canvas>())
        if (c->isLive() && c->sortingOrder > order) next = std::min<long>(next, c->sortingOrder);
      order = next - 1;
    }
  }
}

GameObject* UISystem::hitTest(World& world, Vec2 p, float screenW, float screenH) {
  std::vector<GameObject*> order;
  drawOrder(world, order);
  return hitTestIn(order, p, screenW, screenH);
}

// The list must come from drawOrder(), which admits just objects with a UIRect; the rectangle is
// used here without a check.
GameObject* UISystem::hitTestIn(const std::vector<GameObject*>& order, Vec2 p, float screenW, float screenH) {
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    if (!blocksRays(*o)) continue;
    if (!o->getComponent<UIRect>()->screenRect(screenW, screenH).contains(p)) continue;
    // Scrolled out of its viewport: not there to be hit.
    if (Rect clip; ScrollView::clipRect(*o, screenW, screenH, clip) && !clip.contains(p)) continue;
    return o;
  }
  return nullptr;
}

// Each inner list holds alternatives: the first name that is a usable button is clicked and the
// rest are passed over. Names are looked up afresh for each press, so one press can open what the
// next one names. What covers the button is not considered.
void UISystem::pressNamed(World& world, const Input& input) {
  for (const std::vector<std::string>& names : input.buttonPresses()) {
    for (const std::string& name : names) {
      GameObject* o = world.find(name);
      Button* b = o ? o->getComponent<Button>() : nullptr;
      if (!b || !b->isLive() || !b->interactable) continue;
      b->click();
      break;
    }
  }
}

// The topmost live BackAction gets the key, and it is taken even if its action is empty. When no
// layer has one, the key is left in the input.
void UISystem::routeBack(Input& input) {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    BackAction* back = (*it)->getComponent<BackAction>();
    if (!back || !back->isLive()) continue;
    input.takeBack();
    auto action = back->onBack;  // the action may close the layer that holds it
    if (action) action();
    return;
  }
}

// Null clears the focus. The old flag is dropped before the new one is set, so focusing the same
// control twice leaves it focused. Lists are scrolled from the innermost outwards, because each
// outer one must work from where the inner one has put the control.
void UISystem::setFocus(Selectable* s) {
  if (Selectable* old = focus_.get()) old->focused_ = false;
  focus_ = s;
  if (!s) return;
  s->focused_ = true;
  // The focus brings what it lands on into view, through every list it sits in.
  if (const UIRect* rect = s->gameObject().getComponent<UIRect>())
    for (ScrollView* sv = scrollViewAt(s->gameObject().transform.parent()); sv;
         sv = scrollViewAt(sv->gameObject().transform.parent()))
      sv->reveal(*rect);
}

// A control can be reached if a hit test at its centre lands on it or on something inside it, so a
// popup over it rules it out. Needs order_ to be current.
bool UISystem::reachable(Selectable& s, float screenW, float screenH) const {
  if (!s.isLive() || !s.interactable) return false;
  const UIRect* rect = s.gameObject().getComponent<UIRect>();
  if (!rect) return false;
  Rect r = rect->screenRect(screenW, screenH);
  Vec2 c = r.center();
  // Written as a negated test so that NaN sizes fail as well as empty ones.
  if (!(r.w > 0.f && r.h > 0.f)) return false;
  const GameObject* target = &s.gameObject();
  // Scrolled out of view, a control is there to reach when its list is: the focus scrolls to it.
  if (Rect clip; ScrollView::clipRect(s.gameObject(), screenW, screenH, clip) && !clip.contains(c)) {
    ScrollView* sv = scrollViewAt(s.gameObject().transform.parent());
    if (!sv || !(clip.w > 0.f && clip.h > 0.f)) return false;
    // The probe moves to the list: a button centred at 600 in a view from 0 to 400 is judged by
    // whether the list can be hit at 200.
    target = &sv->gameObject();
    c = clip.center();
  }
  if (!(c.x >= 0.f && c.x <= screenW && c.y >= 0.f && c.y <= screenH)) return false;
  // The hit may be a button's label, so the search climbs from it to the target.
  for (GameObject* o = hitTestIn(order_, c, screenW, screenH); o; o = o->transform.parent())
    if (o == target) return true;
  return false;
}

void UISystem::collectFocusable(float screenW, float screenH) {
  focusable_.clear();
  for (GameObject* o : order_)
    if (auto* s = o->getComponent<Selectable>(); s && reachable(*s, screenW, screenH)) focusable_.push_back(s);
  readingOrder(focusable_, [&](const Selectable* s) { return s->gameObject().getComponent<UIRect>()->screenRect(screenW, screenH); });
}

// Sorts by top edge, cuts the result into rows, then sorts each row by left edge. With A at y 0,
// height 40, x 200 and B at y 10, height 40, x 0, B's middle is 30, within A's 40, so they share a
// row and B comes first. A control with its middle at 70 starts the next row. Rectangles are
// fetched once per control, as sorting would otherwise ask for them repeatedly.
void readingOrder(std::vector<Selectable*>& controls, const std::function<Rect(const Selectable*)>& rectOf) {
  struct Item {
    Selectable* s;
    Rect r;
  };
  std::vector<Item> items;
  items.reserve(controls.size());
  for (Selectable* s : controls) items.push_back({s, rectOf(s)});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.r.y < b.r.y; });
  // A row is what lies level with its highest control: its middle is within that one's height.
  std::vector<Item> rowed;
  rowed.reserve(items.size());
  for (std::size_t begin = 0; begin < items.size();) {
    // Refers into `items`, so it describes the row's highest control just until the sort below
    // reorders them.
    const Rect& first = items[begin].r;
    std::size_t end = begin + 1;
    while (end < items.size() && items[end].r.center().y <= first.y + first.h) ++end;
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Item& a, const Item& b) { return a.r.x < b.r.x; });
    rowed.insert(rowed.end(), items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(end));
    begin = end;
  }
  for (std::size_t i = 0; i < rowed.size(); ++i) controls[i] = rowed[i].s;
}

// The topmost marked button wins, so a popup's default comes before one behind it. It must also be
// in focusable_, so collectFocusable() has to have run for this frame.
Button* UISystem::enterDefault() const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    auto* b = (*it)->getComponent<Button>();
    if (b && b->enterDefault && std::find(focusable_.begin(), focusable_.end(), b) != focusable_.end()) return b;
  }
  return nullptr;
}

void UISystem::routeKeys(const Input& input, float screenW, float screenH) {
  Selectable* focus = focus_.get();
  // Gone, switched off or covered (a popup over it): the frame must not show through.
  if (focus && !reachable(*focus, screenW, screenH)) setFocus(focus = nullptr);
  if (input.navigation().empty() && !input.submitPressed()) return;
  collectFocusable(screenW, screenH);
  auto centre = [&](Selectable* s) { return s->gameObject().getComponent<UIRect>()->screenRect(screenW, screenH).center(); };
  for (NavMove move : input.navigation()) {
    focus = focus_.get();
    // A focus that is not in the list is treated as none, so the move starts afresh instead of
    // counting from a position that does not exist.
    if (focus && std::find(focusable_.begin(), focusable_.end(), focus) == focusable_.end()) focus = nullptr;
    if (focusable_.empty()) {
      setFocus(nullptr);
      break;
    }
    auto* slider = dynamic_cast<Slider*>(focus);
    if (slider && (move == NavMove::Left || move == NavMove::Right)) {
      float step = (slider->maxValue - slider->minValue) / 10.f;
      // Whole-number sliders move by at least 1, or a short range would stick: 0 to 3 gives 0.3,
      // which rounds to 0 and is raised to 1. The sign is put back for ranges that run backwards,
      // so Right still heads for maxValue.
      if (slider->wholeNumbers) step = std::copysign(std::max(1.f, std::abs(std::round(step))), step);
      const float before = slider->value();
      slider->setValue(slider->value() + (move == NavMove::Right ? step : -step));
      if (slider->value() != before) used(*slider);
      continue;
    }
    if (!focus) {
      Selectable* first = enterDefault();
      // The first key press picks a starting point instead of moving: the default button, or else
      // the last control for Previous and the first for other moves.
      setFocus(first ? first : move == NavMove::Previous ? focusable_.back() : focusable_.front());
      continue;
    }
    auto at = std::find(focusable_.begin(), focusable_.end(), focus) - focusable_.begin();
    auto n = static_cast<std::ptrdiff_t>(focusable_.size());
    if (move == NavMove::Next || move == NavMove::Previous) {
      // Stepping back adds n - 1 so the dividend stays positive: with four controls, from 0 it
      // gives 3 % 4 = 3. Next from 3 wraps to 0.
      setFocus(focusable_[static_cast<std::size_t>((at + (move == NavMove::Next ? 1 : n - 1)) % n)]);
      continue;
    }
    // The nearest control that way, favouring ones in line with the focus.
    Vec2 from = centre(focus);
    Vec2 way = move == NavMove::Up ? Vec2{0.f, -1.f} : move == NavMove::Down ? Vec2{0.f, 1.f} : move == NavMove::Left ? Vec2{-1.f, 0.f} : Vec2{1.f, 0.f};
    Selectable* best = nullptr;
    float bestScore = 0.f;
    for (Selectable* s : focusable_) {
      if (s == focus) continue;
      Vec2 d = centre(s) - from;
      float along = d.x * way.x + d.y * way.y, across = std::abs(d.x * way.y - d.y * way.x);
      // Leaves out controls behind the focus or level with it; if none remain, the focus stays
      // where it is.
      if (along <= 0.5f) continue;
      // Distance aside costs double: a control 100 straight ahead scores 100 and beats one 60
      // ahead and 30 aside, at 120.
      float score = along + 2.f * across;
      if (!best || score < bestScore) {
        best = s;
        bestScore = score;
      }
    }
    if (best) setFocus(best);
  }
  // Read again because the moves above may have changed it, so Enter in the same frame acts on the
  // newly focused control.
  focus = focus_.get();
  if (input.submitPressed() && !focus) {
    if (Button* b = enterDefault()) b->click();
    return;
  }
  if (!input.submitPressed() || !focus || !reachable(*focus, screenW, screenH)) return;
  if (auto* button = dynamic_cast<Button*>(focus)) {
    // An option of an open list hands the focus back to its dropdown as the list closes.
    GameObject* up = focus->gameObject().transform.parent();
    // Found before the click, because choosing an option closes the list that holds this button.
    Dropdown* owner = up ? up->getComponentInParent<Dropdown>() : nullptr;
    button->click();
    if (owner && owner->isLive()) setFocus(owner);
  } else if (auto* dropdown = dynamic_cast<Dropdown*>(focus)) {
    used(*dropdown);
    if (dropdown->isOpen()) {
      dropdown->close();
    } else {
      dropdown->open();
      // On into the list, at the option now chosen.
      for (GameObject* child : dropdown->gameObject().transform.children()) {
        // The new rows are not in order_ yet. The focus set here makes process() rebuild it next
        // frame, before routeKeys() tests whether the row can be reached.
        if (child->name() != "Dropdown List") continue;
        if (GameObject* row = child->transform.child(static_cast<std::size_t>(dropdown->value())))
          if (auto* b = row->getComponent<Button>()) setFocus(b);
      }
    }
  }
}

// Decides whether a finger is tapping or scrolling. process() calls it after capturing the control
// under a new touch, since the choice below depends on what was captured.
void UISystem::routeScroll(const Touch& t, GameObject* hit) {
  if (t.phase == TouchPhase::Began) {
    ScrollView* sv = scrollViewAt(hit);
    auto held = captured_.find(t.fingerId);
    Selectable* target = held == captured_.end() ? nullptr : held->second.get();
    // Sliders and dropdowns keep the finger to themselves.
    if (sv && (!target || dynamic_cast<Button*>(target))) scrollPresses_[t.fingerId] = {sv, t.position, false};
    return;
  }
  auto it = scrollPresses_.find(t.fingerId);
  if (it == scrollPresses_.end()) return;
  ScrollView* sv = it->second.view.get();
  bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  // The list may close or be switched off while the finger is down; the press is then forgotten.
  if (!sv || !sv->isLive()) {
    scrollPresses_.erase(it);
    return;
  }
  Press& press = it->second;
  if (press.scrolling) {
    sv->dragBy(t.deltaPosition);
  } else {
    Vec2 moved = t.position - press.start;
    // The threshold is in canvas units: 20 at a pixel scale of 0.5 is 10 pixels. Squares are
    // compared to avoid a square root.
    float limit = sv->dragThreshold * sv->pixelScale();
    if (moved.x * moved.x + moved.y * moved.y > limit * limit) {
      // A drag now, not a tap: the button under the finger lets go without a click.
      press.scrolling = true;
      if (auto held = captured_.find(t.fingerId); held != captured_.end()) {
        if (Selectable* s = held->second.get()) s->pressed_ = false;
        captured_.erase(held);
      }
      sv->beginDrag();
      // The first step applies the whole distance since the press, so the content catches up with
      // the finger; later frames add just their own delta.
      sv->dragBy(moved);
    }
  }
  if (ends) {
    if (press.scrolling) sv->endDrag();
    scrollPresses_.erase(it);
  }
}

void UISystem::process(World& world, Input& input, float screenW, float screenH) {
  // Lists measure themselves against the screen size kept here, so it must be set before anything
  // scrolls or reveals.
  for (ScrollView* sv : world.findObjectsOfTypeView<ScrollView>()) sv->setScreen(screenW, screenH);
  pressNamed(world, input);
  if (input.backPressed()) {
    // Rebuilt after the named presses, whose clicks may have opened or closed layers.
    drawOrder(world, order_);
    routeBack(input);
  }
  if (focus_ || !input.navigation().empty() || input.submitPressed()) {
    drawOrder(world, order_);
    routeKeys(input, screenW, screenH);
  }
  if (input.touches().empty() && input.wheelTurns().empty()) return;
  drawOrder(world, order_);
  for (const WheelTurn& turn : input.wheelTurns())
    if (ScrollView* sv = scrollViewAt(hitTestIn(order_, turn.position, screenW, screenH))) sv->scrollWheel(turn.notches);
  for (const Touch& t : input.touches()) {
    // Touches with this id skip hit testing and capture, and are reported as not over the UI.
    if (t.fingerId == Input::kHeldKeyFinger) {
      input.setPointerOverUI(t.fingerId, false);
      continue;
    }
    if (t.phase == TouchPhase::Began) setFocus(nullptr);  // pointing again: the key focus goes
    // Where the finger is now decides, in every phase: a touch lifted over a control is over the UI.
    GameObject* hit = hitTestIn(order_, t.position, screenW, screenH);
    input.setPointerOverUI(t.fingerId, hit != nullptr);
    if (t.phase == TouchPhase::Began) {
      // An open dropdown list closes when a touch lands anywhere else.
      for (Dropdown* d : world.findObjectsOfTypeView<Dropdown>()) {
        if (!d->isOpen()) continue;
        bool inside = false;
        for (GameObject* o = hit; o; o = o->transform.parent())
          if (o == &d->gameObject()) inside = true;
        if (!inside) d->close();
      }
      Selectable* target = nullptr;
      // Climbs from what was hit to the nearest usable control, so a touch on a button's label
      // presses the button.
      for (GameObject* o = hit; o && !target; o = o->transform.parent())
        if (auto* s = o->getComponent<Selectable>(); s && s->isLive() && s->interactable) target = s;
      if (target) {
        // From here the finger belongs to this control until it lifts, wherever it goes, unless a
        // scroll takes it over. That is what lets a slider follow a finger past its ends.
        captured_[t.fingerId] = target;
        target->pressed_ = true;
      }
    }
    // Must run before the lookup below: when a drag begins it removes the captured button, and the
    // lookup then finds nothing to click.
    routeScroll(t, hit);
    auto it = captured_.find(t.fingerId);
    if (it == captured_.end()) continue;
    Selectable* s = it->second.get();
    if (!s || !s->isLive()) {
      captured_.erase(it);
      continue;
    }
    UIRect* rect = s->gameObject().getComponent<UIRect>();
    Rect r = rect ? rect->screenRect(screenW, screenH) : Rect{};
    bool over = r.contains(t.position);
    if (auto* slider = dynamic_cast<Slider*>(s)) {
      if (r.w > 0.f && t.phase != TouchPhase::Canceled) {
        // For a slider from 0 to 10 drawn at x 100 and 200 wide, a finger at 150 gives 0.25 and so
        // 2.5. A cancelled touch leaves the value where it was.
        float n = std::clamp((t.position.x - r.x) / r.w, 0.f, 1.f);
        slider->setValue(slider->minValue + n * (slider->maxValue - slider->minValue));
      }
    } else {
      // Pressed just while the finger is over the control; sliding off and lifting clicks nothing,
      // and sliding back presses it again.
      s->pressed_ = over;
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      s->pressed_ = false;
      // The capture is dropped before a click can run its handlers. A cancelled touch gets this
      // far and no further.
      captured_.erase(it);
      if (t.phase == TouchPhase::Ended) {
        auto* button = over ? dynamic_cast<Button*>(s) : nullptr;
        auto* dropdown = over ? dynamic_cast<Dropdown*>(s) : nullptr;
        if (auto* slider = dynamic_cast<Slider*>(s)) {
          used(*slider);  // wherever the finger ends: it moved the slider all the way
        } else if (button) {
          button->click();
        } else if (dropdown) {
          used(*dropdown);
          // A tap on an open dropdown's own face closes it here: the outside-touch pass above left
          // it open because the hit lay within it.
          dropdown->isOpen() ? dropdown->close() : dropdown->open();
        }
      }
    }
  }
}

}  // namespace engine
