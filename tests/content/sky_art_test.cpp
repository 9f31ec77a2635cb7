// Cloud bands scroll as endless parallax strips, so every band has to rasterise,
// leave its edges empty (copies join with no seam and no cut cloud), and the near
// and far bands have to read as different depths.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/art/sky_art.h"

namespace {

constexpr int kW = 600;
constexpr int kH = 100;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface rasterise(const std::string& svg) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  Surface loaded(IMG_LoadSizedSVG_RW(rw, kW, kH));
  SDL_RWclose(rw);
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
  int r, g, b, a;
};

Rgba pixel(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// What a band looks like from a distance: its clouds as runs of drawn columns, how
// solid they get, and their average colour.
struct Look {
  std::vector<int> alpha;  // row-major, kW * kH
  std::vector<std::pair<int, int>> clouds;  // [first, last] drawn columns
  int drawn = 0;
  int maxAlpha = 0;
  double blueness = 0.0;  // mean (b - r) over solid pixels
};

Look look(const SDL_Surface* s) {
  Look out;
  out.alpha.resize(static_cast<std::size_t>(kW * kH));
  std::vector<bool> column(kW, false);
  double blue = 0.0;
  int solid = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Rgba p = pixel(s, x, y);
      out.alpha[static_cast<std::size_t>(y * kW + x)] = p.a;
      out.maxAlpha = std::max(out.maxAlpha, p.a);
      if (p.a == 0) continue;
      column[static_cast<std::size_t>(x)] = true;
      ++out.drawn;
      if (p.a >= 96) {
        blue += p.b - p.r;
        ++solid;
      }
    }
  }
  out.blueness = solid ? blue / solid : 0.0;
  for (int x = 0; x < kW; ++x) {
    if (!column[static_cast<std::size_t>(x)]) continue;
    if (out.clouds.empty() || out.clouds.back().second != x - 1) out.clouds.push_back({x, x});
    out.clouds.back().second = x;
  }
  return out;
}

int widest(const Look& l) {
  int w = 0;
  for (const auto& [a, b] : l.clouds) w = std::max(w, b - a + 1);
  return w;
}

class CloudBand : public ::testing::TestWithParam<int> {};

TEST_P(CloudBand, RastersAsATileableStripOfClouds) {
  const std::string svg = content::cloudBandSvg(GetParam());
  const auto root = svg.substr(0, svg.find('>'));
  EXPECT_NE(root.find("viewBox=\"0 0 2400 400\""), std::string::npos);
  EXPECT_NE(root.find(" width=\"2400\""), std::string::npos);
  EXPECT_NE(root.find(" height=\"400\""), std::string::npos);
  for (const char* tag : {"<text", "<filter", "<mask", "<clipPath", "<pattern", "<use", "<style", "<image"})
    EXPECT_EQ(svg.find(tag), std::string::npos) << "the rasteriser ignores " << tag;

  const Surface s = rasterise(svg);
  ASSERT_TRUE(s) << IMG_GetError();
  ASSERT_EQ(s->w, kW);
  ASSERT_EQ(s->h, kH);
  const Look l = look(s.get());
  EXPECT_GT(l.drawn, kW * kH / 50) << "hardly any cloud";

  // A few columns and rows of clear sky on every side: nothing is cut by the tile.
  const int margin = 3;
  for (int y = 0; y < kH; ++y) {
    for (int k = 0; k < margin; ++k) {
      EXPECT_EQ(pixel(s.get(), k, y).a, 0) << "left edge, column " << k << " row " << y;
      EXPECT_EQ(pixel(s.get(), kW - 1 - k, y).a, 0) << "right edge, column " << k << " row " << y;
    }
  }
  for (int x = 0; x < kW; ++x) {
    EXPECT_EQ(pixel(s.get(), x, 0).a, 0) << "top edge, column " << x;
    EXPECT_EQ(pixel(s.get(), x, kH - 1).a, 0) << "bottom edge, column " << x;
  }

  // Two to four separate clouds with open sky between them, across the join too.
  ASSERT_GE(l.clouds.size(), 2u);
  EXPECT_LE(l.clouds.size(), 4u);
  for (std::size_t i = 0; i < l.clouds.size(); ++i) {
    const int end = l.clouds[i].second;
    const int next = i + 1 < l.clouds.size() ? l.clouds[i + 1].first : l.clouds[0].first + kW;
    EXPECT_GE(next - end, kW / 15) << "cloud " << i << " crowds the next one";
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, CloudBand, ::testing::Range(0, 4));

TEST(CloudBands, ThereAreFourAndOutOfRangeVariantsWrap) {
  ASSERT_EQ(content::cloudBandCount(), 4);
  EXPECT_EQ(content::cloudBandSvg(4), content::cloudBandSvg(0));
  EXPECT_EQ(content::cloudBandSvg(-1), content::cloudBandSvg(3));
  EXPECT_EQ(content::cloudBandSvg(2), content::cloudBandSvg(2)) << "not deterministic";
}

TEST(CloudBands, VariantsLookDifferent) {
  std::vector<Look> looks;
  std::set<std::string> texts;
  for (int v = 0; v < content::cloudBandCount(); ++v) {
    const std::string svg = content::cloudBandSvg(v);
    EXPECT_TRUE(texts.insert(svg).second) << "band " << v << " repeats another";
    const Surface s = rasterise(svg);
    ASSERT_TRUE(s) << IMG_GetError();
    looks.push_back(look(s.get()));
  }
  for (std::size_t a = 0; a < looks.size(); ++a) {
    for (std::size_t b = a + 1; b < looks.size(); ++b) {
      int differ = 0;
      for (std::size_t k = 0; k < looks[a].alpha.size(); ++k)
        differ += (looks[a].alpha[k] > 0) != (looks[b].alpha[k] > 0);
      EXPECT_GT(differ, kW * kH / 50) << "bands " << a << " and " << b << " put clouds in the same places";
    }
  }
}

// Near bands (0, 1) against far ones (2, 3): bigger, solid and white against smaller,
// see-through and bluer, so two layers at different speeds read as depth.
TEST(CloudBands, NearBandsStandInFrontOfFarOnes) {
  std::vector<Look> looks;
  for (int v = 0; v < 4; ++v) {
    const Surface s = rasterise(content::cloudBandSvg(v));
    ASSERT_TRUE(s) << IMG_GetError();
    looks.push_back(look(s.get()));
  }
  for (int n : {0, 1}) {
    EXPECT_EQ(looks[n].maxAlpha, 255) << "near band " << n << " is see-through";
    EXPECT_LE(looks[n].clouds.size(), 3u) << "near band " << n << " is crowded";
    for (int f : {2, 3}) {
      SCOPED_TRACE("near " + std::to_string(n) + ", far " + std::to_string(f));
      EXPECT_GT(widest(looks[n]), widest(looks[f]) * 3 / 2);
      EXPECT_GT(looks[n].drawn, looks[f].drawn * 2);
      EXPECT_LT(looks[n].blueness + 4.0, looks[f].blueness);
    }
  }
  for (int f : {2, 3}) EXPECT_LT(looks[f].maxAlpha, 250) << "far band " << f << " hides the sky";
}

}  // namespace
