// The art has to survive the renderer's SVG rasteriser: every file and generated
// balloon must load, draw something with more than one colour, and the horizon
// tiles must join seamlessly when laid side by side.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/art/balloon_art.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(AEROSTAT_SOURCE_DIR) / "assets";

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct Rgba {
  int r, g, b, a;
};

// Rasterised the way the game does it, converted to one known pixel layout.
Surface rasterise(const std::string& svg, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  Surface loaded(IMG_LoadSizedSVG_RW(rw, 0, height));
  SDL_RWclose(rw);
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

Rgba pixel(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string rootElement(const std::string& svg) {
  const auto start = svg.find("<svg");
  if (start == std::string::npos) return {};
  return svg.substr(start, svg.find('>', start) - start);
}

// Things the rasteriser silently ignores, so art using them would come out wrong.
const char* const kUnsupported[] = {"<text", "<filter", "<mask", "<clipPath", "<pattern",
                                    "<use",  "<symbol", "<style", "<image",   "class="};

// Drawn, readable sprite: size, something visible, and real colour variation.
void expectDrawnSprite(const std::string& svg, const std::string& what) {
  SCOPED_TRACE(what);
  const std::string root = rootElement(svg);
  EXPECT_NE(root.find("viewBox="), std::string::npos);
  EXPECT_NE(root.find(" width="), std::string::npos);
  EXPECT_NE(root.find(" height="), std::string::npos);
  for (const char* tag : kUnsupported) EXPECT_EQ(svg.find(tag), std::string::npos) << "uses " << tag;

  const Surface s = rasterise(svg, 128);
  ASSERT_TRUE(s) << IMG_GetError();
  ASSERT_GT(s->w, 0);
  EXPECT_EQ(s->h, 128);

  int opaque = 0, drawn = 0;
  int lo[3] = {255, 255, 255};
  int hi[3] = {0, 0, 0};
  int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const Rgba p = pixel(s.get(), x, y);
      if (p.a < 24) continue;
      ++drawn;
      // Bounds count soft glows too; colours only count the solid drawing.
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
      if (p.a < 128) continue;
      ++opaque;
      const int c[3] = {p.r, p.g, p.b};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], c[i]);
        hi[i] = std::max(hi[i], c[i]);
      }
    }
  }
  ASSERT_GT(opaque, 0) << "fully transparent";
  const int spread = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // A see-through overlay (a power-up's field) may be one tint; solid art may not.
  if (opaque * 10 >= drawn) {
    EXPECT_GT(spread, 40) << "one flat colour";
  }
  // Sprites are sized by their bounds, so the drawing reaches across its viewBox at least one
  // way (an icon narrower than it is tall still fills its height).
  EXPECT_TRUE(x1 - x0 + 1 >= s->w * 8 / 10 || y1 - y0 + 1 >= s->h * 8 / 10) << "loose margins on both axes";
}

std::vector<std::string> assetFiles() {
  std::vector<std::string> files;
  if (!fs::exists(kAssets)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets))
    if (entry.is_regular_file() && entry.path().extension() == ".svg")
      files.push_back(fs::relative(entry.path(), kAssets).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ArtAssets, TheGameFindsEveryFileItAsksFor) {
  const char* const wanted[] = {
      "ui/button.svg",        "ui/button_green.svg",  "ui/button_orange.svg", "ui/panel.svg",
      "ui/icon_pause.svg",    "ui/icon_play.svg",     "ui/icon_home.svg",     "ui/icon_restart.svg",
      "ui/icon_settings.svg", "ui/icon_sound.svg",    "ui/icon_music.svg",    "ui/coin.svg",
      "ui/diamond.svg",       "ui/ai_coin.svg",       "ui/shard.svg",         "ui/slider_track.svg",
      "ui/slider_knob.svg",   "ui/title_banner.svg",  "world/cloud_1.svg",    "world/cloud_2.svg",
      "world/cloud_3.svg",    "world/hills_far.svg",  "world/hills_near.svg", "world/sun.svg",
      "world/moon.svg",       "world/star.svg",
  };
  for (const char* name : wanted) EXPECT_TRUE(fs::is_regular_file(kAssets / name)) << name;
}

class SvgAsset : public ::testing::TestWithParam<std::string> {};

TEST_P(SvgAsset, RastersAsADrawnSprite) { expectDrawnSprite(readFile(kAssets / GetParam()), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Assets, SvgAsset, ::testing::ValuesIn(assetFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SvgAsset);

// Two copies side by side must meet: the edge columns match row for row.
TEST(ArtAssets, HorizonTilesJoinSeamlessly) {
  for (const char* name : {"world/hills_far.svg", "world/hills_near.svg"}) {
    SCOPED_TRACE(name);
    const Surface s = rasterise(readFile(kAssets / name), 128);
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_GE(s->w, s->h * 3) << "a horizon tile is wide";
    int worst = 0;
    for (int y = 0; y < s->h; ++y) {
      const Rgba l = pixel(s.get(), 0, y);
      const Rgba r = pixel(s.get(), s->w - 1, y);
      int d = std::abs(l.a - r.a);
      if (l.a > 0 && r.a > 0) d = std::max({d, std::abs(l.r - r.r), std::abs(l.g - r.g), std::abs(l.b - r.b)});
      worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 48) << "edge columns differ";
    // Soft rows only: the hill line itself lands on the same row at both edges.
    int leftTop = -1, rightTop = -1;
    for (int y = 0; y < s->h && (leftTop < 0 || rightTop < 0); ++y) {
      if (leftTop < 0 && pixel(s.get(), 0, y).a > 128) leftTop = y;
      if (rightTop < 0 && pixel(s.get(), s->w - 1, y).a > 128) rightTop = y;
    }
    EXPECT_GE(leftTop, 0);
    EXPECT_NEAR(leftTop, rightTop, 1);
  }
}

TEST(BalloonArt, EveryStyleRastersAsADrawnSprite) {
  const auto& styles = content::balloonStyles();
  for (std::size_t i = 0; i < styles.size(); ++i)
    expectDrawnSprite(content::balloonSvg(styles[i]), std::to_string(i) + " " + styles[i].name);
  expectDrawnSprite(content::burnerFlameSvg(), "burner flame");
}

TEST(BalloonArt, TheWardrobeIsLargeAndStartsWithClassicRed) {
  const auto& styles = content::balloonStyles();
  ASSERT_GE(styles.size(), 32u);
  const auto& first = styles.front();
  ASSERT_GE(first.envelope.size(), 2u);
  const auto red = first.envelope[0];
  EXPECT_GT((red >> 16) & 0xFF, 0xC0u);
  EXPECT_LT((red >> 8) & 0xFF, 0x80u);
  EXPECT_TRUE(std::any_of(first.envelope.begin(), first.envelope.end(),
                          [](std::uint32_t c) { return ((c >> 16) & 0xFF) > 0xF0 && ((c >> 8) & 0xFF) > 0xF0 && (c & 0xFF) > 0xE0; }))
      << "the default has white panels";
}

// Thumbnails as a player sees them: an 8x8 grid of average envelope colours.
std::vector<double> thumbnail(const std::string& svg) {
  const Surface s = rasterise(svg, 96);
  std::vector<double> cells(8 * 8 * 3, 0.0);
  if (!s) return cells;
  const int envelopeHeight = s->h * 7 / 10;  // the basket is the same on every balloon
  std::vector<int> counts(8 * 8, 0);
  for (int y = 0; y < envelopeHeight; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const Rgba p = pixel(s.get(), x, y);
      if (p.a < 128) continue;
      const int cell = (y * 8 / envelopeHeight) * 8 + x * 8 / s->w;
      cells[cell * 3] += p.r;
      cells[cell * 3 + 1] += p.g;
      cells[cell * 3 + 2] += p.b;
      ++counts[cell];
    }
  }
  for (int c = 0; c < 64; ++c)
    for (int k = 0; k < 3; ++k) cells[c * 3 + k] /= std::max(1, counts[c]);
  return cells;
}

TEST(BalloonArt, StylesAreDistinctAtAGlance) {
  const auto& styles = content::balloonStyles();
  std::set<std::string> names;
  std::set<std::string> texts;
  std::vector<std::vector<double>> thumbs;
  for (const auto& style : styles) {
    EXPECT_FALSE(style.name.empty());
    EXPECT_TRUE(names.insert(style.name).second) << "name used twice: " << style.name;
    const std::string svg = content::balloonSvg(style);
    EXPECT_TRUE(texts.insert(svg).second) << "same drawing as another style: " << style.name;
    thumbs.push_back(thumbnail(svg));
  }
  for (std::size_t a = 0; a < thumbs.size(); ++a) {
    for (std::size_t b = a + 1; b < thumbs.size(); ++b) {
      double diff = 0.0;
      for (std::size_t k = 0; k < thumbs[a].size(); ++k) diff += std::abs(thumbs[a][k] - thumbs[b][k]);
      diff /= static_cast<double>(thumbs[a].size());
      EXPECT_GT(diff, 12.0) << styles[a].name << " looks like " << styles[b].name;
    }
  }
}

TEST(BalloonArt, TheFlameAnchorsLandOnTheArt) {
  const double scale = 4.0;  // a large raster so a single pixel sits well inside the shapes
  const Surface balloon = rasterise(content::balloonSvg(content::balloonStyles().front()),
                                    static_cast<int>(content::kBalloonViewHeight * scale));
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->w, static_cast<int>(content::kBalloonViewWidth * scale));
  // The burner can is just below the point; the skirt mouth the flame rises into just above.
  const int bx = static_cast<int>(content::kBurnerPoint.x * scale);
  const int by = static_cast<int>(content::kBurnerPoint.y * scale);
  EXPECT_EQ(pixel(balloon.get(), bx, by + 6).a, 255) << "no burner under the burner point";
  EXPECT_EQ(pixel(balloon.get(), bx, by - 12).a, 255) << "no skirt above the burner point";

  const Surface flame = rasterise(content::burnerFlameSvg(), static_cast<int>(content::kFlameViewHeight * scale));
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->w, static_cast<int>(content::kFlameViewWidth * scale));
  const int fx = static_cast<int>(content::kFlameBase.x * scale);
  const int fy = static_cast<int>(content::kFlameBase.y * scale);
  EXPECT_EQ(pixel(flame.get(), fx, fy - 8).a, 255) << "the flame's base is not at its anchor";
  EXPECT_LT(pixel(flame.get(), fx, fy + 8).a, 255) << "solid flame below its anchor";
}

TEST(BalloonArt, MissingColoursStillDrawABalloon) {
  content::BalloonStyle bare;
  bare.name = "Bare";
  for (const auto pattern : {content::BalloonPattern::Gores, content::BalloonPattern::Patchwork,
                             content::BalloonPattern::SunFace, content::BalloonPattern::Scales}) {
    bare.pattern = pattern;
    expectDrawnSprite(content::balloonSvg(bare), "no envelope colours");
    bare.envelope = {0x3366CC};
    expectDrawnSprite(content::balloonSvg(bare), "one envelope colour");
    bare.envelope.clear();
  }
}

}  // namespace
