#pragma once
// Which parts of a rasterised picture show. A software rasteriser (and a phone's fill rate)
// pays for every pixel of a quad, transparent or not: a band of clouds is mostly sky, so it is
// kept cropped to what shows and drawn as the few blocks that hold anything.
#include <SDL.h>

#include <vector>

namespace engine {

struct PictureParts {
  SDL_Rect held{0, 0, 0, 0};    // the part of the picture worth keeping: every visible pixel and a clear rim
  std::vector<SDL_Rect> parts;  // disjoint blocks in `held`'s coordinates to draw; empty: draw `held` whole
  bool opaque = false;          // no pixel lets anything through
  // None inside its outermost pixels does: art scaled to a size its shape does not divide
  // evenly leaves a part-covered last row, which must not stop a full-screen cover counting.
  bool opaqueInside = false;
  bool blank = false;           // nothing shows at all
};

/// Blocks are built from cells this many pixels a side.
inline constexpr int kPictureCell = 64;

/// Reads the alpha of a 32-bit surface (any other kind counts as opaque and whole).
PictureParts findPictureParts(const SDL_Surface* surface);

}  // namespace engine
