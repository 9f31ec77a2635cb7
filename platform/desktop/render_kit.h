#pragma once
// The small pieces every room of the SDL renderer draws with: colour conversions, a texture's
// modulation and filtering, the clock its caches age by, and a warning said once per key.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace engine::drawing {

inline constexpr float kPi = 3.14159265358979f;

inline double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline Uint8 to8(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.f)); }

inline Color clampColor(Color c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

inline SDL_Color sdlColor(Color c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

/// A colour under the skylight.
inline Color lit(Color c, Color light) { return {c.r * light.r, c.g * light.g, c.b * light.b, c.a}; }

inline bool finite(float v) { return std::isfinite(v); }

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

inline void setMods(SDL_Texture* t, Color c, SDL_BlendMode blend) {
  SDL_SetTextureColorMod(t, to8(c.r), to8(c.g), to8(c.b));
  SDL_SetTextureAlphaMod(t, to8(c.a));
  SDL_SetTextureBlendMode(t, blend);
}

inline SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

inline SDL_Texture* makeTarget(SDL_Renderer* r, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

/// A frame drawn sixty times a second would say the same thing sixty times.
class WarnOnce {
 public:
  void operator()(const std::string& key, const std::string& line) {
    if (said_.insert(key).second) log::warning(line);
  }

 private:
  std::unordered_set<std::string> said_;
};

}  // namespace engine::drawing
