// Which blocks of a rasterised picture are kept and drawn.
#include "platform/desktop/picture_parts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace engine {
namespace {

// In picture pixels. The alpha defaults to fully opaque, so a case gives a fifth number only when
// it needs a partly clear box.
struct Box {
  int x, y, w, h;
  Uint8 alpha = 255;
};

struct PartsCase {
  const char* name;
  int w, h;
  std::vector<Box> shown;  // everything else is clear
  bool opaque, blank;
  bool split;  // drawn as blocks rather than its crop whole
  // In picture pixels, while the blocks found are measured from this rectangle's top left corner.
  SDL_Rect held;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Starts wholly clear and fills the boxes in order. SDL_FillRect writes colour and alpha as they
// are, without blending, so a box replaces what lies under it and keeps exactly its own alpha.
Surface paint(const PartsCase& c) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  for (const Box& b : c.shown) {
    SDL_Rect r{b.x, b.y, b.w, b.h};
    SDL_FillRect(s.get(), &r, SDL_MapRGBA(s->format, 200, 100, 50, b.alpha));
  }
  return s;
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

class PictureParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(PictureParts, KeepEveryVisiblePixelOnceAndLeaveClearOnesOut) {
  const PartsCase& c = GetParam();
  Surface s = paint(c);
  const engine::PictureParts got = findPictureParts(s.get());
  EXPECT_EQ(got.opaque, c.opaque);
  EXPECT_EQ(got.blank, c.blank);
  EXPECT_EQ(!got.parts.empty(), c.split);
  // The crop of a blank picture is left unchecked, so the empty held rectangle in NothingShows is
  // not an expected result.
  if (c.blank) return;
  EXPECT_EQ(got.held.x, c.held.x);
  EXPECT_EQ(got.held.y, c.held.y);
  EXPECT_EQ(got.held.w, c.held.w);
  EXPECT_EQ(got.held.h, c.held.h);
  long long partArea = 0;
  for (const SDL_Rect& p : got.parts) {
    partArea += static_cast<long long>(p.w) * p.h;
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= got.held.w && p.y + p.h <= got.held.h) << "a block leaves the crop";
  }
  // Splitting has to pay: the blocks together must cover under 85% of the crop. For TwoCloudsApart
  // the crop is 442 x 72 = 31824 pixels, so the blocks may hold at most 27050.
  if (c.split) {
    EXPECT_LT(partArea * 100, static_cast<long long>(got.held.w) * got.held.h * 85);
  }
  const Uint32 amask = s->format->Amask;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // The pitch is in bytes and a pixel takes four, so the division gives pixels per row,
      // padding included.
      const Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
      const int hx = x - got.held.x, hy = y - got.held.y;
      int covering = 0;
      for (const SDL_Rect& p : got.parts) covering += inside(p, hx, hy) ? 1 : 0;
      // Tested before clear pixels are skipped, so an overlap fails even where nothing shows.
      ASSERT_LE(covering, 1) << "blocks overlap at (" << x << ", " << y << "): drawn twice";
      if ((px & amask) == 0) continue;
      ASSERT_TRUE(inside(got.held, x, y)) << "visible (" << x << ", " << y << ") cropped away";
      if (c.split) {
        ASSERT_EQ(covering, 1) << "visible (" << x << ", " << y << ") in no block";
      }
    }
}

// Crops reach one pixel beyond the boxes but stop at the picture's edge. In GroundAndHill the
// hill's top at 60 gives a crop from 59, with height 200 - 59 = 141, while the other three sides
// stay on the edge.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureParts,
    ::testing::Values(
        PartsCase{"OpaqueAllOver", 200, 100, {{0, 0, 200, 100}}, true, false, false, {0, 0, 200, 100}},
        PartsCase{"NothingShows", 200, 100, {}, false, true, false, {}},
        PartsCase{"AlmostOpaqueIsNotOpaque", 200, 100, {{0, 0, 200, 100, 254}}, false, false, false, {0, 0, 200, 100}},
        // Two clouds far apart in a wide band: the crop keeps a clear pixel round them.
        PartsCase{"TwoCloudsApart", 512, 128, {{20, 40, 50, 30}, {400, 70, 60, 40}}, false, false, true, {19, 39, 442, 72}},
        PartsCase{"OneCentredBlob", 300, 300, {{100, 120, 80, 40}}, false, false, false, {99, 119, 82, 42}},
        // Ground across the bottom with a hill: mostly full, drawn whole.
        PartsCase{"GroundAndHill", 400, 200, {{0, 120, 400, 80}, {150, 60, 100, 60}}, false, false, false, {0, 59, 400, 141}},
        // Blobs in touching cells of different rows: blocks must not overlap.
        PartsCase{"StaircaseAcrossCells", 384, 256, {{0, 0, 70, 70}, {60, 60, 70, 70}, {250, 200, 100, 56}}, false, false, true,
                  {0, 0, 351, 256}},
        PartsCase{"EdgesOfThePicture", 320, 320, {{0, 0, 10, 10}, {310, 310, 10, 10}}, false, false, true, {0, 0, 320, 320}}),
    [](const ::testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.name); });

TEST(PicturePartsKinds, WithoutAlphaAPictureIsOpaqueAndWhole) {
  Surface rgb(SDL_CreateRGBSurfaceWithFormat(0, 100, 50, 24, SDL_PIXELFORMAT_RGB24), &SDL_FreeSurface);
  const engine::PictureParts got = findPictureParts(rgb.get());
  EXPECT_TRUE(got.opaque);
  EXPECT_FALSE(got.blank);
  EXPECT_EQ(got.held.w, 100);
  EXPECT_EQ(got.held.h, 50);
  EXPECT_TRUE(got.parts.empty());
  // A null surface is allowed and counts as blank.
  EXPECT_TRUE(findPictureParts(nullptr).blank);
}

// Art scaled to a height its shape does not divide leaves a part-covered last row.
TEST(PicturePartsKinds, APartCoveredRimStillCountsAsOpaqueInside) {
  // Only the size and the boxes matter here, since paint reads nothing else. The last row has
  // alpha 102, the rows above it 255.
  PartsCase rim{"", 120, 60, {{0, 0, 120, 59}, {0, 59, 120, 1, 102}}, false, false, false, {}};
  Surface s = paint(rim);
  engine::PictureParts got = findPictureParts(s.get());
  EXPECT_FALSE(got.opaque);
  EXPECT_TRUE(got.opaqueInside);
  // Alpha 250 is nearly opaque, yet one such row at 30, between solid rows, must clear
  // opaqueInside.
  PartsCase hole{"", 120, 60, {{0, 0, 120, 30}, {0, 31, 120, 29}, {0, 30, 120, 1, 250}}, false, false, false, {}};
  s = paint(hole);
  got = findPictureParts(s.get());
  EXPECT_FALSE(got.opaque);
  EXPECT_FALSE(got.opaqueInside) << "a row across the middle lets the world through";
}

}  // namespace
}  // namespace engine
