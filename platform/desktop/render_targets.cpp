// The render textures' GPU side, made on first use and after a release or a resize, their
// blur made once a frame, and the smaller target a scaled-down world draws into.
#include "platform/desktop/render_targets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/material.h"
#include "platform/render/render_components.h"

namespace engine::drawing {

RenderTargets::~RenderTargets() {
  for (auto& [key, t] : targets_) t.drop();
  dropWorldTarget();
}

void RenderTargets::beginFrame() {
  ++frameNumber_;
  screen_ = current_ = SDL_GetRenderTarget(r_);
  sweep();
}

void RenderTargets::drawInto(SDL_Texture* texture) {
  current_ = texture;
  SDL_SetRenderTarget(r_, texture);
}

bool RenderTargets::beginCamera(const std::shared_ptr<RenderTexture>& rt, float& w, float& h) {
  Target* t = target(rt, true);
  if (!t) return false;
  drawInto(t->texture);
  t->blurredFrame = -1;  // a new picture: the blur is stale
  w = static_cast<float>(t->drawW);
  h = static_cast<float>(t->drawH);
  return true;
}

SDL_Texture* RenderTargets::blurredOf(const Material& m, const RenderTexture* into) {
  std::shared_ptr<RenderTexture> rt = m.getTexture("_RenTex");
  if (!rt || rt.get() == into) return nullptr;  // never sample the picture being drawn
  return blurred(rt);
}

std::size_t RenderTargets::held() const {
  std::size_t n = 0;
  for (const auto& [k, t] : targets_)
    if (t.texture) ++n;
  return n;
}

void RenderTargets::Target::drop() {
  for (SDL_Texture*& t : blur) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
  blurredFrame = -1;
}

void RenderTargets::sweep() {
  for (auto it = targets_.begin(); it != targets_.end();) {
    std::shared_ptr<RenderTexture> owner = it->second.owner.lock();
    if (!owner) {
      it->second.drop();
      it = targets_.erase(it);
      continue;
    }
    if (owner->releaseCount() != it->second.releases) {
      it->second.drop();
      it->second.releases = owner->releaseCount();
    }
    ++it;
  }
}

/// The GPU side of a render texture, made on first use and again when its size changed.
RenderTargets::Target* RenderTargets::target(const std::shared_ptr<RenderTexture>& rt, bool create) {
  auto it = targets_.find(rt.get());
  if (it == targets_.end()) {
    if (!create) return nullptr;
    it = targets_.emplace(rt.get(), Target{rt, nullptr, 0, 0, 0, 0, rt->releaseCount(), {}, -1}).first;
  }
  Target& t = it->second;
  if (t.texture && (t.w != rt->width() || t.h != rt->height())) t.drop();
  if (!t.texture && create) {
    if (rt->width() <= 0 || rt->height() <= 0 || rt->width() > 16384 || rt->height() > 16384) {
      warnOnce_("target:" + std::to_string(rt->width()) + "x" + std::to_string(rt->height()),
               "render texture of " + std::to_string(rt->width()) + "x" + std::to_string(rt->height()) + " cannot be made; its camera draws nothing");
      return nullptr;
    }
    t.drawW = std::max(1, rt->width() / kTargetShrink);
    t.drawH = std::max(1, rt->height() / kTargetShrink);
    t.texture = makeTarget(r_, t.drawW, t.drawH);
    if (!t.texture) {
      warnOnce_("target", std::string("render texture could not be made (") + SDL_GetError() + "); its camera draws nothing");
      return nullptr;
    }
    t.w = rt->width();
    t.h = rt->height();
  }
  return t.texture ? &t : nullptr;
}

/// The render texture's picture this frame, blurred: halvings with linear filtering down to
/// an eighth of its size average 8 × 8 blocks (the camera's quarter-size picture already
/// stands for the first two), four offset copies at that size spread them over their
/// neighbours, and drawing the result back up smooths it out. Made once a frame.
SDL_Texture* RenderTargets::blurred(const std::shared_ptr<RenderTexture>& rt) {
  if (!rt) return nullptr;
  Target* t = target(rt, false);
  if (!t) return nullptr;  // no camera has drawn into it yet
  if (t->blurredFrame == frameNumber_) return t->blur[3];
  SDL_Texture* source = t->texture;
  int w = t->drawW, h = t->drawH;
  const int eighthW = std::max(1, t->w / 8), eighthH = std::max(1, t->h / 8);
  for (std::size_t i = 0; i < t->blur.size(); ++i) {
    if (i < 3) {
      if (w <= eighthW && h <= eighthH) {  // a halving the quarter-size picture does not need
        if (t->blur[i]) SDL_DestroyTexture(t->blur[i]);
        t->blur[i] = nullptr;
        continue;
      }
      w = std::max(eighthW, w / 2);
      h = std::max(eighthH, h / 2);
    }
    int have = 0, haveH = 0;
    if (t->blur[i]) SDL_QueryTexture(t->blur[i], nullptr, nullptr, &have, &haveH);
    if (t->blur[i] && (have != w || haveH != h)) {
      SDL_DestroyTexture(t->blur[i]);
      t->blur[i] = nullptr;
    }
    if (!t->blur[i] && !(t->blur[i] = makeTarget(r_, w, h))) return nullptr;
    SDL_SetRenderTarget(r_, t->blur[i]);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopy(r_, source, nullptr, nullptr);
    if (i == 3) {
      // Each shifted copy blends in by 1/(n+1): an even average of the five.
      const std::array<SDL_Point, 4> shifts{SDL_Point{1, 0}, SDL_Point{-1, 0}, SDL_Point{0, 1}, SDL_Point{0, -1}};
      SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
      for (std::size_t k = 0; k < shifts.size(); ++k) {
        SDL_SetTextureAlphaMod(source, static_cast<Uint8>(std::lround(255.0 / static_cast<double>(k + 2))));
        SDL_Rect dst{shifts[k].x, shifts[k].y, w, h};
        SDL_RenderCopy(r_, source, nullptr, &dst);
      }
      SDL_SetTextureAlphaMod(source, 255);
    }
    source = t->blur[i];
  }
  SDL_SetRenderTarget(r_, current_);
  t->blurredFrame = frameNumber_;
  return t->blur[3];
}

/// Where the world draws this frame: the screen_, or a smaller target made to measure.
SDL_Texture* RenderTargets::worldSurface(int w, int h, float scale) {
  if (scale >= 1.f || !SDL_RenderTargetSupported(r_)) return nullptr;
  int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  if (worldTarget_ && (tw != worldW_ || th != worldH_)) {
    SDL_DestroyTexture(worldTarget_);
    worldTarget_ = nullptr;
  }
  if (!worldTarget_) {
    worldTarget_ = makeTarget(r_, tw, th);
    if (!worldTarget_) {
      warnOnce_("worldTarget_", std::string("the scaled world target could not be made (") + SDL_GetError() + "); drawing at full size");
      return nullptr;
    }
    worldW_ = tw;
    worldH_ = th;
  }
  return worldTarget_;
}

void RenderTargets::dropWorldTarget() {
  if (worldTarget_) SDL_DestroyTexture(worldTarget_);
  worldTarget_ = nullptr;
}

}  // namespace engine::drawing
