#pragma once
// The one way the painters put pixels down: every fill waits while an opaque cover hides what
// is drawn, and the picture, ramp and blurred-picture strokes both painters use.
#include <SDL.h>

#include <array>

#include "platform/core/math.h"
#include "platform/desktop/picture_cache.h"

namespace engine::drawing {

class RenderPen {
 public:
  explicit RenderPen(SDL_Renderer* renderer) : r_(renderer) {}

  SDL_Renderer* renderer() const { return r_; }

  // Whatever an opaque picture over the whole screen hides is still laid out, and its pictures
  // and texts made, so it is ready when the cover goes; only its pixels are not filled.
  void setHidden(bool hidden) { hidden_ = hidden; }
  bool hidden() const { return hidden_; }

  void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    if (!hidden_) SDL_RenderCopyF(r_, t, src, dst);
  }
  void copyEx(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle, const SDL_FPoint* centre, SDL_RendererFlip flip) {
    if (!hidden_) SDL_RenderCopyExF(r_, t, src, dst, angle, centre, flip);
  }
  void geometry(SDL_Texture* t, const SDL_Vertex* vertices, int count, const int* indices, int indexCount) {
    if (!hidden_) SDL_RenderGeometry(r_, t, vertices, count, indices, indexCount);
  }
  void fillRect(const SDL_FRect* rect) {
    if (!hidden_) SDL_RenderFillRectF(r_, rect);
  }
  void fillRects(const SDL_FRect* rects, int count) {
    if (!hidden_) SDL_RenderFillRectsF(r_, rects, count);
  }
  /// The whole target in one colour, cover or none: a target is always cleared.
  void clear(Color c);

  /// The picture over `dst` (its whole box), turned by `angle` degrees about the box's centre;
  /// `fill` keeps that share of it from the left, as a filling bar does.
  void drawPicture(const Picture& p, SDL_FRect dst, float angle, int flip, float fill = 1.f);
  /// Two triangles from `top` at the upper edge to `bottom` at the lower, through the
  /// texture's alpha when there is one (untextured: the plain box).
  void drawRamp(const std::array<Vec2, 4>& box, Color top, Color bottom, SDL_Texture* mask, bool flipH, bool flipV);
  /// A blurred picture over a box; false when there is none to show yet.
  bool drawBlurred(SDL_Texture* blurred, SDL_FRect dst, float angle, Color tint);

 private:
  SDL_Renderer* r_;
  bool hidden_ = false;
};

/// A w × h box centred at `centre`, turned clockwise by `angle` degrees (SDL's sense), as
/// corners top-left, top-right, bottom-right, bottom-left.
std::array<Vec2, 4> corners(Vec2 centre, float w, float h, float angle);

}  // namespace engine::drawing
