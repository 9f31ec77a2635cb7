#pragma once
// SVG text into pixels, and the sizes pictures are asked of the rasteriser at: the size
// steps, the cover request, the one-colour guess and its small stand-in. Any thread may call.
#include <SDL.h>

#include <string>
#include <utility>

namespace engine::drawing {

inline constexpr int kMaxRasterSide = 4096;
// A sprite zoomed far past the screen is stretched from this many pixels rather than rasterised bigger.
inline constexpr double kMaxRasterPixels = 4096.0 * 2048.0;
/// A cover job with no aspect yet learns it from a rasterisation this many pixels a side.
inline constexpr int kAspectProbeSide = 128;

/// Raster sizes come in steps of 12%, so a sprite that grows smoothly is redrawn now and then, not every frame.
int bucket(float pixels);

/// The request that gives at least w × h pixels: stretched sprites need the picture to cover
/// the box; `contain` keeps the rasteriser's own fit (it preserves the aspect).
std::pair<int, int> request(float aspect, float w, float h, bool cover);

/// The picture `svg` at w × h (the rasteriser keeps its aspect); a mask is white with its alpha.
/// Null (with IMG_GetError) when it cannot be drawn.
SDL_Surface* rasteriseText(const std::string& svg, int w, int h, bool mask);

/// Keeps the alpha and makes every pixel white, so vertex colours alone give the colour.
SDL_Surface* whiten(SDL_Surface* surface);

/// Every pixel the same.
bool uniform(SDL_Surface* surface);

/// Whether a source is of one colour all over (a plain box, a mask): a small texture stretched
/// looks the same as a big one, and a full-screen one costs a long rasterisation and megabytes
/// for nothing.
enum class Flat { Unknown, Yes, No };

/// For a picture of one colour, a texture of at most kFlatSide pixels a side stands for the
/// requested size; not when the source has any detail (found once, from a small
/// rasterisation) or the request is small anyway.
inline constexpr std::size_t kFlatTextMax = 2048;  // detail-free art is short; long text is not probed
inline constexpr int kFlatSide = 64;
bool mayBeFlat(Flat flat, const std::string& svg, int rw, int rh);
std::pair<int, int> flatSize(int rw, int rh);

}  // namespace engine::drawing
