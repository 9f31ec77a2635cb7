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

// Puffs heaped on a flat underside: the line y = base, drawn solid from x0 to x1 and
// rounded off beyond by the end puffs.
struct Cloud {
  std::vector<Puff> puffs;
  double base = 0.0;
  double x0 = 0.0;
  double x1 = 0.0;
  std::size_t row = 0;  // puffs[0..row) run along the underside, left to right
  bool heaped = false;
};

// Where a cloud sits in the band and roughly how it is built.
struct CloudShape {
  double cx;      // centre of its width
  double bottom;  // its underside
  double height;  // underside to top
  double aspect;  // width over height, roughly
  std::uint32_t seed;
  bool heaped;    // towering cumulus (near) rather than a low flat bank (far)
  int humps = 1;  // how many crests along its top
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
  std::vector<CloudShape> clouds;
};

// Near clouds wear the sprite clouds' colours; far ones take on the sky's blue and
// let it through, so the slower layer reads as further away.
constexpr Palette kNear{"#9DB1CF", "#CCD8EA", "#FFFFFF", "#F1F6FD", 4.0, 1.0, 1.0, 1.0, 0.9};
constexpr Palette kFar{"#A3BCDF", "#D2E0F3", "#FFFFFF", "#EAF1FB", 3.0, 0.4, 0.5, 0.66, 0.3};
constexpr Palette kFarthest{"#AFC7E6", "#D6E3F5", "#FCFDFF", "#E6EEF9", 3.0, 0.32, 0.42, 0.56, 0.2};

const std::array<Band, 4>& bands() {
  static const std::array<Band, 4> all{{
      {kNear, {{640, 372, 236, 2.75, 11, true}, {1730, 238, 150, 2.3, 12, true}}},
      {kNear,
       {{400, 292, 168, 2.35, 21, true}, {1320, 376, 250, 2.5, 22, true}, {2080, 170, 104, 2.1, 23, true}}},
      {kFar,
       {{300, 150, 70, 3.6, 31, false, 2},
        {930, 262, 100, 2.6, 32, false, 1},
        {1560, 108, 50, 5.5, 33, false, 1},
        {2070, 318, 84, 3.4, 34, false, 2}}},
      {kFarthest,
       {{430, 232, 56, 4.6, 41, false, 2},
        {1170, 112, 46, 3.0, 42, false, 1},
        {1640, 334, 40, 6.0, 43, false, 1},
        {2080, 196, 58, 3.8, 44, false, 2}}},
  }};
  return all;
}

struct Bounds {
  double left = 1e9, right = -1e9, top = 1e9;
};

Bounds bounds(const Cloud& c) {
  Bounds b;
  for (const Puff& p : c.puffs) {
    b.left = std::min(b.left, p.x - p.r);
    b.right = std::max(b.right, p.x + p.r);
    b.top = std::min(b.top, std::min(p.y - p.r, c.base));
  }
  return b;
}

// One try at a cloud of n main puffs in a unit frame, underside at y = 0: puffs chained
// left to right, each overlapping the next the way the sprite clouds do, sunk a little
// into the flat underside.
Cloud chain(const CloudShape& form, int n) {
  Rng rng(form.seed);
  // Long far clouds lie flatter, like banks of haze.
  const double heap = form.heaped ? 0.3 : (form.aspect > 4.5 ? 0.08 : 0.16);
  const double peaks[2] = {form.humps > 1 ? rng.range(0.18, 0.4) : rng.range(0.35, 0.65), rng.range(0.62, 0.82)};
  const double second = form.humps > 1 ? rng.range(0.5, 0.85) : 0.0;
  const double spread = form.humps > 1 ? 0.2 : 0.34;
  std::vector<Puff> row;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    const double d0 = (t - peaks[0]) / spread;
    const double d1 = (t - peaks[1]) / spread;
    const double crest = std::max(std::exp(-d0 * d0), second * std::exp(-d1 * d1));
    const bool end = i == 0 || i == n - 1;
    const double wobble = form.heaped ? 0.14 : 0.25;  // far banks are more ragged
    const double r = (0.26 + heap * crest) * rng.range(1.0 - wobble, 1.0 + wobble) * (end ? 0.72 : 1.0);
    double x = 0.0;
    if (i > 0) {
      const Puff& prev = row.back();
      x = prev.x + (prev.r + r) * (end || i == 1 ? rng.range(0.5, 0.58) : rng.range(0.6, 0.7));
    }
    // The end puffs sit highest, so they round the underside's corners off.
    const double lift = end ? 0.78 : (form.heaped ? rng.range(0.55, 0.72) : rng.range(0.38, 0.52));
    row.push_back({x, -r * lift, r});
  }
  Cloud c;
  c.puffs = row;
  if (form.heaped) {
    const auto big = std::max_element(row.begin(), row.end(), [](const Puff& a, const Puff& b) { return a.r < b.r; });
    const double side = rng.unit() < 0.5 ? -1.0 : 1.0;
    c.puffs.push_back({big->x + side * big->r * 0.34, big->y - big->r * 0.5, big->r * 0.68});
  }
  c.base = 0.0;
  c.x0 = row.front().x;
  c.x1 = row.back().x;
  c.row = row.size();
  c.heaped = form.heaped;
  return c;
}

Cloud shape(const CloudShape& form) {
  // As many puffs as it takes to stretch to the wanted width.
  const auto aspect = [](const Cloud& c) {
    const Bounds b = bounds(c);
    return (b.right - b.left) / (c.base - b.top);
  };
  Cloud c = chain(form, 3);
  for (int n = 4; n <= 14 && aspect(c) < form.aspect; ++n) c = chain(form, n);

  // Fit the unit cloud to its place in the band, keeping the puffs round.
  const Bounds b = bounds(c);
  const double s = form.height / (c.base - b.top);
  const double dx = form.cx - (b.left + b.right) / 2 * s;
  const double dy = form.bottom - c.base * s;
  for (Puff& p : c.puffs) p = {p.x * s + dx, p.y * s + dy, p.r * s};
  c.base = c.base * s + dy;
  c.x0 = c.x0 * s + dx;
  c.x1 = c.x1 * s + dx;
  return c;
}

// --- outlines -------------------------------------------------------------------------

// Each drawn layer is the union of its puffs cut off at a flat line, traced as one
// outline: upper edge left to right, lower edge back. One path per layer means a
// see-through cloud does not darken where its puffs overlap.
struct Layer {
  std::vector<Puff> puffs;
  double line;         // nothing below this
  double runX0 = 1.0;  // the lower edge follows the line from runX0 to runX1
  double runX1 = 0.0;
  // Where these overlap the puffs, the lower edge follows their bottoms instead: the
  // scalloped hem of the sunlit part.
  std::vector<Puff> hem;

  const Puff& circle(int id) const {
    const auto i = static_cast<std::size_t>(id);
    return i < puffs.size() ? puffs[i] : hem[i - puffs.size()];
  }
};

// Which shape forms an edge at x (a puff's index, or -1 for the flat line) and where.
struct EdgeAt {
  int id;
  double y;
};

EdgeAt upperEdge(const Layer& l, double x) {
  EdgeAt e{-1, l.line};
  for (std::size_t i = 0; i < l.puffs.size(); ++i) {
    const Puff& p = l.puffs[i];
    const double dx = x - p.x;
    if (std::abs(dx) > p.r + 1e-6) continue;
    const double y = p.y - std::sqrt(std::max(0.0, p.r * p.r - dx * dx));
    if (y < e.y) e = {static_cast<int>(i), y};
  }
  return e;
}

EdgeAt lowerEdge(const Layer& l, double x) {
  if (x >= l.runX0 && x <= l.runX1) return {-1, l.line};
  EdgeAt e{-1, -1e9};
  for (std::size_t i = 0; i < l.puffs.size(); ++i) {
    const Puff& p = l.puffs[i];
    const double dx = x - p.x;
    if (std::abs(dx) > p.r + 1e-6) continue;
    const double y = p.y + std::sqrt(std::max(0.0, p.r * p.r - dx * dx));
    if (y > e.y) e = {static_cast<int>(i), y};
  }
  if (e.id < 0 || e.y > l.line) e = {-1, l.line};
  EdgeAt h{-1, -1e9};
  for (std::size_t i = 0; i < l.hem.size(); ++i) {
    const Puff& p = l.hem[i];
    const double dx = x - p.x;
    if (std::abs(dx) > p.r + 1e-6) continue;
    const double y = p.y + std::sqrt(std::max(0.0, p.r * p.r - dx * dx));
    if (y > h.y) h = {static_cast<int>(l.puffs.size() + i), y};
  }
  return h.id >= 0 && h.y < e.y ? h : e;
}

// Stretches of x over which one shape forms the edge.
struct Piece {
  int id;
  double from;
  double to;
};

template <class Edge>
std::vector<Piece> pieces(const Layer& l, double left, double right, Edge edge) {
  std::vector<Piece> out;
  const int steps = std::max(8, static_cast<int>(std::ceil((right - left) / 0.5)));
  double x = left;
  int id = edge(l, x).id;
  double from = left;
  for (int k = 1; k <= steps; ++k) {
    const double next = left + (right - left) * k / steps;
    const int nextId = edge(l, next).id;
    if (nextId != id) {
      double a = x, b = next;
      for (int it = 0; it < 40; ++it) {
        const double m = (a + b) / 2;
        (edge(l, m).id == id ? a : b) = m;
      }
      out.push_back({id, from, a});
      from = a;
      id = nextId;
    }
    x = next;
  }
  out.push_back({id, from, right});
  return out;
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
  void point(char op, double x, double y) {
    text += op;
    num(x);
    num(y);
  }
  // Clockwise along a puff, never more than a quarter turn at a time.
  void arc(const Puff& p, double x, double y) {
    text += 'A';
    num(p.r);
    num(p.r);
    text += " 0 0 1";
    num(x);
    num(y);
  }

  template <class Edge>
  void edge(const Layer& l, const std::vector<Piece>& ps, bool forward, Edge at) {
    for (std::size_t k = 0; k < ps.size(); ++k) {
      const Piece& piece = ps[forward ? k : ps.size() - 1 - k];
      const double from = forward ? piece.from : piece.to;
      const double to = forward ? piece.to : piece.from;
      const double yFrom = piece.id < 0 ? l.line : at(l.circle(piece.id), from);
      if (text.back() == '"') point('M', from, yFrom);
      if (piece.id < 0) {
        point('L', to, l.line);
        continue;
      }
      const Puff& p = l.circle(piece.id);
      if ((p.x - from) * (p.x - to) < 0) arc(p, p.x, at(p, p.x));
      arc(p, to, at(p, to));
    }
  }

  void layer(const Layer& l) {
    double left = 1e9, right = -1e9;
    for (const Puff& p : l.puffs) {
      left = std::min(left, p.x - p.r);
      right = std::max(right, p.x + p.r);
    }
    const auto top = [](const Puff& p, double x) {
      const double dx = std::min(std::abs(x - p.x), p.r);
      return p.y - std::sqrt(p.r * p.r - dx * dx);
    };
    const auto bottom = [&l](const Puff& p, double x) {
      const double dx = std::min(std::abs(x - p.x), p.r);
      return std::min(l.line, p.y + std::sqrt(p.r * p.r - dx * dx));
    };
    edge(l, pieces(l, left, right, upperEdge), true, top);
    edge(l, pieces(l, left, right, lowerEdge), false, bottom);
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
  const double height = c.base - bounds(c).top;

  Layer outline{{}, c.base + pal.line, c.x0, c.x1, {}};
  for (const Puff& p : c.puffs) outline.puffs.push_back({p.x, p.y, p.r + pal.line});
  svg.open(pal.outline, pal.outlineAlpha);
  svg.layer(outline);
  svg.close();

  svg.open(pal.shade, pal.shadeAlpha);
  svg.layer({c.puffs, c.base, c.x0, c.x1, {}});
  svg.close();

  // The sunlit tops stop short of the underside, which stays in shade, hemmed in
  // little scallops like the sprite clouds' bellies.
  Layer sunlit{{}, c.base - height * 0.05, 1.0, 0.0, {}};
  for (const Puff& p : c.puffs) sunlit.puffs.push_back(lit(p));
  // Near clouds get a scallop under each puff, far ones a few broad ones: less detail
  // further off. Wide scallops at the ends reach past the sunlit part, so the hem never
  // stops short inside it.
  for (const std::size_t end : {std::size_t{0}, c.row - 1}) {
    const Puff& p = c.puffs[end];
    const double r = p.r * 3.6;
    sunlit.hem.push_back({p.x, sunlit.line - height * 0.025 - r, r});
  }
  if (c.heaped) {
    for (std::size_t i = 1; i + 1 < c.row; ++i) {
      const Puff& p = c.puffs[i];
      const double r = p.r * 1.05;
      sunlit.hem.push_back({p.x, sunlit.line - height * (i % 2 ? 0.05 : 0.025) - r, r});
    }
  } else {
    const int n = std::max(1, static_cast<int>(std::lround((c.x1 - c.x0) / (height * 1.3))));
    const double step = (c.x1 - c.x0) / n;
    for (int k = 0; k < n; ++k) {
      const double r = step * 0.9;
      sunlit.hem.push_back({c.x0 + step * (k + 0.5), sunlit.line - height * (k % 2 ? 0.04 : 0.02) - r, r});
    }
  }
  svg.open("url(#c" + std::to_string(index) + ")", 1.0);
  svg.layer(sunlit);
  svg.close();

  // Gleams only on puffs whose upper left shows against the sky, biggest first.
  std::vector<Puff> gleams;
  for (std::size_t i = 0; i < sunlit.puffs.size(); ++i) {
    const Puff& l = sunlit.puffs[i];
    const double gx = l.x - 0.33 * l.r;
    const double gy = l.y - 0.42 * l.r;
    bool covered = gy > lowerEdge(sunlit, gx).y - l.r * 0.35;
    for (std::size_t j = 0; j < sunlit.puffs.size() && !covered; ++j) {
      const Puff& o = sunlit.puffs[j];
      covered = j != i && std::hypot(gx - o.x, gy - o.y) < o.r * 0.98 && o.y < l.y + l.r * 0.5;
    }
    if (!covered) gleams.push_back(l);
  }
  std::sort(gleams.begin(), gleams.end(), [](const Puff& a, const Puff& b) { return a.r > b.r; });
  const std::size_t keep = c.puffs.size() > 8 ? 4 : 3;
  if (gleams.size() > keep) gleams.resize(keep);
  if (gleams.empty()) return;
  svg.open("#FFFFFF", pal.gleamAlpha);
  for (const Puff& l : gleams) {
    const double cx = l.x - 0.33 * l.r, cy = l.y - 0.42 * l.r, rx = 0.31 * l.r, ry = 0.155 * l.r;
    svg.point('M', cx + rx, cy);
    svg.text += 'A';
    svg.num(rx);
    svg.num(ry);
    svg.text += " 0 1 1";
    svg.num(cx - rx);
    svg.num(cy);
    svg.text += 'A';
    svg.num(rx);
    svg.num(ry);
    svg.text += " 0 1 1";
    svg.num(cx + rx);
    svg.num(cy);
    svg.text += 'Z';
  }
  svg.close();
}

}  // namespace

int cloudBandCount() { return static_cast<int>(bands().size()); }

std::string cloudBandSvg(int variant) {
  const int count = cloudBandCount();
  const Band& band = bands()[static_cast<std::size_t>(((variant % count) + count) % count)];
  std::vector<Cloud> clouds;
  for (const CloudShape& form : band.clouds) clouds.push_back(shape(form));

  Svg svg;
  char head[160];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                static_cast<int>(kW), static_cast<int>(kH), static_cast<int>(kW), static_cast<int>(kH));
  svg.text = head;
  svg.text += "<defs>\n";
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    const double top = bounds(clouds[i]).top;
    // The rasteriser ignores fill-opacity on gradient fills, so the stops carry it.
    const double a = band.palette.litAlpha;
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "<linearGradient id=\"c%zu\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"%.1f\" x2=\"0\" "
                  "y2=\"%.1f\"><stop offset=\"0\" stop-color=\"%s\" stop-opacity=\"%.2f\"/>"
                  "<stop offset=\"1\" stop-color=\"%s\" stop-opacity=\"%.2f\"/></linearGradient>\n",
                  i, top, clouds[i].base, band.palette.lit, a, band.palette.litBelow, a);
    svg.text += buf;
  }
  svg.text += "</defs>\n";
  for (std::size_t i = 0; i < clouds.size(); ++i) drawCloud(svg, clouds[i], band.palette, static_cast<int>(i));
  svg.text += "</svg>\n";
  return svg.text;
}

}  // namespace content
