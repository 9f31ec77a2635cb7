#include "content/art/sky_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace content {
namespace {

constexpr double kW = kCloudBandViewWidth;
constexpr double kH = kCloudBandViewHeight;

// A small fixed-seed generator: the same band must come out byte for byte every run.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  double unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xFFFFFF) / static_cast<double>(0x1000000);
  }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  std::uint32_t state_;
};

struct Puff {
  double x;
  double y;
  double r;
};

// The flat underside: a pill joining the lowest puffs.
struct Pill {
  double x0;
  double x1;
  double top;
  double bottom;
};

struct Cloud {
  std::vector<Puff> puffs;
  Pill base{};
};

// Where a cloud sits in the band and roughly how it is built.
struct CloudSpec {
  double cx;      // centre of its width
  double bottom;  // lowest point of its outline
  double height;  // outline top to bottom
  double aspect;  // width over height, before the puffs settle
  std::uint32_t seed;
  bool towers;    // heaped cumulus tops (near clouds)
};

struct Palette {
  const char* outline;
  const char* shade;
  const char* lit;       // top of the sunlit puffs
  const char* litBelow;  // their underside
  double line;           // outline width in view units
  double outlineAlpha;
  double shadeAlpha;
  double litAlpha;
  double gleamAlpha;  // the little white highlights
};

struct Band {
  Palette palette;
  std::vector<CloudSpec> clouds;
};

// Near clouds wear the sprite clouds' colours; far ones take on the sky's blue and
// let it through, so the slower layer reads as further away.
constexpr Palette kNear{"#9DB1CF", "#CCD8EA", "#FFFFFF", "#F1F6FD", 4.0, 1.0, 1.0, 1.0, 0.9};
constexpr Palette kFar{"#A3BCDF", "#CADAF0", "#FAFCFF", "#E4EDF9", 3.0, 0.55, 0.7, 0.85, 0.55};
constexpr Palette kFarthest{"#AFC7E6", "#D0DFF3", "#F4F8FE", "#DEE9F7", 3.0, 0.4, 0.55, 0.7, 0.4};

const std::array<Band, 4>& bands() {
  static const std::array<Band, 4> all{{
      {kNear, {{640, 372, 236, 2.75, 11, true}, {1730, 238, 150, 2.3, 12, true}}},
      {kNear,
       {{400, 292, 168, 2.35, 21, true}, {1320, 376, 250, 2.5, 22, true}, {2080, 170, 104, 2.1, 23, false}}},
      {kFar,
       {{300, 150, 78, 3.2, 31, false},
        {930, 262, 104, 3.0, 32, false},
        {1560, 118, 66, 3.4, 33, false},
        {2070, 312, 92, 2.8, 34, false}}},
      {kFarthest,
       {{470, 236, 62, 3.8, 41, false}, {1250, 120, 52, 3.4, 42, false}, {1900, 300, 70, 4.0, 43, false}}},
  }};
  return all;
}

// One try at a cloud of n main puffs in a unit frame: underside near y = 0, puffs
// chained left to right, each overlapping the next the way the sprite clouds do.
Cloud chain(const CloudSpec& spec, int n) {
  Rng rng(spec.seed);
  const double peak = rng.range(0.35, 0.65);
  const double heap = spec.towers ? 0.3 : 0.14;
  std::vector<Puff> row;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    const double d = (t - peak) / 0.34;
    const bool end = i == 0 || i == n - 1;
    const double r = (0.24 + heap * std::exp(-d * d)) * rng.range(0.9, 1.1) * (end ? 0.78 : 1.0);
    double x = 0.0;
    if (i > 0) {
      const Puff& prev = row.back();
      const bool joinsEnd = end || i == 1;
      x = prev.x + (prev.r + r) * (joinsEnd ? rng.range(0.46, 0.54) : rng.range(0.58, 0.66));
    }
    // The ends hang a little lower, rounding the underside off.
    row.push_back({x, end ? -r * 0.7 : -r * rng.range(0.8, 0.92), r});
  }
  Cloud c;
  c.puffs = row;
  // A lumpy belly under some of the joins.
  for (int i = 1; i + 2 < n; i += 2) {
    const double r = 0.5 * (row[i].r + row[i + 1].r) * rng.range(0.55, 0.65);
    c.puffs.push_back({(row[i].x + row[i + 1].x) / 2 + rng.range(-0.04, 0.04), -r * 0.82, r});
  }
  if (spec.towers) {
    const auto big = std::max_element(row.begin(), row.end(), [](const Puff& a, const Puff& b) { return a.r < b.r; });
    const double side = rng.unit() < 0.5 ? -1.0 : 1.0;
    c.puffs.push_back({big->x + side * big->r * 0.36, big->y - big->r * 0.55, big->r * 0.66});
  }
  const double pillHeight = 0.34 + (spec.towers ? 0.04 : 0.0);
  const double pillBottom = std::max(row.front().y + row.front().r, row.back().y + row.back().r) - row.front().r * 0.3;
  c.base = {row.front().x, row.back().x, pillBottom - pillHeight, pillBottom};
  return c;
}

double aspectOf(const Cloud& c) {
  double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
  for (const Puff& p : c.puffs) {
    top = std::min(top, p.y - p.r);
    bottom = std::max(bottom, p.y + p.r);
    left = std::min(left, p.x - p.r);
    right = std::max(right, p.x + p.r);
  }
  return (right - left) / (bottom - top);
}

Cloud shape(const CloudSpec& spec) {
  // As many puffs as it takes to stretch to the wanted width.
  Cloud c = chain(spec, 3);
  for (int n = 4; n <= 14 && aspectOf(c) < spec.aspect; ++n) c = chain(spec, n);

  // Fit the unit cloud to its place in the band, keeping the puffs round.
  double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
  for (const Puff& p : c.puffs) {
    top = std::min(top, p.y - p.r);
    bottom = std::max(bottom, p.y + p.r);
    left = std::min(left, p.x - p.r);
    right = std::max(right, p.x + p.r);
  }
  const double s = spec.height / (bottom - top);
  const double dx = spec.cx - (left + right) / 2 * s;
  const double dy = spec.bottom - bottom * s;
  for (Puff& p : c.puffs) p = {p.x * s + dx, p.y * s + dy, p.r * s};
  c.base = {c.base.x0 * s + dx, c.base.x1 * s + dx, c.base.top * s + dy, c.base.bottom * s + dy};
  return c;
}

// --- SVG text -------------------------------------------------------------------------

class Svg {
 public:
  std::string text;

  void num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.1f", std::abs(v) < 0.05 ? 0.0 : v);
    text += buf;
  }

  // All subpaths run clockwise, so one path under the nonzero rule paints their union
  // once: see-through clouds do not darken where the puffs overlap.
  void ellipse(double cx, double cy, double rx, double ry) {
    text += 'M';
    num(cx + rx);
    num(cy);
    for (const double side : {-1.0, 1.0}) {
      text += 'A';
      num(rx);
      num(ry);
      text += " 0 1 1";
      num(cx + side * rx);
      num(cy);
    }
    text += 'Z';
  }

  void pill(const Pill& p, double grow) {
    const double r = (p.bottom - p.top) / 2 + grow;
    const double y0 = p.top - grow;
    const double y1 = p.bottom + grow;
    text += 'M';
    num(p.x0);
    num(y0);
    text += 'L';
    num(p.x1);
    num(y0);
    text += 'A';
    num(r);
    num(r);
    text += " 0 0 1";
    num(p.x1);
    num(y1);
    text += 'L';
    num(p.x0);
    num(y1);
    text += 'A';
    num(r);
    num(r);
    text += " 0 0 1";
    num(p.x0);
    num(y0);
    text += 'Z';
  }

  void open(const std::string& fill, double alpha) {
    text += "<path fill=\"" + fill + "\"";
    if (alpha < 1.0) {
      char buf[32];
      std::snprintf(buf, sizeof buf, " fill-opacity=\"%.2f\"", alpha);
      text += buf;
    }
    text += " d=\"";
  }
  void close() { text += "\"/>\n"; }
};

// The sunlit part of a puff: smaller and nudged up-left, leaving a shaded rim below right.
Puff lit(const Puff& p) { return {p.x - 0.06 * p.r, p.y - 0.12 * p.r, 0.9 * p.r}; }

void drawCloud(Svg& svg, const Cloud& c, const Palette& pal, int index) {
  svg.open(pal.outline, pal.outlineAlpha);
  for (const Puff& p : c.puffs) svg.ellipse(p.x, p.y, p.r + pal.line, p.r + pal.line);
  svg.pill(c.base, pal.line);
  svg.close();

  svg.open(pal.shade, pal.shadeAlpha);
  for (const Puff& p : c.puffs) svg.ellipse(p.x, p.y, p.r, p.r);
  svg.pill(c.base, 0.0);
  svg.close();

  svg.open("url(#c" + std::to_string(index) + ")", pal.litAlpha);
  for (const Puff& p : c.puffs) {
    const Puff l = lit(p);
    svg.ellipse(l.x, l.y, l.r, l.r);
  }
  svg.close();

  // Gleams only on puffs whose upper left shows against the sky, biggest first.
  std::vector<Puff> gleams;
  for (const Puff& p : c.puffs) {
    const Puff l = lit(p);
    const double gx = l.x - 0.33 * l.r;
    const double gy = l.y - 0.42 * l.r;
    const bool covered = std::any_of(c.puffs.begin(), c.puffs.end(), [&](const Puff& o) {
      if (&o == &p) return false;
      const Puff lo = lit(o);
      return std::hypot(gx - lo.x, gy - lo.y) < lo.r * 0.98 && lo.y < l.y + l.r * 0.5;
    });
    if (!covered) gleams.push_back(l);
  }
  std::sort(gleams.begin(), gleams.end(), [](const Puff& a, const Puff& b) { return a.r > b.r; });
  const std::size_t keep = c.puffs.size() > 8 ? 4 : 3;
  if (gleams.size() > keep) gleams.resize(keep);
  if (gleams.empty()) return;
  svg.open("#FFFFFF", pal.gleamAlpha);
  for (const Puff& l : gleams) svg.ellipse(l.x - 0.33 * l.r, l.y - 0.42 * l.r, 0.31 * l.r, 0.155 * l.r);
  svg.close();
}

}  // namespace

int cloudBandCount() { return static_cast<int>(bands().size()); }

std::string cloudBandSvg(int variant) {
  const int count = cloudBandCount();
  const Band& band = bands()[static_cast<std::size_t>(((variant % count) + count) % count)];
  std::vector<Cloud> clouds;
  for (const CloudSpec& spec : band.clouds) clouds.push_back(shape(spec));

  Svg svg;
  char head[160];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                static_cast<int>(kW), static_cast<int>(kH), static_cast<int>(kW), static_cast<int>(kH));
  svg.text = head;
  svg.text += "<defs>\n";
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    double top = 1e9;
    for (const Puff& p : clouds[i].puffs) top = std::min(top, p.y - p.r);
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "<linearGradient id=\"c%zu\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"%.1f\" x2=\"0\" "
                  "y2=\"%.1f\"><stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"1\" stop-color=\"%s\"/>"
                  "</linearGradient>\n",
                  i, top, clouds[i].base.bottom, band.palette.lit, band.palette.litBelow);
    svg.text += buf;
  }
  svg.text += "</defs>\n";
  for (std::size_t i = 0; i < clouds.size(); ++i) drawCloud(svg, clouds[i], band.palette, static_cast<int>(i));
  svg.text += "</svg>\n";
  return svg.text;
}

}  // namespace content
