// The UI in its drawing order: each element's image and label, the scroll views' clips, the
// focus frame over everything, and the search for a cover that hides what lies under it.

#include "platform/desktop/ui_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/text.h"
#include "platform/desktop/picture_cache.h"
#include "platform/desktop/render_kit.h"
#include "platform/desktop/render_limits.h"
#include "platform/desktop/render_pen.h"
#include "platform/desktop/render_targets.h"
#include "platform/desktop/text_cache.h"
#include "platform/render/material.h"

namespace engine::drawing {

// The search runs from the topmost element down, so the first match is the last cover in `order`.
// The loop test decrements before the body, which lets the unsigned index reach 0 and stop.
std::optional<std::size_t> UiPainter::cover(const std::vector<GameObject*>& order, float w, float h) {
  for (std::size_t i = order.size(); i-- > 0;) {
    const UIRect* rect = order[i]->getComponent<UIRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (rect && coversScreen(*order[i], rect->screenRect(w, h), w, h, canvas ? canvas->scaleFactor(w, h) : 1.f)) return i;
  }
  return std::nullopt;
}

// Elements go from bottom to top, each setting the pen's hidden state and the clip for itself.
// With `cover` 3, elements 0 to 2 make the same layout calls under a hidden pen and element 3 is
// the first one seen; 0 hides nothing.
void UiPainter::draw(const std::vector<GameObject*>& order, float w, float h, std::size_t cover) {
  std::optional<std::pair<Rect, float>> focus;
  for (std::size_t i = 0; i < order.size(); ++i) {
    GameObject* o = order[i];
    pen_.setHidden(i < cover);
    const UIRect* rect = o->getComponent<UIRect>();
    if (!rect) continue;
    Rect sr = rect->screenRect(w, h);
    // Written as a negated test so that a NaN size is dropped along with zero and negative ones.
    if (!(sr.w > 0.f && sr.h > 0.f) || !finite(sr.x) || !finite(sr.y) || !finite(sr.w) || !finite(sr.h)) continue;
    if (sr.x > w || sr.y > h || sr.x + sr.w < 0.f || sr.y + sr.h < 0.f) continue;
    // Inside a scrolling list only what shows through its viewport is drawn.
    Rect clip;
    bool clipped = ScrollView::clipRect(*o, w, h, clip);
    // Touching edges share no pixel with the viewport, hence >= and <=, where the screen test
    // above lets a touching element through.
    if (clipped && (sr.x >= clip.x + clip.w || sr.y >= clip.y + clip.h || sr.x + sr.w <= clip.x || sr.y + sr.h <= clip.y)) continue;
    setClip(clipped ? &clip : nullptr);
    const Canvas* canvas = rect->canvas();
    float scale = canvas ? canvas->scaleFactor(w, h) : 1.f;
    if (const Image* img = o->getComponent<Image>(); img && img->isLive()) drawImage(*img, *o, sr, scale);
    if (const Label* l = o->getComponent<Label>(); l && l->isLive()) drawLabel(*l, sr, scale * rect->accumulatedScale().y);
    // The frame waits until the loop is over so that later elements cannot paint over it. If
    // several controls are focused the last one wins, and one under the cover gets none.
    if (const Selectable* s = o->getComponent<Selectable>(); s && s->focused() && s->isLive() && !pen_.hidden()) focus = {sr, scale};
  }
  // Both are put back before the frame is drawn: otherwise a focused row in a scroll view could
  // have its frame cut at the viewport.
  pen_.setHidden(false);
  setClip(nullptr);
  if (focus) drawFocus(focus->first, focus->second);
}

/// Whether `o` draws an opaque picture over all of the screen (`sr` its rectangle).
bool UiPainter::coversScreen(const GameObject& o, const Rect& sr, float w, float h, float scale) {
  const Image* img = o.getComponent<Image>();
  if (!img || !img->isLive() || sr.x > 0.f || sr.y > 0.f || sr.x + sr.w < w || sr.y + sr.h < h) return false;
  // The same tint as in drawImage counts here, so a button with a see-through disabled tint is no
  // cover while disabled.
  if (img->fillAmount < 1.f || (img->color * selectableTint(o)).a < 1.f) return false;
  Rect clip;
  if (ScrollView::clipRect(o, w, h, clip)) return false;
  if (const Material* m = img->material.get()) {
    if (m->color().a < 1.f) return false;
    switch (m->shader()) {
      case Shader::Blur: {
        // A render texture is cleared opaque before its camera draws; not drawn yet, it shows nothing.
        std::shared_ptr<RenderTexture> rt = m->getTexture("_RenTex");
        return rt && targets_.hasPicture(rt);
      }
      case Shader::SkyGradient: return m->getColor("Color_Top").a >= 1.f && m->getColor("Color_Bot").a >= 1.f;
      default: break;
    }
  }
  // fillRoundedRect squares off a radius under 0.75 pixel, so such an image fills its corners; a
  // larger radius leaves them open. A cornerRadius of 1 at scale 0.5 still covers.
  if (img->sprite.empty()) return img->cornerRadius * scale < 0.75f;
  if (img->preserveAspect) return false;
  return pictures_.hidesBehind(img->sprite);
}

void UiPainter::fillRoundedRect(Rect rect, float radius, Color c) {
  SDL_SetRenderDrawBlendMode(pen_.renderer(), SDL_BLENDMODE_BLEND);
  // At most half the shorter side: a 100 × 20 bar asked for radius 30 gets 10 and becomes a pill.
  radius = std::min({radius, rect.w / 2.f, rect.h / 2.f});
  if (!(radius >= 0.75f)) {
    SDL_SetRenderDrawColor(pen_.renderer(), to8(c.r), to8(c.g), to8(c.b), to8(c.a));
    SDL_FRect f{rect.x, rect.y, rect.w, rect.h};
    pen_.fillRect(&f);
    return;
  }
  // A fan for the body and a one-pixel ring fading out around it, so the curves look smooth.
  const int segments = std::clamp(static_cast<int>(radius / 3.f), 3, 12);
  // Clockwise from the top left, to match the angles below: with y pointing down, 180° to 270°
  // sweeps the top left corner from its left side to its top.
  const std::array<Vec2, 4> centres{Vec2{rect.x + radius, rect.y + radius}, Vec2{rect.x + rect.w - radius, rect.y + radius},
                                    Vec2{rect.x + rect.w - radius, rect.y + rect.h - radius}, Vec2{rect.x + radius, rect.y + rect.h - radius}};
  SDL_Color solid{to8(c.r), to8(c.g), to8(c.b), to8(c.a)}, faded{solid.r, solid.g, solid.b, 0};
  scratch_.clear();
  scratchIndices_.clear();
  scratch_.push_back({{rect.x + rect.w / 2.f, rect.y + rect.h / 2.f}, solid, {0, 0}});
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= segments; ++i) {
      float a = (180.f + 90.f * static_cast<float>(corner) + 90.f * static_cast<float>(i) / static_cast<float>(segments)) * kPi / 180.f;
      Vec2 n{std::cos(a), std::sin(a)};
      Vec2 edge = centres[static_cast<std::size_t>(corner)] + n * radius;
      Vec2 in = edge - n * 0.5f, out = edge + n * 0.5f;
      scratch_.push_back({{in.x, in.y}, solid, {0, 0}});
      scratch_.push_back({{out.x, out.y}, faded, {0, 0}});
    }
  // One inner and outer pair per arc point. A radius of 20 gives 6 segments, so 28 pairs and, with
  // the centre, 57 vertices.
  const int ring = 4 * (segments + 1);
  for (int i = 0; i < ring; ++i) {
    int j = (i + 1) % ring;
    // Vertex 0 is the centre, so pair i sits at 1 + 2i and 2 + 2i. Each step adds one fan triangle
    // and two for the fading strip; the jump from one corner's last pair to the next corner's
    // first makes the straight side.
    int in0 = 1 + 2 * i, out0 = in0 + 1, in1 = 1 + 2 * j, out1 = in1 + 1;
    scratchIndices_.insert(scratchIndices_.end(), {0, in0, in1, in0, out0, out1, in0, out1, in1});
  }
  pen_.geometry(nullptr, scratch_.data(), static_cast<int>(scratch_.size()), scratchIndices_.data(),
                     static_cast<int>(scratchIndices_.size()));
}

Color UiPainter::selectableTint(const GameObject& o) {
  const Selectable* s = o.getComponent<Selectable>();
  if (!s || !s->isLive()) return Color::white();
  // Sliders and dropdowns have no tints of their own; they look as a default button does.
  static const Button defaults;
  const Button* b = dynamic_cast<const Button*>(s);
  if (!b) b = &defaults;
  // Tested before the pressed state, so a disabled control keeps its disabled tint even while
  // pressed.
  if (!s->interactable) return b->disabledTint;
  return s->pressed() ? b->pressedTint : b->normalTint;
}

void UiPainter::drawImage(const Image& img, const GameObject& o, Rect rect, float scale) {
  Color c = img.color * selectableTint(o);
  float fill = clamp01(img.fillAmount);
  if (c.a <= 0.f || fill <= 0.f) return;
  if (img.material) {
    // The material fills the whole rectangle; fillAmount and corners are for plain images.
    const Material& m = *img.material;
    SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
    if (m.shader() == Shader::Blur) {
      pen_.drawBlurred(targets_.blurredOf(m, nullptr), dst, 0.f, c * m.color());
      return;
    }
    if (m.shader() == Shader::SkyGradient) {
      std::array<Vec2, 4> box{Vec2{rect.x, rect.y}, Vec2{rect.x + rect.w, rect.y}, Vec2{rect.x + rect.w, rect.y + rect.h},
                              Vec2{rect.x, rect.y + rect.h}};
      pen_.drawRamp(box, m.getColor("Color_Top") * c, m.getColor("Color_Bot") * c, nullptr, false, false);
      return;
    }
    c = c * m.color();
    if (c.a <= 0.f) return;
  }
  if (img.sprite.empty()) {
    // Narrowed before rounding, so a partly filled bar has a rounded right end too: 200 wide at
    // fill 0.25 becomes a rounded 50.
    rect.w *= fill;
    fillRoundedRect(rect, img.cornerRadius * scale, c);
    return;
  }
  Picture* p = pictures_.picture(img.sprite, rect.w, rect.h, !img.preserveAspect);
  if (!p) return;
  Rect dst = rect;
  if (img.preserveAspect) {
    float aspect = static_cast<float>(p->w) / static_cast<float>(p->h);
    // A square picture in a 200 × 100 rect has aspect 1 against 2, so it is drawn 100 wide and
    // moved 50 to the right.
    if (rect.w / rect.h > aspect) dst.w = rect.h * aspect;
    else dst.h = rect.w / aspect;
    dst.x += (rect.w - dst.w) / 2.f;
    dst.y += (rect.h - dst.h) / 2.f;
  }
  setMods(p->texture, c, SDL_BLENDMODE_BLEND);
  pen_.drawPicture(*p, {dst.x, dst.y, dst.w, dst.h}, 0.f, SDL_FLIP_NONE, fill);
}

// `room` is negative when the content is larger than the rect; Center then lets it overhang
// equally on both sides, -10 giving -5.
float UiPainter::alignOffset(Label::Align a, float room) {
  switch (a) {
    case Label::Align::Start: return 0.f;
    case Label::Align::Center: return room / 2.f;
    case Label::Align::End: return room;
  }
  return 0.f;
}

// Cuts the text after `maxLines` lines, judging wrapped paragraphs by their one-line width;
// the texture is cropped too, should word wrapping need more.
std::string UiPainter::fitLines(TTF_Font* f, std::string text, int wrap, long maxLines) {
  long lines = 0;
  // The <= counts the empty paragraph after a closing newline as a line, and the step to end + 1
  // ends the loop once the last paragraph is done.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int w = 0, h = 0;
    long here = 1;
    if (wrap > 0 && end > start && TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0)
      here = std::max(1L, (static_cast<long>(w) + wrap - 1) / wrap);
    // A paragraph 900 wide at wrap 300 counts as 3 lines; with one line used of 3 allowed, the
    // first two thirds of its bytes stay.
    if (lines + here > maxLines) {
      // Keep the share of this paragraph that fits, cut on a character boundary.
      std::size_t cut = start + static_cast<std::size_t>(static_cast<double>(end - start) *
                                                         static_cast<double>(maxLines - lines) /
                                                         static_cast<double>(here));
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
      text.resize(cut);
      text += "\u2026";
      return text;
    }
    lines += here;
    start = end + 1;
  }
  return text;
}

void UiPainter::drawLabel(const Label& l, Rect rect, float scale) {
  if (l.text.empty() || l.color.a <= 0.f || !(rect.w >= 1.f)) return;
  float ptf = l.fontSize * scale;
  if (!finite(ptf)) return;
  int pt = std::clamp(static_cast<int>(std::lround(ptf)), 1, 512);
  // Measuring and drawing cost grows with the text: a title from a file may be megabytes.
  std::string shown = clipUtf8(l.text, kMaxTextChars);
  // Wrap -1 asks for a single line; its width decides whether the text must be laid out again.
  TextCache::Text* line = texts_.text(shown, pt, l.bold, -1, 0);
  if (!line) return;
  TextCache::Text* t = line;
  int wrap = -1, align = 0, skip = 1;
  bool multiline = shown.find('\n') != std::string::npos;
  if (multiline || static_cast<float>(line->w) > rect.w + 0.5f) {
    // Text that is too wide wraps at the rect's width; text that merely has newlines gets 0, at
    // which SDL_ttf breaks at newlines alone.
    wrap = static_cast<float>(line->w) > rect.w + 0.5f
               ? std::clamp(static_cast<int>(std::min(rect.w, static_cast<float>(kMaxTextSide))), 1,
                            kMaxTextSide)
               : 0;
    align = l.horizontal == Label::Align::Start ? TTF_WRAPPED_ALIGN_LEFT
            : l.horizontal == Label::Align::End ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_CENTER;
    if (TTF_Font* f = texts_.font(l.bold, pt)) {
      skip = std::max(1, TTF_FontLineSkip(f));
      // The lines the rect holds (a bounded texture holds fewer at most), with an ellipsis.
      const long inRect = static_cast<long>(std::min(rect.h, static_cast<float>(kMaxTextSide)) / static_cast<float>(skip));
      shown = fitLines(f, std::move(shown), wrap, std::max(1L, inRect));
    }
    t = texts_.text(shown, pt, l.bold, wrap, align);
    if (!t) return;
  }
  // These must be the arguments `t` was looked up with, including the text as fitLines cut it.
  if (!texts_.render(*t, shown, pt, l.bold, wrap, align)) return;
  // Wrapped text never spills out of its rect: whole lines from the top, or a slice of one
  // when not even one fits.
  SDL_Rect src{0, 0, t->w, t->h};
  if (wrap >= 0) {
    src.w = std::min(src.w, static_cast<int>(rect.w));
    if (static_cast<float>(src.h) > rect.h) {
      const int lines = static_cast<int>(rect.h) / skip;
      // With a line skip of 22, a 50 high rect shows 2 lines, 44 pixels, and a 15 high one shows a
      // 15 pixel slice of the first.
      src.h = lines > 0 ? lines * skip : static_cast<int>(rect.h);
    }
    if (src.w <= 0 || src.h <= 0) return;
  }
  float x = std::round(rect.x + alignOffset(l.horizontal, rect.w - static_cast<float>(src.w)));
  float y = std::round(rect.y + alignOffset(l.vertical, rect.h - static_cast<float>(src.h)));
  if (l.shadow) {
    // A dark copy beneath, spread over a few offsets so its edge is soft.
    float off = std::max(1.f, 0.03f * static_cast<float>(pt));
    float spread = std::max(0.5f, off * 0.5f);
    // The five copies overlap in the middle: for an opaque label, 0.22 each builds up to 1 -
    // 0.78^5, about 0.71 of black, thinning out towards the edge.
    setMods(t->texture, Color{0.f, 0.f, 0.f, 0.22f * l.color.a}, SDL_BLENDMODE_BLEND);
    for (Vec2 d : {Vec2{0, 0}, Vec2{-spread, 0}, Vec2{spread, 0}, Vec2{0, -spread}, Vec2{0, spread}}) {
      SDL_FRect dst{x + off + d.x, y + off + d.y, static_cast<float>(src.w), static_cast<float>(src.h)};
      pen_.copy(t->texture, &src, &dst);
    }
  }
  // The colour mod stays on the texture, so the shadow's black has to be replaced here.
  setMods(t->texture, l.color, SDL_BLENDMODE_BLEND);
  SDL_FRect dst{x, y, static_cast<float>(src.w), static_cast<float>(src.h)};
  pen_.copy(t->texture, &src, &dst);
}

/// The keyboard focus: a bright frame around the control, over everything.
void UiPainter::drawFocus(Rect rect, float scale) {
  float t = std::max(2.f, 6.f * scale), gap = std::max(1.f, 3.f * scale);
  Rect outer{rect.x - gap - t, rect.y - gap - t, rect.w + 2.f * (gap + t), rect.h + 2.f * (gap + t)};
  SDL_SetRenderDrawBlendMode(pen_.renderer(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(pen_.renderer(), 255, 206, 64, 255);
  const SDL_FRect sides[4] = {{outer.x, outer.y, outer.w, t},
                              {outer.x, outer.y + outer.h - t, outer.w, t},
                              {outer.x, outer.y + t, t, outer.h - 2.f * t},
                              {outer.x + outer.w - t, outer.y + t, t, outer.h - 2.f * t}};
  pen_.fillRects(sides, 4);
}

void UiPainter::setClip(const Rect* clip) {
  std::optional<SDL_Rect> want;
  if (clip) {
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    // Rounded outwards so that partly covered pixels stay: x 10.4 and width 20 become 10 to 31.
    int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
    want = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  bool same = want.has_value() == uiClip_.has_value() &&
              (!want || (want->x == uiClip_->x && want->y == uiClip_->y && want->w == uiClip_->w && want->h == uiClip_->h));
  // uiClip_ must mirror the renderer's clip for this shortcut to hold; draw ends with no clip,
  // which keeps the two in step for the next frame.
  if (same) return;
  uiClip_ = want;
  SDL_RenderSetClipRect(pen_.renderer(), want ? &*want : nullptr);
}

}  // namespace engine::drawing
