// The coin groups' shapes and the pickups' block letters.
#include "content/templates/coin_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace content {

using engine::Vec2;
using coin_shapes::Points;

namespace coin_shapes {

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

// Moves the middle of the bounding box to the origin, not the average of the points: x values 0, 1
// and 5 shift by 2.5, not 2. An empty set returns early because the limits start from p[0].
Points centred(Points p) {
  if (p.empty()) return p;
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (Vec2 v : p) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  Vec2 c{(minX + maxX) / 2, (minY + maxY) / 2};
  for (Vec2& v : p) v -= c;
  return p;
}

Points line(int n, float spacing) {
  Points p;
  for (int i = 0; i < n; ++i) p.push_back({i * spacing, 0.f});
  return centred(p);
}

/// A hump `height` tall over `n` coins.
Points arc(int n, float height, float spacing) {
  Points p;
  // A parabola that is 0 at both ends: 5 coins with height 2 and spacing 1 stand at 0, 1.5, 2,
  // 1.5, 0 before centring. A single coin has `half` = 0 and takes u = 0, which avoids dividing by
  // zero.
  const float half = (n - 1) * spacing / 2;
  for (int i = 0; i < n; ++i) {
    float x = i * spacing - half;
    float u = half > 0 ? x / half : 0.f;
    p.push_back({x, height * (1 - u * u)});
  }
  return centred(p);
}

// Coins are evenly spaced in x, not along the curve, so neighbours on steep parts lie further
// apart. `wavelength` is in the same units as `spacing` and must not be 0.
Points wave(int n, float amplitude, float wavelength, float spacing, float phase) {
  Points p;
  for (int i = 0; i < n; ++i) {
    float x = i * spacing;
    p.push_back({x, amplitude * std::sin(2 * kPi * x / wavelength + phase)});
  }
  return centred(p);
}

// Even coins are low and odd ones high, so an odd `n` starts and ends low.
Points zigzag(int n, float height, float spacing) {
  Points p;
  for (int i = 0; i < n; ++i) p.push_back({i * spacing, (i % 2 == 0) ? 0.f : height});
  return centred(p);
}

Points block(int columns, int rows, float spacing) {
  Points p;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) p.push_back({c * spacing, r * spacing});
  return centred(p);
}

// Stops before the full turn, which would repeat the first coin. The origin need not be the
// circle's centre: 3 coins at radius 1 span x from -0.5 to 1 and are shifted by -0.25.
Points ring(int n, float radius) {
  Points p;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * i / n;
    p.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return centred(p);
}

/// The classic heart curve, `width` across, coins evenly spaced along it.
Points heart(float width, float spacing) {
  // The curve below runs from -16 to 16 in x, hence the 32.
  const float s = width / 32.f;
  auto at = [s](float t) {
    float x = 16 * std::pow(std::sin(t), 3.f);
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    return Vec2{x * s, y * s};
  };
  // One half from the top notch to the bottom tip, mirrored: a coin sits on each point of the
  // outline rather than two either side of it.
  constexpr int kSamples = 360;
  std::vector<Vec2> curve;
  // Running length of the curve up to each sample, with the same indices as `curve`; it turns a
  // distance along the outline into a point.
  std::vector<float> along{0.f};
  for (int i = 0; i <= kSamples; ++i) curve.push_back(at(kPi * static_cast<float>(i) / kSamples));
  for (std::size_t i = 1; i < curve.size(); ++i) along.push_back(along.back() + (curve[i] - curve[i - 1]).length());
  // Rounds to whole steps and lets the spacing give a little: a half outline of 10.4 at spacing 1
  // becomes 10 steps of 1.04. The two ends add one coin each and the steps between add two, so 10
  // steps make 20 coins.
  const int steps = std::max(2, static_cast<int>(std::lround(along.back() / spacing)));
  Points p;
  // Never reset, since the targets only grow. Each coin takes the first sample at or past its
  // target, without interpolating; the 360 samples keep that error small.
  std::size_t j = 0;
  for (int k = 0; k <= steps; ++k) {
    float target = along.back() * static_cast<float>(k) / static_cast<float>(steps);
    while (j + 1 < along.size() && along[j] < target) ++j;
    Vec2 v = curve[j];
    if (k == 0 || k == steps) {
      // Sets x to exactly 0, as the sine of a float pi is not quite 0, and adds one coin where
      // mirroring would stack two.
      p.push_back({0.f, v.y});
    } else {
      p.push_back(v);
      p.push_back({-v.x, v.y});
    }
  }
  return centred(p);
}

/// A chevron rising to a peak and back down, `rows` coins thick.
Points chevron(int n, float rise, int rows, float spacing) {
  Points p;
  // The peak's index and also a divisor, so `n` must be at least 2. With n = 5 and rise 2 the top
  // row stands at 0, 1, 2, 1, 0, and each further row lies one spacing lower.
  const int mid = n / 2;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < n; ++i) {
      float x = i * spacing;
      float y = rise * (1.f - std::fabs(static_cast<float>(i - mid)) / static_cast<float>(mid)) - r * spacing;
      p.push_back({x, y});
    }
  return centred(p);
}

// Does not centre the result, so parts moved with shifted() keep their places relative to each
// other. Coins that coincide are all kept.
Points join(std::initializer_list<Points> parts) {
  Points all;
  for (const Points& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Points shifted(Points p, Vec2 by) {
  for (Vec2& v : p) v += by;
  return p;
}

}  // namespace coin_shapes

namespace {

// The rows of one letter must be equally long: coinWord measures the first and reads the others to
// that width.
struct Glyph {
  char letter;
  const char* rows[5];
};

// Block letters, top row first.
constexpr Glyph kGlyphs[] = {
    {'A', {" XX ", "X  X", "XXXX", "X  X", "X  X"}},
    {'E', {"XXX", "X  ", "XX ", "X  ", "XXX"}},
    {'G', {" XXX", "X   ", "X XX", "X  X", " XX "}},
    {'H', {"X  X", "X  X", "XXXX", "X  X", "X  X"}},
    {'I', {"XXX", " X ", " X ", " X ", "XXX"}},
    {'L', {"X  ", "X  ", "X  ", "X  ", "XXX"}},
    {'O', {" XX ", "X  X", "X  X", "X  X", " XX "}},
    {'P', {"XXX ", "X  X", "XXX ", "X   ", "X   "}},
    {'U', {"X  X", "X  X", "X  X", "X  X", " XX "}},
    {'W', {"X   X", "X   X", "X X X", "X X X", " X X "}},
    {'Y', {"X   X", " X X ", "  X  ", "  X  ", "  X  "}},
    {'!', {"X", "X", "X", " ", "X"}},
};

}  // namespace

// Matches characters exactly, so a lower-case letter counts as unknown and leaves a gap.
Points coinWord(const char* word, float spacing) {
  Points p;
  int column = 0;
  for (const char* c = word; *c; ++c) {
    const Glyph* glyph = nullptr;
    for (const Glyph& g : kGlyphs)
      if (g.letter == *c) glyph = &g;
    if (!glyph) {
      column += 2;  // unknown letters and spaces leave a gap
      continue;
    }
    const int width = static_cast<int>(std::strlen(glyph->rows[0]));
    // Row 0 is the top of the letter, so it gets the highest y, 4 spacings up.
    for (int r = 0; r < 5; ++r)
      for (int x = 0; x < width; ++x)
        if (glyph->rows[r][x] == 'X') p.push_back({(column + x) * spacing, (4 - r) * spacing});
    column += width + 1;
  }
  return coin_shapes::centred(p);
}

}  // namespace content
