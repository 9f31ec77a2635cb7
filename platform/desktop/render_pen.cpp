// The painters' shared strokes: a picture by its blocks, a colour ramp, a blurred picture.
#include "platform/desktop/render_pen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/desktop/render_kit.h"

namespace engine::drawing {

void RenderPen::clear(Color c) {
  SDL_SetRenderDrawColor(r_, to8(c.r), to8(c.g), to8(c.b), 255);
  SDL_RenderClear(r_);
}

/// The picture over `dst` (its whole box), turned by `angle` degrees about the box's centre;
/// `fill` keeps that share of it from the left, as a filling bar does.
void RenderPen::drawPicture(const Picture& p, SDL_FRect dst, float angle, int flip, float fill) {
  if (p.blank || !p.texture) return;
  const float sx = dst.w / static_cast<float>(p.texW), sy = dst.h / static_cast<float>(p.texH);
  const float cut = static_cast<float>(p.texW) * fill;
  const SDL_FPoint centre{dst.x + dst.w / 2.f, dst.y + dst.h / 2.f};
  auto one = [&](SDL_Rect part) {  // in the held texture's pixels
    const int x = p.held.x + part.x, y = p.held.y + part.y;
    if (fill < 1.f) {
      if (static_cast<float>(x) >= cut) return;
      part.w = std::min(part.w, std::max(1, static_cast<int>(std::lround(cut)) - x));
    }
    const float px = (flip & SDL_FLIP_HORIZONTAL) ? static_cast<float>(p.texW - x - part.w) : static_cast<float>(x);
    const float py = (flip & SDL_FLIP_VERTICAL) ? static_cast<float>(p.texH - y - part.h) : static_cast<float>(y);
    SDL_FRect to{dst.x + px * sx, dst.y + py * sy, static_cast<float>(part.w) * sx, static_cast<float>(part.h) * sy};
    SDL_FPoint about{centre.x - to.x, centre.y - to.y};
    if (angle == 0.f && flip == SDL_FLIP_NONE) copy(p.texture, &part, &to);
    else copyEx(p.texture, &part, &to, angle, &about, static_cast<SDL_RendererFlip>(flip));
  };
  if (p.parts.empty()) one({0, 0, p.held.w, p.held.h});
  else
    for (const SDL_Rect& part : p.parts) one(part);
}

/// Two triangles from `top` at the upper edge to `bottom` at the lower, through the
/// texture's alpha when there is one (untextured: the plain box).
void RenderPen::drawRamp(const std::array<Vec2, 4>& box, Color top, Color bottom, SDL_Texture* mask, bool flipH, bool flipV) {
  if (flipV) std::swap(top, bottom);
  float u0 = flipH ? 1.f : 0.f, u1 = 1.f - u0, v0 = flipV ? 1.f : 0.f, v1 = 1.f - v0;
  SDL_Color ct = sdlColor(clampColor(top)), cb = sdlColor(clampColor(bottom));
  std::array<SDL_Vertex, 4> quad{SDL_Vertex{{box[0].x, box[0].y}, ct, {u0, v0}}, SDL_Vertex{{box[1].x, box[1].y}, ct, {u1, v0}},
                                 SDL_Vertex{{box[2].x, box[2].y}, cb, {u1, v1}}, SDL_Vertex{{box[3].x, box[3].y}, cb, {u0, v1}}};
  static constexpr std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};
  if (mask) setMods(mask, Color::white(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  geometry(mask, quad.data(), 4, kQuad.data(), 6);
}

bool RenderPen::drawBlurred(SDL_Texture* blurred, SDL_FRect dst, float angle, Color tint) {
  if (!blurred) return false;
  setMods(blurred, clampColor(tint), SDL_BLENDMODE_BLEND);
  copyEx(blurred, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
  return true;
}

std::array<Vec2, 4> corners(Vec2 centre, float w, float h, float angle) {
  float rad = angle * kPi / 180.f, c = std::cos(rad), s = std::sin(rad);
  std::array<Vec2, 4> out{Vec2{-w / 2.f, -h / 2.f}, Vec2{w / 2.f, -h / 2.f}, Vec2{w / 2.f, h / 2.f}, Vec2{-w / 2.f, h / 2.f}};
  for (Vec2& p : out) p = centre + Vec2{p.x * c - p.y * s, p.x * s + p.y * c};
  return out;
}

}  // namespace engine::drawing
