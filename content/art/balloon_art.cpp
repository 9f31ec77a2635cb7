/*
 * Builds SVG text for hot-air balloons and for a burner flame. A balloon style names a pattern,
 * whose function describes coloured regions as polygons in surface coordinates, longitude and
 * height; each region is clipped to the visible half, cut into short edges, projected onto the
 * 200x280 view and appended to one growing string. Elements written later cover earlier ones, so
 * the order of calls is the depth order: rigging, envelope base colour, pattern, seams, tape,
 * shading, outline. The gradients are written first and are referred to by id from the drawing
 * code. Apart from the style table, which is built once, the only state is the text being
 * assembled.
 */
#include "content/art/balloon_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = kPi * 2.0;

// Envelope geometry in the 200x280 view. The envelope is a surface of revolution:
// a dome down to the equator, then a taper to the neck.
constexpr double kCx = 100.0;
// The crown-to-equator height equals this radius, so the dome's profile is a quarter circle, with
// the equator at y = 4 + 94 = 98.
constexpr double kRadius = 94.0;
constexpr double kCrownY = 4.0;
constexpr double kEquatorY = kCrownY + kRadius;
constexpr double kNeckY = 194.0;
// The neck spans x 77 to 123 at y 194. drawRigging repeats these positions as literals for the
// skirt, so a change here has to be made there too.
constexpr double kNeckHalf = 23.0;
// Both profile functions switch formula at this height, and patterns place their bands by t, so
// changing it moves every design up or down the envelope.
constexpr double kDomeShare = 0.55;  // share of the height parameter spent on the dome
// A latitude is lowered by this share of its half width at the front and by nothing at the rim. At
// the equator that is 0.07 * 94 = 6.6 units.
constexpr double kTilt = 0.07;       // latitudes sag a little: seen from slightly above

// A point on the view, and one on the envelope's surface: longitude u (0 faces the
// viewer, the visible half is -pi/2..pi/2) and height t (0 crown, 1 neck).
struct P {
  // View coordinates follow SVG: y grows downwards.
  double x;
  double y;
};
// Patterns may produce points outside the visible range; clipToFront cuts filled regions back to
// it, and onEnvelope clamps whatever reaches it.
struct S {
  double u;
  double t;
};
using Poly = std::vector<S>;

// Runs from y 4 at t = 0 to 98 at t = 0.55 along the quarter circle, then in a straight line to
// 194 at t = 1. Both branches give 98 at the join, so there is no step.
double centreY(double t) {
  if (t <= kDomeShare) return kEquatorY - kRadius * std::cos(t / kDomeShare * kHalfPi);
  const double s = (t - kDomeShare) / (1.0 - kDomeShare);
  return kEquatorY + s * (kNeckY - kEquatorY);
}

// Goes from 0 at the crown to 94 at t = 0.55 and down to 23 at the neck. The argument must not
// exceed 1: beyond that the cosine turns negative and pow with a fractional exponent yields NaN.
double halfWidth(double t) {
  if (t <= kDomeShare) return kRadius * std::sin(t / kDomeShare * kHalfPi);
  const double s = (t - kDomeShare) / (1.0 - kDomeShare);
  return kNeckHalf + (kRadius - kNeckHalf) * std::pow(std::cos(s * kHalfPi), 0.85);
}

// View units travelled along a meridian per unit of t.
double meridianSpeed(double t) {
  // A numeric slope over t - h to t + h. At the ends the clamp makes it one-sided, and dividing by
  // the actual b - a keeps the result right there. Callers must pass t within 0..1, or the
  // interval shrinks to nothing. On the dome the speed is constant at about 94 * (pi / 2) / 0.55 =
  // 268 units per unit of t.
  const double h = 1e-4;
  const double a = std::clamp(t - h, 0.0, 1.0);
  const double b = std::clamp(t + h, 0.0, 1.0);
  const double dy = centreY(b) - centreY(a);
  const double dw = halfWidth(b) - halfWidth(a);
  return std::sqrt(dy * dy + dw * dw) / (b - a);
}

// Longitude becomes a sine, so equal angles crowd together towards the rim. Clamping u matters
// because past pi / 2 the sine would fold the point back inside the outline.
P onEnvelope(S s) {
  const double u = std::clamp(s.u, -kHalfPi, kHalfPi);
  const double t = std::clamp(s.t, 0.0, 1.0);
  const double w = halfWidth(t);
  return {kCx + w * std::sin(u), centreY(t) + kTilt * w * std::cos(u)};
}

// Sutherland-Hodgman against the visible half of the surface.
Poly clipToFront(const Poly& in) {
  // Works on a copy that each of the four clips replaces in turn, so the result of one boundary is
  // the input of the next. A region wholly outside comes back empty.
  Poly poly = in;
  // The callback returns a signed distance from one boundary: zero or positive means inside.
  const auto clipEdge = [&poly](const std::function<double(S)>& inside) {
    if (poly.empty()) return;
    Poly out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const S a = poly[i];
      const S b = poly[(i + 1) % poly.size()];
      const double da = inside(a);
      const double db = inside(b);
      if (da >= 0) out.push_back(a);
      // An edge that changes side adds the crossing point. With da = 0.3 and db = -0.1, k is 0.75,
      // three quarters of the way from a to b. The signs differ here, so da - db cannot be zero.
      if ((da >= 0) != (db >= 0)) {
        const double k = da / (da - db);
        out.push_back({a.u + (b.u - a.u) * k, a.t + (b.t - a.t) * k});
      }
    }
    poly = std::move(out);
  };
  // The first two limits are the left and right rim, the last two the crown and the neck.
  clipEdge([](S s) { return s.u + kHalfPi; });
  clipEdge([](S s) { return kHalfPi - s.u; });
  clipEdge([](S s) { return s.t; });
  clipEdge([](S s) { return 1.0 - s.t; });
  return poly;
}

// Long edges bend on the surface, so they are cut into short ones before mapping.
std::vector<P> mapPoly(const Poly& poly, bool closed = true) {
  std::vector<P> out;
  // Has to come before the edge count: for an empty open line, size() - 1 would wrap round to a
  // huge unsigned number.
  if (poly.empty()) return out;
  const std::size_t edges = closed ? poly.size() : poly.size() - 1;
  for (std::size_t i = 0; i < edges; ++i) {
    const S a = poly[i];
    const S b = poly[(i + 1) % poly.size()];
    // A piece covers at most 0.05 of longitude and 0.012 of height. A seam from t = 0.02 to 1
    // spans 0.98 / 0.012 = 81.7, so it is cut into 82 pieces.
    const int steps = std::max(
        1, static_cast<int>(std::ceil(std::max(std::abs(b.u - a.u) / 0.05, std::abs(b.t - a.t) / 0.012))));
    // The edge's end point is left out because the next edge starts with it; only an open line has
    // to add its last point itself.
    for (int k = 0; k < steps; ++k) {
      const double f = static_cast<double>(k) / steps;
      out.push_back(onEnvelope({a.u + (b.u - a.u) * f, a.t + (b.t - a.t) * f}));
    }
  }
  if (!closed) out.push_back(onEnvelope(poly.back()));
  return out;
}

// --- colour -------------------------------------------------------------------------

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double f) {
  // Blends one 8-bit channel and puts it back at its place. A share f of 0 gives a and 1 gives b;
  // bits above the low 24 are dropped from the result.
  const auto ch = [&](int shift) {
    const double x = ((a >> shift) & 0xFF) * (1.0 - f) + ((b >> shift) & 0xFF) * f;
    return static_cast<std::uint32_t>(std::lround(std::clamp(x, 0.0, 255.0))) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}
// Shades towards a dark violet instead of black. For instance darker(0xC98B4E, 0.45) takes the red
// channel from 201 to 201 * 0.55 + 30 * 0.45 = 124.
std::uint32_t darker(std::uint32_t c, double f) { return mix(c, 0x1E1430, f); }
std::uint32_t lighter(std::uint32_t c, double f) { return mix(c, 0xFFFFFF, f); }

// Eight bytes hold the hash, six digits and the terminator exactly; the mask ensures that no
// seventh digit can appear. Leading zeros are kept, so 0x0D47A1 gives #0D47A1.
std::string hex(std::uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buf;
}

constexpr const char* kInk = "#24193D";  // the shared outline colour

// --- SVG text -----------------------------------------------------------------------

class Svg {
 public:
  std::string text;

  void add(const std::string& s) { text += s; }

  // One decimal keeps the text short. Values under 0.05 in size are replaced by zero first, since
  // -0.04 would otherwise print as -0.0.
  void num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::abs(v) < 0.05 ? 0.0 : v);
    text += buf;
  }

  // Writes a single L, because SVG reads further coordinate pairs as more line segments: three
  // points give M1.0 2.0L 3.0 4.0 5.0 6.0Z. Fewer than two points write nothing.
  void path(const std::vector<P>& pts, const std::string& attrs, bool closed = true) {
    if (pts.size() < 2) return;
    text += "<path d=\"M";
    for (std::size_t i = 0; i < pts.size(); ++i) {
      if (i == 1) text += 'L';
      if (i > 0) text += ' ';
      num(pts[i].x);
      text += ' ';
      num(pts[i].y);
    }
    if (closed) text += 'Z';
    text += "\" " + attrs + "/>\n";
  }

  // A filled region of the envelope's surface.
  void surface(const Poly& poly, std::uint32_t colour, const std::string& extra = "") {
    // Clipping happens in surface coordinates, before projection, so patterns can loop round the
    // whole balloon and leave the hidden side to be dropped here. What is left with fewer than
    // three corners has no area and is skipped.
    const Poly clipped = clipToFront(poly);
    if (clipped.size() < 3) return;
    path(mapPoly(clipped), "fill=\"" + hex(colour) + "\"" + (extra.empty() ? "" : " " + extra));
  }
};

// The index wraps round the palette: with two colours, panel 5 takes entry 5 % 2 = 1. An empty
// palette falls back to a fixed red, which also avoids a modulo by zero.
std::uint32_t pick(const BalloonStyle& st, std::size_t i) {
  if (st.envelope.empty()) return 0xE63946;
  return st.envelope[i % st.envelope.size()];
}

// Zero or less means that the style leaves the count to the pattern. Patterns divide by the
// result, so the fallback must be positive.
int repeatOr(const BalloonStyle& st, int fallback) { return st.repeat > 0 ? st.repeat : fallback; }

// A band of the surface between two boundaries given as functions of longitude.
Poly bandBetween(const std::function<double(double)>& top, const std::function<double(double)>& bottom,
                 double u0 = -kHalfPi - 0.01, double u1 = kHalfPi + 0.01) {
  // Follows the top boundary from left to right and the bottom one back again, which makes a
  // simple ring of 182 points. The default range runs 0.01 past the rim on both sides, so the clip
  // makes the final edge and no gap shows there.
  Poly poly;
  const int n = 90;
  for (int i = 0; i <= n; ++i) {
    const double u = u0 + (u1 - u0) * i / n;
    poly.push_back({u, top(u)});
  }
  for (int i = n; i >= 0; --i) {
    const double u = u0 + (u1 - u0) * i / n;
    poly.push_back({u, bottom(u)});
  }
  return poly;
}

// A motif drawn in local view units around a surface point, so it sits on the bulge
// and foreshortens towards the edges.
Poly motif(S centre, const std::vector<P>& local) {
  // Turns view units into angles and heights at the centre: 10 units sideways at the equator
  // become 10 / 94 = 0.106 radians. The floor of 1 prevents a division by zero at the crown, where
  // the half width is 0.
  const double w = std::max(halfWidth(centre.t), 1.0);
  const double m = meridianSpeed(centre.t);
  Poly poly;
  poly.reserve(local.size());
  for (const P& p : local) poly.push_back({centre.u + p.x / w, centre.t + p.y / m});
  return poly;
}

// The first point is not repeated at the end, because clipping and mapping both join the last
// corner to the first.
std::vector<P> circleShape(double r, int n = 28) {
  std::vector<P> pts;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * i / n;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

// Ten corners 36 degrees apart alternate between the outer radius and inner times that radius. The
// first is at -90 degrees, which points up since y grows downwards.
std::vector<P> starShape(double r, double inner = 0.46, double turn = 0.0) {
  std::vector<P> pts;
  for (int i = 0; i < 10; ++i) {
    const double a = -kHalfPi + turn + kPi * i / 5.0;
    const double rr = (i % 2 == 0) ? r : r * inner;
    pts.push_back({rr * std::cos(a), rr * std::sin(a)});
  }
  return pts;
}

// The raw curve is 16 wide on either side and has y upwards, so it is scaled by r / 16 and
// flipped. Adding 2 centres it vertically: the lower tip at y = -17 lands 15 / 16 of r below the
// centre.
std::vector<P> heartShape(double r) {
  std::vector<P> pts;
  const int n = 40;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * i / n;
    const double x = 16.0 * std::pow(std::sin(a), 3);
    const double y = 13.0 * std::cos(a) - 5.0 * std::cos(2 * a) - 2.0 * std::cos(3 * a) - std::cos(4 * a);
    pts.push_back({x * r / 16.0, -(y + 2.0) * r / 16.0});
  }
  return pts;
}

// Rows stacked up from the neck, each as tall as its panels are wide (times aspect),
// so the cells stay roughly square over the bulge. Returns boundaries, neck first.
std::vector<double> rowsFromNeck(int around, double aspect, double capT) {
  // The boundaries descend from exactly 1.0 to exactly capT, so a pattern can paint its crown cap
  // down to rows.back() without leaving a gap.
  std::vector<double> rows{1.0};
  double t = 1.0;
  while (t > capT) {
    // The width changes within a row, so the height is first estimated at the lower edge and then
    // measured again near the row's middle. With 16 cells the first estimate at the neck is 2 * pi
    // * 23 / 16 = 9 view units.
    const double h = kTwoPi * halfWidth(t) / around * aspect;
    const double mid = t - 0.5 * h / meridianSpeed(t);
    const double step = kTwoPi * halfWidth(std::max(mid, 0.0)) / around * aspect / meridianSpeed(std::max(mid, 0.0));
    // The minimum step guarantees that the loop ends even where the rows become very thin.
    t -= std::max(step, 0.01);
    // The topmost row is cut off at capT and can therefore be shorter than the others.
    rows.push_back(std::max(t, capT));
  }
  return rows;
}

// Points roughly evenly spread over the front, rows offset like a honeycomb.
std::vector<S> scatter(double spacing, double minWidth) {
  std::vector<S> out;
  // Distances here are view units along the meridian: the first row lies 0.55 of the spacing below
  // the crown, and later ones follow every 0.86 of it.
  double arc = spacing * 0.55;
  int row = 0;
  // Walk down the meridian in small t steps, dropping a row every `spacing` of arc.
  double t = 0.0;
  double travelled = 0.0;
  while (t < 1.0) {
    if (travelled >= arc) {
      const double w = halfWidth(t);
      // A row too narrow for its motifs is left out, yet arc still moves on below, so the rows
      // beneath keep their places.
      if (w >= minWidth) {
        // Rounding to a whole number closes the row evenly round the balloon. At the equator a
        // spacing of 30 gives 2 * pi * 94 / 30 = 19.7, so 20 motifs.
        const int around = std::max(3, static_cast<int>(std::lround(kTwoPi * w / spacing)));
        const double step = kTwoPi / around;
        const double offset = (row % 2) ? step / 2 : 0.0;
        for (int i = -around; i <= around; ++i) {
          const double u = offset + i * step;
          // Centres up to 0.2 beyond the rim are kept, because part of such a motif can still
          // reach the visible side.
          if (std::abs(u) < kHalfPi + 0.2) out.push_back({u, t});
        }
        ++row;
      }
      arc += spacing * 0.86;
    }
    const double dt = 0.002;
    travelled += meridianSpeed(t) * dt;
    t += dt;
  }
  return out;
}

// Stays within 0..1 for negative input too: frac(-0.25) is 0.75. The repeating patterns rely on
// that left of the centre line, where u is negative.
double frac(double x) { return x - std::floor(x); }

// --- patterns -----------------------------------------------------------------------

void gores(Svg& svg, const BalloonStyle& st, double twist) {
  // Draws panels from crown to neck, each shifted by twist radians on the way down; a twist of 0
  // gives straight ones.
  const int n = repeatOr(st, 12);
  const double width = kTwoPi / n;
  // A positive twist carries panels to the right, so extra ones must start further left to cover
  // the left side near the neck. For 12 panels and a twist of 2.4 that is ceil(2.4 / 0.524) = 5
  // more, and the loop starts at -18.
  const int k0 = -n - static_cast<int>(std::ceil(std::abs(twist) / width)) - 1;
  for (int k = k0; k <= n; ++k) {
    const double a = (k - 0.5) * width;
    const double b = (k + 0.5) * width;
    Poly poly;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      poly.push_back({a + twist * t, t});
    }
    for (int i = steps; i >= 0; --i) {
      const double t = static_cast<double>(i) / steps;
      poly.push_back({b + twist * t, t});
    }
    // The remainder of a negative k is negative in C++, so n is added and the remainder taken
    // again: k = -18 with n = 12 gives 6. Neighbours keep different colours across the wrap when n
    // is a multiple of the palette size, as with Rainbow's 14 panels and 7 colours.
    const int colourIndex = ((k % n) + n) % n;
    svg.surface(poly, pick(st, static_cast<std::size_t>(colourIndex)));
  }
}

// Equal steps of t would give stripes of uneven height, as the meridian speed differs between dome
// and taper. The arc length is therefore summed in a table and searched backwards for each
// stripe's edge.
void bands(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 6);
  // Equal arc length per band reads as even stripes.
  std::vector<double> cumulative{0.0};
  const int samples = 400;
  for (int i = 1; i <= samples; ++i)
    cumulative.push_back(cumulative.back() + meridianSpeed((i - 0.5) / samples) / samples);
  const double total = cumulative.back();
  std::vector<double> edges{0.0};
  for (int k = 1; k < n; ++k) {
    const double target = total * k / n;
    // The sums only grow, which the binary search needs. The index of the first sample to reach
    // the target, divided by 400, is the edge's t, accurate to one sample.
    const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), target);
    edges.push_back(static_cast<double>(it - cumulative.begin()) / samples);
  }
  // The outer edges are fixed at 0 and 1 instead of searched for, so the stripes cover the
  // envelope completely.
  edges.push_back(1.0);
  for (int k = 0; k < n; ++k) {
    const double a = edges[static_cast<std::size_t>(k)];
    const double b = edges[static_cast<std::size_t>(k) + 1];
    svg.surface(bandBetween([a](double) { return a; }, [b](double) { return b; }),
                pick(st, static_cast<std::size_t>(k)));
  }
}

// Falls in a straight line from 1 at u = 0 to 0 at half a period, passing 0.5 at a quarter.
double triangleWave(double u, double period) {
  return 1.0 - 2.0 * std::abs(frac(u / period + 0.5) - 0.5);  // 1 at u = 0
}

void zigzag(Svg& svg, const BalloonStyle& st) {
  const double period = kTwoPi / repeatOr(st, 14);
  // Subtracting 0.5 centres the swing: zig(0.44, 0.09) moves between 0.395 and 0.485. Two
  // boundaries with the same amplitude run parallel and enclose a stripe of constant height in t.
  const auto zig = [period](double centre, double amp) {
    return [=](double u) { return centre + amp * (triangleWave(u, period) - 0.5); };
  };
  svg.surface(bandBetween(zig(0.44, 0.09), zig(0.60, 0.09)), pick(st, 1));
  // Lies inside the wider band just painted, whose colour stays visible as a border above and
  // below.
  svg.surface(bandBetween(zig(0.485, 0.09), zig(0.555, 0.09)), pick(st, 2));
  svg.surface(bandBetween(zig(0.30, 0.07), zig(0.34, 0.07)), pick(st, 2));
  svg.surface(bandBetween(zig(0.70, 0.06), zig(0.735, 0.06)), pick(st, 2));
  svg.surface(bandBetween([](double) { return 0.0; }, zig(0.16, 0.05)), pick(st, 1));
  // The boundary at 1.01 lies beyond the neck, so the clip ends this band exactly at t = 1.
  svg.surface(bandBetween(zig(0.86, 0.04), [](double) { return 1.01; }), pick(st, 1));
}

void dots(Svg& svg, const BalloonStyle& st) {
  // The repeat is roughly a number of rows: 6 gives a spacing of 30 view units and dots of radius
  // 8.1.
  const double spacing = 180.0 / repeatOr(st, 6);
  const double r = spacing * 0.27;
  int i = 0;
  for (const S& c : scatter(spacing, r * 1.2)) {
    // Palette entry 0 is the ground that is already painted, so dots cycle through the entries
    // from 1 on. A palette of two gives dots of one colour.
    svg.surface(motif(c, circleShape(r)), pick(st, 1 + static_cast<std::size_t>(i) % std::max<std::size_t>(1, st.envelope.size() - 1)));
    ++i;
  }
}

void checker(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 16);
  // Cells stop at t = 0.09, where they would narrow to slivers; the cap at the end covers the
  // rest.
  const auto rows = rowsFromNeck(n, 1.0, 0.09);
  const double width = kTwoPi / n;
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    const double tb = rows[j];
    const double tt = rows[j + 1];
    for (int i = -n / 2 - 1; i <= n / 2 + 1; ++i) {
      // Only cells with an odd sum are painted, and the others show the base colour. A negative
      // odd sum has the remainder -1, which is not 0 either, so the test holds left of the centre.
      if ((i + static_cast<int>(j)) % 2 == 0) continue;
      const double a = (i - 0.5) * width;
      const double b = (i + 0.5) * width;
      svg.surface({{a, tt}, {b, tt}, {b, tb}, {a, tb}}, pick(st, 1));
    }
  }
  svg.surface(bandBetween([](double) { return 0.0; }, [&rows](double) { return rows.back(); }), pick(st, 2));
}

void chevrons(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 7);
  // Three points fit round the balloon, and one of them faces the viewer at u = 0, where the wave
  // adds the most to t and so hangs lowest.
  const double period = kTwoPi / 3.0;
  const double amp = 0.13;
  const auto vee = [=](double base) { return [=](double u) { return base + amp * triangleWave(u, period); }; };
  for (int k = 0; k < n; ++k) {
    // Each band ends on the line where the next begins. With 8 bands the second starts from base
    // -0.12 + 1.06 / 8 = 0.0125.
    const double a = -0.12 + 1.06 * k / n;
    const double b = -0.12 + 1.06 * (k + 1) / n;
    // The first and last boundaries are straight so that no ground shows at crown and neck. The
    // std::function wrapper gives both arms of the conditional one type, as two different lambdas
    // have none in common.
    svg.surface(bandBetween(k == 0 ? std::function<double(double)>([](double) { return 0.0; }) : vee(a),
                            k == n - 1 ? std::function<double(double)>([](double) { return 1.01; }) : vee(b)),
                pick(st, static_cast<std::size_t>(k)));
  }
}

// Shared by stars and hearts; the callback turns a radius into an outline. For stars with a repeat
// of 5 the spacing is 190 / 5 = 38 and the radius 38 * 0.36 = 13.7.
void scatterMotifs(Svg& svg, const BalloonStyle& st, const std::function<std::vector<P>(double)>& shape,
                   double defaultRows, double sizeFactor) {
  const double spacing = 190.0 / repeatOr(st, static_cast<int>(defaultRows));
  const double r = spacing * sizeFactor;
  int i = 0;
  // Rows with a half width under 2.4 radii are dropped, which keeps motifs from being squeezed
  // together at the crown.
  for (const S& c : scatter(spacing, r * 2.4)) {
    const std::size_t colours = std::max<std::size_t>(1, st.envelope.size() - 1);
    svg.surface(motif(c, shape(r)), pick(st, 1 + static_cast<std::size_t>(i) % colours));
    ++i;
  }
}

void halves(Svg& svg, const BalloonStyle& st) {
  // The left half is simply the base colour. A right edge at 2.0 lies past the rim at 1.57, so the
  // clip finishes it.
  svg.surface({{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {0.0, 1.0}}, pick(st, 1));
  // The stripe over the join needs a third colour; with two, pick would wrap round to the base
  // colour.
  if (st.envelope.size() > 2) svg.surface({{-0.09, 0.0}, {0.09, 0.0}, {0.09, 1.0}, {-0.09, 1.0}}, pick(st, 2));
  // Hem bands swap colours so the halves read as one design.
  const auto top = [](double) { return 0.86; };
  const auto bottom = [](double) { return 1.01; };
  svg.surface(bandBetween(top, bottom, -2.0, 0.0), pick(st, 1));
  svg.surface(bandBetween(top, bottom, 0.0, 2.0), pick(st, 0));
}

void diamonds(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 12);
  // Rows are 1.35 times as tall as a diamond is wide, which stretches the diamonds upright.
  const auto rows = rowsFromNeck(n, 1.35, 0.06);
  const double width = kTwoPi / n;
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    const double tb = rows[j];
    const double tt = rows[j + 1];
    const double tm = (tb + tt) / 2;
    // Odd rows move by half a width. The triangles left between the diamonds show the base colour.
    const double offset = (j % 2) ? width / 2 : 0.0;
    for (int i = -n / 2 - 1; i <= n / 2 + 1; ++i) {
      const double c = offset + i * width;
      // Adding 100 keeps the operand positive before the unsigned cast; the result alternates
      // between palette entries 1 and 2.
      const std::size_t colour = 1 + static_cast<std::size_t>((i + 100) % 2);
      svg.surface({{c, tt}, {c + width / 2, tm}, {c, tb}, {c - width / 2, tm}}, pick(st, colour));
    }
  }
  svg.surface(bandBetween([](double) { return 0.0; }, [&rows](double) { return rows.back(); }), pick(st, 1));
}

void sunFace(Svg& svg, const BalloonStyle& st) {
  const S centre{0.0, 0.5};
  const std::uint32_t sun = pick(st, 1);
  const std::uint32_t ray = pick(st, 2);
  // Rays first, then the disc over their roots.
  for (int i = 0; i < 12; ++i) {
    // The rays are 30 degrees apart. Their roots sit at radius 38, beneath the disc of radius 46
    // painted next, and their tips reach 66.
    const double a = kTwoPi * i / 12.0 + kPi / 12.0;
    const double half = 0.16;
    std::vector<P> tri{{38.0 * std::cos(a - half), 38.0 * std::sin(a - half)},
                       {66.0 * std::cos(a), 66.0 * std::sin(a)},
                       {38.0 * std::cos(a + half), 38.0 * std::sin(a + half)}};
    svg.surface(motif(centre, tri), ray);
  }
  // The darker disc is 3 units larger than the bright one, which leaves a rim around the sun.
  svg.surface(motif(centre, circleShape(46.0, 48)), darker(sun, 0.12));
  svg.surface(motif(centre, circleShape(43.0, 48)), sun);
  svg.surface(motif({-0.08, 0.45}, circleShape(26.0, 32)), lighter(sun, 0.35), "fill-opacity=\"0.45\"");
  // The face: eyes with glints, cheeks, and a smile.
  const P c = onEnvelope(centre);
  // snprintf cuts off text that does not fit, which would leave a broken element, so this buffer
  // must grow along with the markup below.
  char buf[640];
  std::snprintf(buf, sizeof buf,
                "<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"5\" ry=\"7\" fill=\"%s\"/>\n"
                "<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"5\" ry=\"7\" fill=\"%s\"/>\n"
                "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"1.7\" fill=\"#FFFFFF\"/>\n"
                "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"1.7\" fill=\"#FFFFFF\"/>\n"
                "<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"7\" ry=\"4.5\" fill=\"#FF6F7D\" fill-opacity=\"0.55\"/>\n"
                "<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"7\" ry=\"4.5\" fill=\"#FF6F7D\" fill-opacity=\"0.55\"/>\n"
                "<path d=\"M%.1f %.1f Q%.1f %.1f %.1f %.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"4\" "
                "stroke-linecap=\"round\"/>\n",
                c.x - 14, c.y - 10, kInk, c.x + 14, c.y - 10, kInk, c.x - 12.8, c.y - 12.2, c.x + 15.2, c.y - 12.2,
                c.x - 25, c.y + 6, c.x + 25, c.y + 6, c.x - 15, c.y + 7, c.x, c.y + 23, c.x + 15, c.y + 7, kInk);
  svg.add(buf);
}

void crown(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 10);
  const double period = kTwoPi / n;
  const auto scallop = [=](double base, double amp) {
    return [=](double u) {
      // Runs from -1 to 1 across one scallop with 0 at its middle, so the root traces a half
      // ellipse. For base 0.25 and amplitude 0.1 the edge lies at 0.25 between scallops and 0.35
      // at their middle. The max stops rounding from taking the root of a negative number.
      const double f = frac(u / period + 0.5) * 2.0 - 1.0;
      return base + amp * std::sqrt(std::max(0.0, 1.0 - f * f));
    };
  };
  const std::uint32_t cap = pick(st, 1);
  const std::uint32_t jewel = pick(st, 2);
  // The darker copy reaches 0.02 further down than the cap painted over it, and that strip reads
  // as its edge.
  svg.surface(bandBetween([](double) { return 0.0; }, scallop(0.27, 0.1)), darker(cap, 0.18));
  svg.surface(bandBetween([](double) { return 0.0; }, scallop(0.25, 0.1)), cap);
  for (int i = -n / 2 - 1; i <= n / 2 + 1; ++i) {
    // A scallop's middle falls on multiples of the period, so each jewel sits centred in one.
    // Setting, stone and glint are painted from largest to smallest.
    svg.surface(motif({i * period, 0.31}, circleShape(8.5, 24)), darker(cap, 0.3));
    svg.surface(motif({i * period, 0.31}, circleShape(6.5, 24)), jewel);
    svg.surface(motif({i * period - 0.02, 0.3}, circleShape(2.2, 12)), lighter(jewel, 0.65));
  }
  // A negative amplitude turns the scallops upwards for the lower band; here too the darker copy
  // extends 0.015 beyond the lighter one.
  svg.surface(bandBetween(scallop(0.76, -0.07), [](double) { return 1.01; }), darker(cap, 0.18));
  svg.surface(bandBetween(scallop(0.775, -0.07), [](double) { return 1.01; }), cap);
  svg.surface(bandBetween([](double) { return 0.86; }, [](double) { return 0.88; }), jewel);
}

void waves(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 7);
  for (int k = 0; k < n; ++k) {
    // Stretching to 1.02 puts the nominal end of the last band past the neck.
    const double a = 1.02 * k / n;
    const double b = 1.02 * (k + 1) / n;
    const auto wave = [](double base, int k) {
      // The phase belongs to the boundary, not the band: a band's lower edge uses k + 1, the same
      // curve as the next band's upper edge, so the two meet without gaps.
      return [=](double u) { return base + 0.035 * std::sin(u * 4.0 + k * 0.9); };
    };
    svg.surface(bandBetween(k == 0 ? std::function<double(double)>([](double) { return 0.0; }) : wave(a, k),
                            k == n - 1 ? std::function<double(double)>([](double) { return 1.01; }) : wave(b, k + 1)),
                pick(st, static_cast<std::size_t>(k)));
  }
}

void bunting(Svg& svg, const BalloonStyle& st) {
  const int swags = 4;
  const double period = kTwoPi / swags;
  const int flags = repeatOr(st, 5);
  const std::size_t colours = std::max<std::size_t>(1, st.envelope.size() - 1);
  int colour = 0;
  for (const double base : {0.30, 0.58}) {
    const double sag = 0.06;
    // Each string hangs from its base height at the knots to 0.06 lower halfway between. The shift
    // by 0.5 puts the middle of a swag at u = 0, facing the viewer.
    const auto line = [=](double u) { return base + sag * std::sin(kPi * frac(u / period + 0.5)); };
    const double drop = base < 0.4 ? 0.10 : 0.12;
    for (int s = -swags; s <= swags; ++s) {
      for (int f = 0; f < flags; ++f) {
        // A flag takes 76 percent of its slot, from 0.12 to 0.88, leaving a gap on either side.
        const double u0 = (s - 0.5) * period + period * (f + 0.12) / flags;
        const double u1 = (s - 0.5) * period + period * (f + 0.88) / flags;
        const double um = (u0 + u1) / 2;
        // The upper edge has a middle point on the line so that it follows the sag; the tip hangs
        // straight below that point. The colour counter also advances for hidden flags: a row of 9
        // * 5 = 45 flags with four colours starts the next row one colour on.
        svg.surface({{u0, line(u0)}, {um, line(um)}, {u1, line(u1)}, {um, line(um) + drop}},
                    pick(st, 1 + static_cast<std::size_t>(colour++) % colours));
      }
    }
    Poly string;
    for (int i = 0; i <= 90; ++i) {
      const double u = -kHalfPi + kPi * i / 90.0;
      string.push_back({u, line(u)});
    }
    // The string comes after the flags so that it covers their upper edges. It is passed as an
    // open line, otherwise a stroke would join its two ends.
    svg.path(mapPoly(string, false),
             std::string("fill=\"none\" stroke=\"") + kInk + "\" stroke-opacity=\"0.75\" stroke-width=\"1.6\"", false);
  }
}

void scales(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 14);
  const auto rows = rowsFromNeck(n, 0.62, 0.08);
  const double width = kTwoPi / n;
  const std::size_t ramp = std::max<std::size_t>(1, st.envelope.size());
  // Neck first: each higher row overlaps the one below, leaving the scalloped edges.
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    const double tb = rows[j];
    const double tt = rows[j + 1];
    // A scale's tip reaches the row's lower boundary, while its straight top extends above the
    // upper one, where the next row covers it. Painting the rows from the crown down would hide
    // the rounded tips instead.
    const double depth = (tb - tt) * 0.9;
    const double offset = (j % 2) ? width / 2 : 0.0;
    // Moves one palette entry per row, giving horizontal rings of colour.
    const std::uint32_t colour = pick(st, (rows.size() - j) % ramp);
    for (int i = -n / 2 - 1; i <= n / 2 + 1; ++i) {
      const double c = offset + i * width;
      Poly poly{{c - width / 2, tt - depth * 0.4}, {c + width / 2, tt - depth * 0.4}};
      for (int k = 0; k <= 14; ++k) {
        const double a = kPi * k / 14.0;
        // Goes from the right corner through the tip, where the sine is 1 and the height equals
        // tb, to the left corner.
        poly.push_back({c + width / 2 * std::cos(a), tb + depth * std::sin(a) - depth});
      }
      svg.surface(poly, colour, std::string("stroke=\"") + kInk + "\" stroke-opacity=\"0.22\" stroke-width=\"1\"");
    }
  }
  // The cap reaches 0.01 below the last boundary, overlapping the top row so that no hairline
  // opens between them.
  svg.surface(bandBetween([](double) { return 0.0; }, [&rows](double) { return rows.back() + 0.01; }),
              pick(st, 0));
}

void patchwork(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 12);
  const auto rows = rowsFromNeck(n, 1.0, 0.1);
  const double width = kTwoPi / n;
  const std::size_t colours = std::max<std::size_t>(1, st.envelope.size());
  // The value 99 stands for no patch yet: it equals no colour index of a palette this small, so
  // the first row and first column see no clash. Slots run up to n + 2 at most, which n + 4
  // entries can hold.
  std::vector<std::size_t> previousRow(static_cast<std::size_t>(n + 4), 99);
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    std::vector<std::size_t> row(previousRow.size(), 99);
    for (int i = -n / 2 - 1; i <= n / 2 + 1; ++i) {
      const std::size_t slot = static_cast<std::size_t>(i + n / 2 + 1);
      // A fixed scramble, nudged so no patch matches its left or lower neighbour.
      std::size_t c = (static_cast<std::size_t>(i + 50) * 7 + j * 3 + (static_cast<std::size_t>(i + 50) * j) % 5) % colours;
      // A left and a lower neighbour rule out at most two colours, so three are enough to find a
      // free one. With fewer, the loop stops after one trip round the palette and the clash may
      // stay.
      for (std::size_t tries = 0; tries < colours; ++tries) {
        const bool clashLeft = slot > 0 && row[slot - 1] == c;
        const bool clashBelow = previousRow[slot] == c;
        if (!clashLeft && !clashBelow) break;
        c = (c + 1) % colours;
      }
      row[slot] = c;
      const double a = (i - 0.5) * width;
      const double b = (i + 0.5) * width;
      svg.surface({{a, rows[j + 1]}, {b, rows[j + 1]}, {b, rows[j]}, {a, rows[j]}}, pick(st, c));
    }
    // The finished row becomes the lower neighbour of the next, because rows are built upwards
    // from the neck.
    previousRow = row;
  }
  svg.surface(bandBetween([](double) { return 0.0; }, [&rows](double) { return rows.back(); }), pick(st, 0));
  // Stitching along the patch edges, kept off the rim where it would crowd the outline.
  // (Dashes are cut here: the rasteriser's own dashing leaves stray strokes.)
  std::string d;
  const auto dashes = [&d](const std::vector<P>& line) {
    // The distance is carried from segment to segment, so the dash rhythm continues over the many
    // short pieces that mapPoly returns.
    double along = 0.0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
      const P a = line[k];
      const P b = line[k + 1];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      for (double s = 0.0; s < len; s += 0.5) {
        // The rhythm repeats every 5 view units. Positions are sampled every 0.5, and a dash is
        // written only in the first 0.5 of a period, so the samples further into it do not write
        // it again.
        const bool on = std::fmod(along + s, 5.0) < 3.0;
        const bool startsDash = on && std::fmod(along + s, 5.0) < 0.5;
        if (startsDash) {
          const double f = s / len;
          // A dash is 2.5 units long but stops at the end of its segment, since the straight line
          // beyond it would leave the curved surface.
          const double g = std::min(1.0, (s + 2.5) / len);
          char seg[96];
          std::snprintf(seg, sizeof seg, "M%.1f %.1fL%.1f %.1f", a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f,
                        a.x + (b.x - a.x) * g, a.y + (b.y - a.y) * g);
          d += seg;
        }
      }
      along += len;
    }
  };
  // Starts at 1 because boundary 0 is the neck itself, where the load tape is painted later.
  for (std::size_t j = 1; j < rows.size(); ++j) dashes(mapPoly({{-kHalfPi + 0.12, rows[j]}, {kHalfPi - 0.12, rows[j]}}, false));
  for (int i = -n / 2; i <= n / 2; ++i) {
    // Matches the left edges of the patches, so the stitches fall on the joins.
    const double u = (i - 0.5) * width;
    if (std::abs(u) < kHalfPi - 0.12) dashes(mapPoly({{u, rows.back()}, {u, 0.97}}, false));
  }
  svg.add("<path d=\"" + d + "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-opacity=\"0.55\" stroke-width=\"1\"/>\n");
}

void emblem(Svg& svg, const BalloonStyle& st) {
  const std::uint32_t band = pick(st, 1);
  const std::uint32_t accent = pick(st, 2);
  svg.surface(bandBetween([](double) { return 0.40; }, [](double) { return 0.62; }), band);
  // The accent stripes overlap the band by 0.005 on each side, so the base colour cannot show
  // through between them.
  svg.surface(bandBetween([](double) { return 0.385; }, [](double) { return 0.405; }), accent);
  svg.surface(bandBetween([](double) { return 0.615; }, [](double) { return 0.635; }), accent);
  svg.surface(bandBetween([](double) { return 0.0; }, [](double) { return 0.1; }), accent);
  // Height 0.51 is the middle of the band from 0.40 to 0.62. The badge is built outside in: dark
  // rim, accent ring, disc, star.
  const S centre{0.0, 0.51};
  svg.surface(motif(centre, circleShape(31.0, 44)), darker(accent, 0.2));
  svg.surface(motif(centre, circleShape(28.0, 44)), accent);
  svg.surface(motif(centre, circleShape(23.0, 44)), band);
  // The star has its own colour only if the palette has a fourth entry; otherwise it takes the
  // base colour.
  svg.surface(motif(centre, starShape(19.0, 0.45)), pick(st, st.envelope.size() > 3 ? 3 : 0));
}

void flames(Svg& svg, const BalloonStyle& st) {
  const int n = repeatOr(st, 9);
  const double period = kTwoPi / n;
  const auto tongues = [=](double base, double height, double phase) {
    return [=](double u) {
      const double f = frac(u / period + phase);
      // Numbers the tongues so that their heights can differ. Adding 40 keeps the number positive
      // across the visible range, and with it the remainder below.
      const int which = static_cast<int>(std::floor(u / period + phase)) + 40;
      // The remainder is 0, 1 or 2, so a tongue has 0.75, 0.875 or 1 times the full height.
      const double tall = 0.75 + 0.25 * ((which * 5) % 3) / 2.0;
      // Is 1 in the middle of a tongue and 0 at its sides; the exponent pulls the flanks in so
      // that the tip is sharp.
      const double peak = std::pow(1.0 - std::abs(2.0 * f - 1.0), 2.4);
      return base - height * tall * peak;
    };
  };
  const auto neck = [](double) { return 1.01; };
  // Each further layer starts lower and is shorter, so the earlier colours stay visible around it.
  // The middle one is moved by half a tongue, which sets its tips between those of the other two.
  svg.surface(bandBetween(tongues(0.78, 0.48, 0.5), neck), pick(st, 1));
  svg.surface(bandBetween(tongues(0.84, 0.34, 0.0), neck), pick(st, 2));
  svg.surface(bandBetween(tongues(0.9, 0.2, 0.5), neck), pick(st, st.envelope.size() > 3 ? 3 : 2));
}

// Patterns assume that the base colour is already painted. There is no default branch, so a new
// enum value without a case leaves the balloon plain. Swirl is the panel pattern with a twist of
// 2.4 radians, about 137 degrees.
void drawPattern(Svg& svg, const BalloonStyle& st) {
  switch (st.pattern) {
    case BalloonPattern::Gores: gores(svg, st, 0.0); break;
    case BalloonPattern::Swirl: gores(svg, st, 2.4); break;
    case BalloonPattern::Bands: bands(svg, st); break;
    case BalloonPattern::Zigzag: zigzag(svg, st); break;
    case BalloonPattern::Dots: dots(svg, st); break;
    case BalloonPattern::Checker: checker(svg, st); break;
    case BalloonPattern::Chevrons: chevrons(svg, st); break;
    case BalloonPattern::Stars:
      scatterMotifs(svg, st, [](double r) { return starShape(r); }, 5, 0.36);
      break;
    case BalloonPattern::Hearts:
      scatterMotifs(svg, st, [](double r) { return heartShape(r); }, 5, 0.3);
      break;
    case BalloonPattern::Halves: halves(svg, st); break;
    case BalloonPattern::Diamonds: diamonds(svg, st); break;
    case BalloonPattern::SunFace: sunFace(svg, st); break;
    case BalloonPattern::Crown: crown(svg, st); break;
    case BalloonPattern::Waves: waves(svg, st); break;
    case BalloonPattern::Bunting: bunting(svg, st); break;
    case BalloonPattern::Scales: scales(svg, st); break;
    case BalloonPattern::Patchwork: patchwork(svg, st); break;
    case BalloonPattern::Emblem: emblem(svg, st); break;
    case BalloonPattern::Flames: flames(svg, st); break;
  }
}

std::vector<P> envelopeOutline() {
  // Runs up the left rim, over the crown and down the right rim; closing the ring draws the neck.
  // The edge along t = 0 collapses into a single point because the half width there is 0.
  const Poly edge{{-kHalfPi, 1.0}, {-kHalfPi, 0.0}, {kHalfPi, 0.0}, {kHalfPi, 1.0}};
  return mapPoly(edge);
}

void drawEnvelope(Svg& svg, const BalloonStyle& st) {
  const std::vector<P> outline = envelopeOutline();
  // Fills the whole silhouette with palette entry 0, which several patterns leave showing as one
  // of their colours.
  svg.path(outline, "fill=\"" + hex(pick(st, 0)) + "\"");
  drawPattern(svg, st);

  // Panel seams, faint, so every design reads as sewn fabric.
  const bool panelled = st.pattern == BalloonPattern::Gores;
  const int seams = panelled ? repeatOr(st, 12) : 12;
  for (int k = -seams; k <= seams; ++k) {
    // Gore panels are centred on multiples of their width, so their joins lie half a width off;
    // the shift puts the seams on those joins. Other patterns get 12 seams at whole steps.
    const double u = (k + (panelled ? 0.5 : 0.0)) * kTwoPi / seams;
    // Seams next to the rim are skipped, as they would merge with the outline.
    if (std::abs(u) >= kHalfPi - 0.05) continue;
    svg.path(mapPoly({{u, 0.02}, {u, 1.0}}, false),
             std::string("fill=\"none\" stroke=\"") + kInk + "\" stroke-opacity=\"0.1\" stroke-width=\"1.2\"", false);
  }

  // Load tape round the bottom of the envelope.
  const std::uint32_t tape = st.trim ? *st.trim : darker(pick(st, 0), 0.3);
  svg.surface(bandBetween([](double) { return 0.955; }, [](double) { return 1.01; }), tape);

  // Roundness: dark towards the rim and the right, a soft glow upper left.
  svg.path(outline, "fill=\"url(#rim)\"");
  svg.path(outline, "fill=\"url(#side)\"");
  svg.surface({{-1.2, 0.07}, {-0.3, 0.07}, {-0.3, 0.5}, {-1.2, 0.5}}, 0xFFFFFF, "fill=\"url(#glow)\"");
  svg.surface(motif({-1.05, 0.26}, {{-1.5, -20}, {1.5, -20}, {2.8, 0}, {1.5, 18}, {-1.5, 18}, {-2.8, 0}}), 0xFFFFFF,
              "fill-opacity=\"0.55\"");
  svg.surface(motif({-0.95, 0.47}, circleShape(3.0, 14)), 0xFFFFFF, "fill-opacity=\"0.45\"");
  // Stroked last, so the ink covers the polygon edges and shading that end at the rim.
  svg.path(outline, std::string("fill=\"none\" stroke=\"") + kInk +
                        "\" stroke-opacity=\"0.75\" stroke-width=\"3\" stroke-linejoin=\"round\"");
}

void drawRigging(Svg& svg, const BalloonStyle& st) {
  const std::uint32_t skirt = st.trim ? *st.trim : darker(pick(st, 0), 0.3);
  // Shared by all the snprintf calls here, including the one that inserts the whole weave. Longer
  // text would be cut off in mid-element, so more rows or strands may need more room.
  char buf[2400];
  // Skirt: a short fabric funnel under the neck.
  std::snprintf(buf, sizeof buf,
                "<path d=\"M77 192 L123 192 L117 211 Q100 214 83 211 Z\" fill=\"%s\" stroke=\"%s\" "
                "stroke-opacity=\"0.75\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n"
                "<path d=\"M77 192 L123 192 L117 211 Q100 214 83 211 Z\" fill=\"url(#skirtShade)\"/>\n"
                "<path d=\"M92 193 L93.5 212 M108 193 L106.5 212\" stroke=\"%s\" stroke-opacity=\"0.25\" "
                "stroke-width=\"1.2\" fill=\"none\"/>\n",
                hex(skirt).c_str(), kInk, kInk);
  svg.add(buf);
  // Ropes, inked underneath so they stay readable against any sky.
  const char* ropes = "M84 210 L76 238 M116 210 L124 238 M94 212 L93 238 M106 212 L107 238";
  // The same ropes are drawn twice, 3.6 wide in ink and then 1.8 in the rope colour, leaving 0.9
  // of ink on each side.
  std::snprintf(buf, sizeof buf,
                "<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-opacity=\"0.8\" stroke-width=\"3.6\" "
                "stroke-linecap=\"round\"/>\n"
                "<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"1.8\" stroke-linecap=\"round\"/>\n",
                ropes, kInk, ropes, hex(st.rope).c_str());
  svg.add(buf);
  // Burner: a steel can hung between the ropes.
  std::snprintf(buf, sizeof buf,
                "<rect x=\"89\" y=\"214\" width=\"22\" height=\"11\" rx=\"3\" fill=\"url(#steel)\" stroke=\"%s\" "
                "stroke-opacity=\"0.8\" stroke-width=\"2\"/>\n"
                "<rect x=\"92\" y=\"212\" width=\"16\" height=\"4\" rx=\"1.5\" fill=\"#5B6478\" stroke=\"%s\" "
                "stroke-opacity=\"0.8\" stroke-width=\"1.5\"/>\n"
                "<rect x=\"92\" y=\"217\" width=\"5\" height=\"6\" rx=\"1.5\" fill=\"#FFFFFF\" fill-opacity=\"0.45\"/>\n",
                kInk, kInk);
  svg.add(buf);
  // Basket: wicker body, padded rim and leather base.
  const std::uint32_t wicker = st.basket;
  const std::uint32_t leather = darker(wicker, 0.45);
  std::snprintf(buf, sizeof buf,
                "<path d=\"M74 242 L126 242 L122.5 272 Q122 277 117 277 L83 277 Q78 277 77.5 272 Z\" "
                "fill=\"url(#wicker)\" stroke=\"%s\" stroke-opacity=\"0.8\" stroke-width=\"2.5\" "
                "stroke-linejoin=\"round\"/>\n",
                kInk);
  svg.add(buf);
  // Weave: rows of short alternating strands.
  std::string weave;
  std::string glints;
  const double rowsY[] = {246.0, 253.5, 261.0, 268.5};
  for (int r = 0; r < 4; ++r) {
    const double y = rowsY[r];
    // Follows the basket's slanted sides, which move in 3.5 units over 30 of height. At y = 246
    // the inset is 4.46, so the row runs from x 76.46 to 123.54.
    const double inset = 4.0 + (y - 242.0) * 0.115;
    const double left = 74.0 + inset - 2.0;
    const double right = 126.0 - inset + 2.0;
    char line[160];
    std::snprintf(line, sizeof line, "M%.1f %.1f L%.1f %.1f ", left, y + 3.75, right, y + 3.75);
    // The lowest row gets no line, since y 272.25 would fall on the leather base.
    if (r < 3) weave += line;
    // Strands are 7 apart, and odd rows start 3.5 further in, half a step, which makes the weave
    // alternate.
    for (double x = left + ((r % 2) ? 4.0 : 0.5); x < right - 3.0; x += 7.0) {
      std::snprintf(line, sizeof line, "M%.1f %.1f L%.1f %.1f ", x + 3.5, y + 0.6, x + 3.5, y + 3.2);
      weave += line;
      std::snprintf(line, sizeof line, "M%.1f %.1f L%.1f %.1f ", x + 0.8, y + 1.3, x + 2.6, y + 1.3);
      glints += line;
    }
  }
  std::snprintf(buf, sizeof buf,
                "<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-opacity=\"0.5\" stroke-width=\"1.3\" "
                "stroke-linecap=\"round\"/>\n",
                weave.c_str(), hex(darker(wicker, 0.5)).c_str());
  svg.add(buf);
  std::snprintf(buf, sizeof buf,
                "<path d=\"%s\" fill=\"none\" stroke=\"#FFFFFF\" stroke-opacity=\"0.35\" stroke-width=\"1.1\" "
                "stroke-linecap=\"round\"/>\n",
                glints.c_str());
  svg.add(buf);
  // Base and rim come last: the rim covers the rope ends at y 238 as well as the upper edge of the
  // basket body at 242.
  std::snprintf(buf, sizeof buf,
                "<path d=\"M78 271 L122 271 L122.3 272.5 Q122 277 117 277 L83 277 Q78 277 77.7 272.5 Z\" "
                "fill=\"%s\"/>\n"
                "<rect x=\"71\" y=\"236\" width=\"58\" height=\"9\" rx=\"4.5\" fill=\"%s\" stroke=\"%s\" "
                "stroke-opacity=\"0.8\" stroke-width=\"2.5\"/>\n"
                "<rect x=\"75\" y=\"237.8\" width=\"48\" height=\"2.2\" rx=\"1.1\" fill=\"#FFFFFF\" "
                "fill-opacity=\"0.3\"/>\n",
                hex(leather).c_str(), hex(leather).c_str(), kInk);
  svg.add(buf);
}

// The ids defined here must match the url references in drawEnvelope and drawRigging. Rim and side
// use view coordinates, so their shading stays fixed to the envelope: the rim gradient is clear up
// to 0.55 * 118 = 65 units from its centre and darkens from there. Only the wicker gradient
// depends on the style.
std::string defs(const BalloonStyle& st) {
  const std::uint32_t wicker = st.basket;
  char buf[2400];
  std::snprintf(
      buf, sizeof buf,
      "<defs>\n"
      "<radialGradient id=\"rim\" gradientUnits=\"userSpaceOnUse\" cx=\"92\" cy=\"88\" r=\"118\">"
      "<stop offset=\"0.55\" stop-color=\"#1E1430\" stop-opacity=\"0\"/>"
      "<stop offset=\"1\" stop-color=\"#1E1430\" stop-opacity=\"0.32\"/></radialGradient>\n"
      "<linearGradient id=\"side\" gradientUnits=\"userSpaceOnUse\" x1=\"70\" y1=\"60\" x2=\"196\" y2=\"120\">"
      "<stop offset=\"0\" stop-color=\"#1E1430\" stop-opacity=\"0\"/>"
      "<stop offset=\"1\" stop-color=\"#1E1430\" stop-opacity=\"0.22\"/></linearGradient>\n"
      "<radialGradient id=\"glow\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\">"
      "<stop offset=\"0\" stop-color=\"#FFFFFF\" stop-opacity=\"0.5\"/>"
      "<stop offset=\"1\" stop-color=\"#FFFFFF\" stop-opacity=\"0\"/></radialGradient>\n"
      "<linearGradient id=\"skirtShade\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">"
      "<stop offset=\"0\" stop-color=\"#FFFFFF\" stop-opacity=\"0.2\"/>"
      "<stop offset=\"0.45\" stop-color=\"#FFFFFF\" stop-opacity=\"0\"/>"
      "<stop offset=\"1\" stop-color=\"#1E1430\" stop-opacity=\"0.3\"/></linearGradient>\n"
      "<linearGradient id=\"steel\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">"
      "<stop offset=\"0\" stop-color=\"#C9D1DE\"/><stop offset=\"0.5\" stop-color=\"#8A95A8\"/>"
      "<stop offset=\"1\" stop-color=\"#5B6478\"/></linearGradient>\n"
      "<linearGradient id=\"wicker\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0.35\">"
      "<stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"0.55\" stop-color=\"%s\"/>"
      "<stop offset=\"1\" stop-color=\"%s\"/></linearGradient>\n"
      "</defs>\n",
      hex(lighter(wicker, 0.18)).c_str(), hex(wicker).c_str(), hex(darker(wicker, 0.22)).c_str());
  return buf;
}

// The first colour is the ground, and the pattern gives the later ones their roles. A repeat of 0
// selects the pattern's own count.
BalloonStyle make(const char* name, BalloonPattern pattern, std::vector<std::uint32_t> colours, int repeat,
                  std::uint32_t basket, std::uint32_t rope, std::optional<std::uint32_t> trim) {
  BalloonStyle s;
  s.name = name;
  s.pattern = pattern;
  s.envelope = std::move(colours);
  s.repeat = repeat;
  s.basket = basket;
  s.rope = rope;
  s.trim = trim;
  return s;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid and repeated calls cost nothing.
const std::vector<BalloonStyle>& balloonStyles() {
  using BP = BalloonPattern;
  constexpr std::uint32_t kWicker = 0xC98B4E;
  constexpr std::uint32_t kPaleWicker = 0xDDAA66;
  constexpr std::uint32_t kDarkWicker = 0xA8703D;
  constexpr std::uint32_t kRope = 0x6B4A33;
  constexpr std::uint32_t kPaleRope = 0xA07A55;
  // The position of a colour matters, not just the set. Royal Checker lists its yellow twice
  // because the checker paints cells with entry 1 and the crown cap with entry 2.
  static const std::vector<BalloonStyle> styles{
      make("Classic Red", BP::Gores, {0xE63946, 0xFBF6EE}, 12, kWicker, kRope, 0xB82A3A),
      make("Sunset Stripes", BP::Bands, {0x6A4C9C, 0xC8467E, 0xF2704A, 0xFFB347, 0xFFD966}, 5, kWicker, kRope,
           0x6A4C9C),
      make("Ocean Waves", BP::Waves, {0x1565C0, 0x42A5F5, 0xE3F4FF, 0x1E88E5, 0x81D4FA, 0xFFFFFF, 0x0D47A1}, 7,
           kPaleWicker, kRope, 0x0D47A1),
      make("Mint Polka", BP::Dots, {0x5FD3B0, 0xFFFFFF}, 6, kPaleWicker, kPaleRope, 0x2E9E82),
      make("Royal Checker", BP::Checker, {0x283593, 0xFFC93C, 0xFFC93C}, 16, kWicker, kRope, 0xFFB300),
      make("Lime Chevron", BP::Chevrons, {0x2E7D32, 0x9CCC65, 0xF5F9E6, 0x9CCC65}, 8, kWicker, kRope, 0x1B5E20),
      make("Starry Night", BP::Stars, {0x1F2A5C, 0xFFD54F, 0xFFF3C4}, 5, kDarkWicker, kRope, 0xFFC107),
      make("Sweetheart", BP::Hearts, {0xFF9EBB, 0xE63957, 0xFFFFFF}, 5, kPaleWicker, kPaleRope, 0xE63957),
      make("Candy Swirl", BP::Swirl, {0xFF5C9A, 0xFFFFFF}, 12, kPaleWicker, kPaleRope, 0xD93A7A),
      make("Twin Tone", BP::Halves, {0x1FA99A, 0xFFC93C, 0xFFFFFF}, 0, kWicker, kRope, 0x146E64),
      make("Harlequin", BP::Diamonds, {0x6C3FB5, 0xFFC928, 0x2BC4D9}, 12, kWicker, kRope, 0x4A2A85),
      make("Sunny Smile", BP::SunFace, {0x2EC4B6, 0xFFD23F, 0xFF9F1C}, 0, kWicker, kRope, 0x1C8C82),
      make("Rainbow", BP::Gores, {0xE53935, 0xFF8F00, 0xFDD835, 0x43A047, 0x1E88E5, 0x5E35B1, 0xD81B60}, 14,
           kWicker, kRope, 0x5E35B1),
      make("Royal Crown", BP::Crown, {0x7B3FC4, 0xFFC83D, 0xE8344E}, 10, kDarkWicker, kRope, 0xFFB300),
      make("Hot Rod", BP::Flames, {0x2B2D42, 0xE53935, 0xFF8F00, 0xFFD54F}, 9, kDarkWicker, kRope, 0x1A1B2B),
      make("Party Bunting", BP::Bunting, {0xFFF4DC, 0xE63946, 0x2F80ED, 0xFFC43D, 0x3DBE6B}, 5, kWicker, kRope,
           0xE63946),
      make("Mermaid Scales", BP::Scales, {0x7E57C2, 0x26A69A, 0x4DD0E1, 0x80DEEA, 0x4DB6AC}, 14, kPaleWicker,
           kRope, 0x5E35B1),
      make("Patchwork Quilt", BP::Patchwork, {0xEF5350, 0xFFCA28, 0x42A5F5, 0x66BB6A, 0xAB47BC, 0xFF7043}, 12,
           kWicker, kRope, 0x8D6E63),
      make("Captain Star", BP::Emblem, {0x1E5BB8, 0xFFFFFF, 0xE63946, 0xFFC83D}, 0, kWicker, kRope, 0x143F85),
      make("Aztec Zigzag", BP::Zigzag, {0xE0733A, 0xFFF1D6, 0x167C80}, 14, kDarkWicker, kRope, 0x167C80),
      make("Bumblebee", BP::Bands, {0x2B2B2B, 0xFFC928}, 9, kWicker, kRope, 0x2B2B2B),
      make("Grape Polka", BP::Dots, {0x8E44AD, 0xE6CCF5, 0xC39BD3}, 8, kDarkWicker, kRope, 0x5E2C7A),
      make("Evergreen", BP::Gores, {0x2E7D32, 0x81C784, 0xF1F8E9, 0x81C784}, 16, kDarkWicker, kRope, 0x1B5E20),
      make("Lagoon Swirl", BP::Swirl, {0x0E7C86, 0x5CE1E6, 0xFFFFFF}, 9, kPaleWicker, kRope, 0x0A5A61),
      make("Tangerine Dots", BP::Dots, {0xFF9F1C, 0xFFF6E0}, 4, kWicker, kRope, 0xD9720B),
      make("Midnight Chevron", BP::Chevrons, {0x16235A, 0x20B2AA, 0xFFFFFF, 0x20B2AA}, 6, kDarkWicker, kRope,
           0x20B2AA),
      make("Lavender Hearts", BP::Hearts, {0xB39DDB, 0xFFFFFF, 0xFF80AB}, 6, kPaleWicker, kPaleRope, 0x7E57C2),
      make("Meadow Checker", BP::Checker, {0x7CB342, 0xFFF176, 0xFFFFFF}, 12, kWicker, kRope, 0x558B2F),
      make("Coral Reef", BP::Scales, {0xFF7F6B, 0xFFB199, 0xFF5E7E, 0xFFD0B5}, 12, kPaleWicker, kRope, 0xD9465F),
      make("Harvest Quilt", BP::Patchwork, {0xB5482C, 0xE0A526, 0x7C8B3A, 0x8D5A36, 0xD9783A}, 10, kDarkWicker,
           kRope, 0x5D3A22),
      make("Ice Diamonds", BP::Diamonds, {0xBFE9FB, 0x4FA8E8, 0xFFFFFF}, 14, kPaleWicker, kPaleRope, 0x2F7FC0),
      make("Electric Zigzag", BP::Zigzag, {0x3A1C71, 0xE040FB, 0xC6FF00}, 10, kDarkWicker, kRope, 0xE040FB),
      make("Ruby Stars", BP::Stars, {0x9B1B3F, 0xFFD54F, 0xFFFFFF, 0xFFB3C7}, 6, kDarkWicker, kRope, 0xFFC107),
      make("Blue Sky Smile", BP::SunFace, {0x3D6CE0, 0xFFE066, 0xFFB03A}, 0, kPaleWicker, kRope, 0x2A4FB0),
      make("Lime Soda", BP::Halves, {0xB6E03C, 0x2FB5E0, 0xFFFFFF}, 0, kPaleWicker, kRope, 0x1F7FA8),
      make("Nautical", BP::Bands, {0xFFFFFF, 0x1A3A6B, 0xFFFFFF, 0x1A3A6B, 0xFFFFFF, 0xE63946}, 6, kWicker, kRope,
           0xE63946),
  };
  return styles;
}

// The rigging goes in before the envelope so that the neck, ending at y 194 to 196, covers the
// skirt's upper edge at 192.
std::string balloonSvg(const BalloonStyle& style) {
  Svg svg;
  svg.add(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"280\" viewBox=\"0 0 200 280\">\n");
  svg.add(defs(style));
  drawRigging(svg, style);
  drawEnvelope(svg, style);
  svg.add("</svg>\n");
  return svg.text;
}

std::string burnerFlameSvg() {
  // A fixed drawing in its own 60x100 view that takes nothing from the balloon styles. Its layers
  // run from the halo through the outer and middle flame to the core, each painted over the one
  // before. The raw string opens directly with the svg tag, so no blank line comes before the
  // document.
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="100" viewBox="0 0 60 100">
<defs>
<radialGradient id="halo" cx="30" cy="64" r="34" gradientUnits="userSpaceOnUse" gradientTransform="translate(30 64) scale(0.88 1.1) translate(-30 -64)">
<stop offset="0" stop-color="#FFE27A" stop-opacity="0.75"/>
<stop offset="0.45" stop-color="#FFA53A" stop-opacity="0.35"/>
<stop offset="1" stop-color="#FF7A1A" stop-opacity="0"/>
</radialGradient>
<linearGradient id="outer" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#FF4A1C"/>
<stop offset="0.55" stop-color="#FF7E22"/>
<stop offset="1" stop-color="#FFB238"/>
</linearGradient>
<linearGradient id="middle" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#FFA12B"/>
<stop offset="1" stop-color="#FFE066"/>
</linearGradient>
<radialGradient id="core" cx="0.5" cy="0.7" r="0.6">
<stop offset="0" stop-color="#FFFFFF"/>
<stop offset="1" stop-color="#FFF2A8"/>
</radialGradient>
</defs>
<ellipse cx="30" cy="62" rx="30" ry="38" fill="url(#halo)"/>
<path d="M30 3 C35 18 50 32 50 60 C50 82 41 96 30 96 C19 96 10 82 10 60 C10 40 25 28 30 3 Z" fill="url(#outer)" stroke="#C2361A" stroke-opacity="0.55" stroke-width="1.6" stroke-linejoin="round"/>
<path d="M31 26 C34 40 42 50 42 66 C42 82 37 92 30 92 C23 92 18 82 18 68 C18 54 28 44 31 26 Z" fill="url(#middle)"/>
<path d="M30 50 C33 62 37 68 37 76 C37 85 34 90 30 90 C26 90 23 85 23 77 C23 69 28 62 30 50 Z" fill="url(#core)"/>
<ellipse cx="30" cy="91" rx="6.5" ry="3" fill="#7CC8FF" fill-opacity="0.7"/>
<ellipse cx="24" cy="58" rx="2.2" ry="7" fill="#FFFFFF" fill-opacity="0.35" transform="rotate(12 24 58)"/>
</svg>
)svg";
}

}  // namespace content
