#pragma once
// A small SVG chart writer for the simulator's figures: lines or bars over a numeric x axis,
// with rounded ticks, axis titles and a legend. Our own, since the charts are simple and a
// plotting library would pull a language runtime into the build.
#include <string>
#include <vector>

namespace app::svg {

struct Series {
  std::string name;
  std::string colour;  // any SVG colour, e.g. "#3366cc"
  std::vector<double> x, y;
  bool bars = false;   // bars of the width between neighbouring x, from x to the next
};

struct Chart {
  std::string title, xTitle, yTitle;
  std::vector<Series> series;
  bool yFromZero = true;
};

/// Tick values from at or below `lo` to at or above `hi`, a step of 1, 2 or 5 times a power of
/// ten apart, about `count` of them.
std::vector<double> ticks(double lo, double hi, int count = 6);

/// The chart as a standalone SVG document (800 x 450). Text is escaped; points that are not
/// finite are left out.
std::string render(const Chart& chart);

}  // namespace app::svg
