/*
 * Renders a Chart as the text of one SVG document of fixed size. render first finds the range of
 * the finite points, widens it to the outer values from ticks, and then maps data to pixels
 * through px and py. The parts are written back to front, because later SVG elements cover earlier
 * ones: grid and labels, axes, titles, then each series with its legend entry. Nothing is kept
 * between calls.
 */
#include "app/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app::svg {

namespace {

// The margins leave a plot area of 710 by 355. The SVG header and the centred titles repeat the
// size as literals, so a new width or height must be changed there too.
constexpr double kW = 800, kH = 450, kLeft = 70, kRight = 20, kTop = 40, kBottom = 55;

// The double quote is escaped as well because a series colour ends up inside an attribute.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// Whole numbers, and everything from 10000 up, print without decimals; %g would turn large values
// into exponents. A step such as 0.5 keeps its fraction.
std::string label(double v) {
  char b[32];
  if (std::fabs(v) >= 1e4 || std::fabs(v - std::round(v)) < 1e-9) std::snprintf(b, sizeof b, "%.0f", v);
  else std::snprintf(b, sizeof b, "%g", v);
  return b;
}

}  // namespace

// From 0 to 1234 with a count of 6, the raw step is about 206. 100 and 200 are too small, so the
// step is 500 and the ticks are 0, 500, 1000 and 1500.
std::vector<double> ticks(double lo, double hi, int count) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  if (hi < lo) std::swap(lo, hi);
  // Equal bounds would give a step of zero and the logarithm of zero, so the range becomes 1 wide.
  if (hi - lo < 1e-12) hi = lo + 1;
  const double raw = (hi - lo) / std::max(1, count);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  // 10 is in the list for raw steps above 5 times the power: 7 becomes 10.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) {
      step = m * power;
      break;
    }
  std::vector<double> out;
  // The small addition keeps a `lo` that rounding left just under a multiple from starting a whole
  // step lower.
  const double first = std::floor(lo / step + 1e-9) * step;
  for (int i = 0; i < 1000; ++i) {
    const double t = first + i * step;  // by multiplication: no drift over the ticks
    // A value that is zero but for rounding becomes exactly 0, so no label reads "-0".
    out.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    if (t >= hi - step * 1e-9) break;
  }
  return out;
}

std::string render(const Chart& chart) {
  // The limits start inverted so the first finite point replaces them. With yFromZero, y0 starts
  // at 0 but still drops for negative values.
  double x0 = 1e300, x1 = -1e300, y0 = chart.yFromZero ? 0.0 : 1e300, y1 = -1e300;
  for (const Series& s : chart.series)
    for (std::size_t i = 0; i < std::min(s.x.size(), s.y.size()); ++i) {
      if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
      x0 = std::min(x0, s.x[i]), x1 = std::max(x1, s.x[i]);
      // A bar reaches to the next x, so the last one needs room to its right.
      if (s.bars && i + 1 == s.x.size() && i > 0) x1 = std::max(x1, s.x[i] + (s.x[i] - s.x[i - 1]));
      y0 = std::min(y0, s.y[i]), y1 = std::max(y1, s.y[i]);
    }
  // Still inverted means there was no finite point; the empty chart then gets axes from 0 to 1.
  if (x0 > x1) x0 = 0, x1 = 1;
  if (y0 > y1) y0 = 0, y1 = 1;
  const std::vector<double> xt = ticks(x0, x1), yt = ticks(y0, y1);
  // The ticks span more than zero even when all points share one value, which keeps the divisions
  // in px and py defined. A lone x of 5 gives an axis from 5 to 6.
  x0 = std::min(x0, xt.front()), x1 = std::max(x1, xt.back());
  y0 = std::min(y0, yt.front()), y1 = std::max(y1, yt.back());
  const double pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
  auto px = [&](double x) { return kLeft + (x - x0) / (x1 - x0) * pw; };
  // SVG's y grows downwards, so the scale is flipped: y0 lands at 395 and y1 at 40.
  auto py = [&](double y) { return kTop + ph - (y - y0) / (y1 - y0) * ph; };

  std::string o = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"450\" viewBox=\"0 0 800 450\" "
                  "font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n<rect width=\"800\" height=\"450\" fill=\"white\"/>\n";
  o += "<text x=\"400\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">" + escaped(chart.title) + "</text>\n";
  for (double t : yt) {
    o += "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kW - kRight) + "\" y1=\"" + num(py(t)) + "\" y2=\"" + num(py(t)) +
         "\" stroke=\"#ddd\"/>\n";
    // Text is placed by its baseline; 4 pixels down centres the label on its grid line.
    o += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(py(t) + 4) + "\" text-anchor=\"end\">" + label(t) + "</text>\n";
  }
  for (double t : xt)
    o += "<text x=\"" + num(px(t)) + "\" y=\"" + num(kH - kBottom + 18) + "\" text-anchor=\"middle\">" + label(t) + "</text>\n";
  o += "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kW - kRight) + "\" y1=\"" + num(kTop + ph) + "\" y2=\"" + num(kTop + ph) +
       "\" stroke=\"black\"/>\n<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kLeft) + "\" y1=\"" + num(kTop) + "\" y2=\"" +
       num(kTop + ph) + "\" stroke=\"black\"/>\n";
  o += "<text x=\"400\" y=\"" + num(kH - 12) + "\" text-anchor=\"middle\">" + escaped(chart.xTitle) + "</text>\n";
  o += "<text transform=\"translate(16 " + num(kTop + ph / 2) + ") rotate(-90)\" text-anchor=\"middle\">" +
       escaped(chart.yTitle) + "</text>\n";

  double legendY = kTop + 8;
  for (const Series& s : chart.series) {
    const std::size_t n = std::min(s.x.size(), s.y.size());
    const std::string colour = escaped(s.colour.empty() ? "#3366cc" : s.colour);
    if (s.bars) {
      for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
        // The last bar has no next x and repeats the width before it; a lone bar is 1 wide.
        const double width = i + 1 < n ? s.x[i + 1] - s.x[i] : (i > 0 ? s.x[i] - s.x[i - 1] : 1.0);
        const double left = px(s.x[i]), right = px(s.x[i] + width), top = py(std::max(s.y[i], y0));
        // One pixel is taken off as a gap between bars, but at least half a pixel stays so that
        // very narrow bins remain visible.
        o += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(std::max(0.5, right - left - 1)) +
             "\" height=\"" + num(py(y0) - top) + "\" fill=\"" + colour + "\" fill-opacity=\"0.8\"/>\n";
      }
    } else {
      std::string points;
      // A point that is not finite is skipped without breaking the line, so its neighbours are
      // joined directly.
      for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(s.x[i]) && std::isfinite(s.y[i])) points += num(px(s.x[i])) + "," + num(py(s.y[i])) + " ";
      o += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
    }
    // Unnamed series get no legend entry and take up no room; each named one moves the next entry
    // 18 pixels down.
    if (!s.name.empty()) {
      o += "<rect x=\"" + num(kW - kRight - 200) + "\" y=\"" + num(legendY - 9) + "\" width=\"12\" height=\"12\" fill=\"" +
           colour + "\"/>\n<text x=\"" + num(kW - kRight - 182) + "\" y=\"" + num(legendY + 1) + "\">" + escaped(s.name) +
           "</text>\n";
      legendY += 18;
    }
  }
  return o + "</svg>\n";
}

}  // namespace app::svg
