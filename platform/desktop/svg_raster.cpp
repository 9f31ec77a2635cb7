// SVG text into pixels through SDL_image, and the sizes asked of it.
#include "platform/desktop/svg_raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine::drawing {

// Rounds up to the next step of 8 × 1.12^n, so nearby sizes share one raster. For 100 pixels the
// logarithm gives 22.3, taken up to 23 steps, and the result is 109. The small 1e-6 keeps rounding
// noise from pushing an exact step up by one.
int bucket(float pixels) {
  // Written as a negation so that NaN also ends up at the smallest size.
  if (!(pixels > 8.f)) return 8;
  pixels = std::min(pixels, 65536.f);  // the request is capped later; this keeps the maths finite
  double steps = std::ceil(std::log(static_cast<double>(pixels) / 8.0) / std::log(1.12) - 1e-6);
  return static_cast<int>(std::ceil(8.0 * std::pow(1.12, steps) - 1e-6));
}

// With cover, the short side grows until the picture's aspect fits: aspect 2 for 100 × 100 starts
// at 109 × 109 and becomes 218 × 109.
std::pair<int, int> request(float aspect, float w, float h, bool cover) {
  double rw = bucket(w), rh = bucket(h);
  if (cover && aspect > 0.f) {
    rw = std::max(rw, std::ceil(rh * aspect));
    rh = std::max(rh, std::ceil(rw / aspect));
  }
  // One factor for both sides keeps the ratio; 4096 × 4096 passes the side limit but shrinks to
  // 2896 × 2896 for the pixel limit.
  double shrink = std::min({1.0, kMaxRasterSide / rw, kMaxRasterSide / rh, std::sqrt(kMaxRasterPixels / (rw * rh))});
  return {std::max(1, static_cast<int>(rw * shrink)), std::max(1, static_cast<int>(rh * shrink))};
}

// The stream reads `svg` in place, so the text must outlive the load. The caller owns the returned
// surface.
SDL_Surface* rasteriseText(const std::string& svg, int w, int h, bool mask) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (surface && (surface->w <= 0 || surface->h <= 0)) {
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  if (surface && mask) surface = whiten(surface);
  return surface;
}

// Takes ownership of `surface` and frees it even on failure; use only the returned one.
SDL_Surface* whiten(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return nullptr;
  if (SDL_LockSurface(rgba) == 0) {
    for (int y = 0; y < rgba->h; ++y) {
      auto* row = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
    }
    SDL_UnlockSurface(rgba);
  }
  return rgba;
}

// Leaves `surface` to the caller. Alpha counts in the comparison, and a failed conversion or lock
// answers false.
bool uniform(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  bool same = SDL_LockSurface(rgba) == 0;
  if (same) {
    const Uint32 first = *static_cast<const Uint32*>(rgba->pixels);
    for (int y = 0; same && y < rgba->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
      for (int x = 0; same && x < rgba->w; ++x) same = row[x] == first;
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return same;
}

// Unknown passes as well as Yes, so true alone does not prove one colour.
bool mayBeFlat(Flat flat, const std::string& svg, int rw, int rh) {
  return flat != Flat::No && std::max(rw, rh) > kFlatSide && svg.size() <= kFlatTextMax;
}

// The longer side becomes 64: 1920 × 1080 divides by 30 into 64 × 36.
std::pair<int, int> flatSize(int rw, int rh) {
  const double k = static_cast<double>(std::max(rw, rh)) / kFlatSide;
  return {std::max(1, static_cast<int>(std::ceil(rw / k))), std::max(1, static_cast<int>(std::ceil(rh / k)))};
}

}  // namespace engine::drawing
