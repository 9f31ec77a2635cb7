/*
 * Assembles UI controls from world objects: the builders create named objects, attach rectangles
 * and graphics, and return the part that callers go on to adjust. Larger controls are layered on
 * the simple ones, so plainButton restyles a button, while the slider and the dropdown are made of
 * images and labels in a row. Sizes set here are starting values that callers can change through
 * rectOf. Decorative images have raycastTarget off, so touches reach the control beneath them.
 */
#include "content/ui/ui_kit.h"

#include <algorithm>

#include "content/ui/fit_number.h"

namespace content::ui {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Adds a rectangle when the object has none, so it works on a bare object from createObject and
// can be called again without adding a second one.
engine::UIRect& rectOf(GameObject& o) {
  auto* r = o.getComponent<engine::UIRect>();
  return r ? *r : o.addComponent<engine::UIRect>();
}

// Created without a parent, so it is a root for the controls placed under it.
GameObject& canvas(engine::World& w, const std::string& name, int sortingOrder) {
  GameObject& o = w.createObject(name);
  o.addComponent<engine::Canvas>().sortingOrder = sortingOrder;
  return o;
}

GameObject& group(engine::World& w, GameObject& parent, const std::string& name) {
  GameObject& o = w.createObject(name, &parent);
  o.addComponent<engine::UIRect>().stretch();
  return o;
}

GameObject& image(engine::World& w, GameObject& parent, const std::string& name, const std::string& sprite, Color color) {
  GameObject& o = w.createObject(name, &parent);
  o.addComponent<engine::UIRect>();
  auto& img = o.addComponent<engine::Image>();
  img.sprite = sprite;
  img.color = color;
  return o;
}

GameObject& textPlate(engine::World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                      Vec2 size) {
  GameObject& o = image(w, parent, name, "", palette::plate);
  auto* img = o.getComponent<engine::Image>();
  img->raycastTarget = false;
  // Half the height gives fully round ends, capped at 38: a plate 60 high gets 30, one 100 high
  // gets 38 rather than 50.
  img->cornerRadius = std::min(size.y / 2.f, 38.f);
  rectOf(o).place(anchor, position, size);
  return o;
}

// Measures again on every update, so the plate follows a text that grows or shrinks. The width is
// estimated from the characters, not asked of the font.
void PlateFit::update() {
  // Starting from zero, a plate with no live lines shrinks to just `pad`.
  float right = 0.f;
  for (const auto& ref : lines) {
    const engine::Label* l = ref.get();
    if (!l) continue;
    const engine::UIRect& r = rectOf(l->gameObject());
    // The bold face's advance: figures 0.7 of the size, letters up to about 1.05.
    float width = 0.f;
    for (char c : l->text) width += (c >= '0' && c <= '9' ? 0.7f : 1.05f) * l->fontSize;
    // A line starts at its centre minus half its rectangle, measured from the plate's left edge.
    // "12 m" at size 40 is (2 x 0.7 + 2 x 1.05) x 40 = 140 wide; in a rectangle 300 wide centred
    // at 200 it starts at 50 and ends at 190.
    right = std::max(right, r.anchoredPosition.x - r.sizeDelta.x / 2.f + width);
  }
  engine::UIRect& plate = rectOf(gameObject());
  // With the furthest end at 190 and a pad of 24 the plate is 214 wide. A `left` of 20 then puts
  // its centre at 127, so it grows to the right only.
  plate.sizeDelta.x = right + pad;
  plate.anchoredPosition.x = left + plate.sizeDelta.x / 2.f;
}

GameObject& picture(engine::World& w, GameObject& parent, const std::string& name, const std::string& sprite) {
  GameObject& o = image(w, parent, name, sprite);
  auto* img = o.getComponent<engine::Image>();
  img->preserveAspect = true;
  img->raycastTarget = false;
  return o;
}

engine::Label& balancePill(engine::World& w, GameObject& parent, const std::string& name, const std::string& icon) {
  GameObject& pill = image(w, parent, name, "ui/button.svg");
  pill.getComponent<engine::Image>()->raycastTarget = false;
  rectOf(pill).sizeDelta = {300.f, 84.f};
  rectOf(picture(w, pill, "Icon", icon)).place({0.f, 0.5f}, {48.f, 0.f}, {64.f, 64.f});
  auto& amount = label(w, pill, "Amount", "0", 46.f, palette::ink);
  amount.shadow = false;
  amount.horizontal = engine::Label::Align::End;
  // Stretched over the 300 wide pill less 130, then moved 40 right, the amount spans 105 to 275,
  // clear of the icon that ends at 80.
  rectOf(amount.gameObject()).stretch().sizeDelta = {-130.f, 0.f};
  rectOf(amount.gameObject()).anchoredPosition = {40.f, -3.f};
  return fitNumber(amount);
}

engine::Label& label(engine::World& w, GameObject& parent, const std::string& name, const std::string& text,
                     float fontSize, Color color) {
  GameObject& o = w.createObject(name, &parent);
  o.addComponent<engine::UIRect>().stretch();
  auto& l = o.addComponent<engine::Label>();
  l.text = text;
  l.fontSize = fontSize;
  l.color = color;
  l.bold = true;
  return l;
}

engine::Button& button(engine::World& w, GameObject& parent, const std::string& name, const std::string& caption,
                       const std::string& sprite, std::function<void()> onClick) {
  GameObject& o = image(w, parent, name, sprite);
  rectOf(o).sizeDelta = {440.f, 150.f};
  auto& b = o.addComponent<engine::Button>();
  // An empty callback is not added, so a button can be made without an action and given a listener
  // later.
  if (onClick) b.addListener(std::move(onClick));
  // plainButton finds the caption as the first child, so nothing may be created under the button
  // before it.
  auto& text = label(w, o, "Caption", caption, 64.f, Color::white());
  rectOf(text.gameObject()).anchoredPosition = {0.f, -6.f};
  return b;
}

engine::Button& iconButton(engine::World& w, GameObject& parent, const std::string& name, const std::string& icon,
                           std::function<void()> onClick) {
  // The icons are whole round buttons already.
  GameObject& o = image(w, parent, name, icon);
  o.getComponent<engine::Image>()->preserveAspect = true;
  rectOf(o).sizeDelta = {130.f, 130.f};
  auto& b = o.addComponent<engine::Button>();
  if (onClick) b.addListener(std::move(onClick));
  return b;
}

engine::Slider& slider(engine::World& w, GameObject& parent, const std::string& name, const std::string& caption,
                       const std::string& icon) {
  // The row holds the icon and the caption; the returned slider is the track inside it, so moving
  // the whole control means moving the slider's parent.
  GameObject& row = w.createObject(name + " Row", &parent);
  rectOf(row).sizeDelta = {900.f, 110.f};

  GameObject& glyph = image(w, row, "Icon", icon);
  glyph.getComponent<engine::Image>()->preserveAspect = true;
  glyph.getComponent<engine::Image>()->raycastTarget = false;
  rectOf(glyph).place({0.f, 0.5f}, {45.f, 0.f}, {90.f, 90.f});

  auto& text = label(w, row, "Caption", caption, 46.f, palette::ink);
  text.horizontal = engine::Label::Align::Start;
  text.shadow = false;
  rectOf(text.gameObject()).place({0.f, 0.5f}, {230.f, 0.f}, {240.f, 100.f});

  GameObject& o = image(w, row, name, "ui/slider_track.svg");
  auto& r = rectOf(o);
  // Anchored to both sides with its pivot on the left, the track starts at 360, just past the
  // caption's end at 350, and is 900 - 380 = 520 wide, which leaves 20 free on the right. A wider
  // row lengthens only the track.
  r.anchorMin = {0.f, 0.5f};
  r.anchorMax = {1.f, 0.5f};
  r.pivot = {0.f, 0.5f};
  r.anchoredPosition = {360.f, 0.f};
  r.sizeDelta = {-380.f, 44.f};
  auto& s = o.addComponent<engine::Slider>();
  s.normalTint = Color::white();

  GameObject& fill = image(w, o, "Fill", "", palette::gold);
  // Half the track's height of 44, so the fill has round ends like a pill.
  fill.getComponent<engine::Image>()->cornerRadius = 22.f;
  fill.getComponent<engine::Image>()->raycastTarget = false;
  GameObject& knob = image(w, o, "Knob", "ui/slider_knob.svg");
  // Like the fill, the knob lets touches through to the track, which is the object with the
  // Slider.
  knob.getComponent<engine::Image>()->raycastTarget = false;
  rectOf(knob).sizeDelta = {84.f, 84.f};
  s.fillRect = &rectOf(fill);
  s.handleRect = &rectOf(knob);
  return s;
}

engine::Label& banner(engine::World& w, GameObject& card, const std::string& text, float width) {
  GameObject& ribbon = image(w, card, "Banner", "ui/title_banner.svg");
  ribbon.getComponent<engine::Image>()->raycastTarget = false;
  // The height follows the width at 170 to 640, so the ribbon keeps its proportions: a width of
  // 820 gives about 218.
  rectOf(ribbon).place({0.5f, 0.f}, {0.f, -10.f}, {width, width * 170.f / 640.f});
  auto& title = label(w, ribbon, "Title", text, 84.f);
  rectOf(title.gameObject()).anchoredPosition = {0.f, -14.f};
  return title;
}

engine::Button& plainButton(engine::World& w, GameObject& parent, const std::string& name, const std::string& caption,
                            std::function<void()> onClick) {
  auto& b = button(w, parent, name, caption, "ui/button.svg", std::move(onClick));
  // Restyles the caption `button` has just made; if the first child had no label, the button would
  // keep its white text.
  if (auto* text = b.gameObject().transform.child(0)->getComponent<engine::Label>()) {
    text->color = palette::ink;
    text->shadow = false;
  }
  return b;
}

engine::Dropdown& dropdown(engine::World& w, GameObject& parent, const std::string& name, const std::string& caption,
                           std::vector<std::string> options) {
  GameObject& row = w.createObject(name + " Row", &parent);
  rectOf(row).sizeDelta = {760.f, 110.f};

  auto& text = label(w, row, "Caption", caption, 46.f, palette::ink);
  text.horizontal = engine::Label::Align::Start;
  text.shadow = false;
  rectOf(text.gameObject()).place({0.f, 0.5f}, {170.f, 0.f}, {340.f, 100.f});

  GameObject& box = image(w, row, name, "ui/button.svg");
  engine::UIRect& r = rectOf(box);
  // Anchored like the slider's track: it starts at 360 and is 760 - 360 = 400 wide, reaching the
  // row's right edge.
  r.anchorMin = {0.f, 0.5f};
  r.anchorMax = {1.f, 0.5f};
  r.pivot = {0.f, 0.5f};
  r.anchoredPosition = {360.f, 0.f};
  r.sizeDelta = {-360.f, 100.f};
  auto& d = box.addComponent<engine::Dropdown>();
  d.options = std::move(options);
  // Reads d.options because `options` has been moved from. The first entry shows at the start; the
  // empty check is needed since front() on an empty vector is undefined.
  auto& shown = label(w, box, "Label", d.options.empty() ? "" : d.options.front(), 44.f, palette::ink);
  shown.shadow = false;
  rectOf(shown.gameObject()).anchoredPosition = {-24.f, -4.f};
  d.captionLabel = &shown;
  auto& chevron = label(w, box, "Arrow", "\u25BE", 48.f, palette::ink);
  chevron.shadow = false;
  rectOf(chevron.gameObject()).place({1.f, 0.5f}, {-50.f, -4.f}, {60.f, 80.f});
  return d;
}

}  // namespace content::ui
