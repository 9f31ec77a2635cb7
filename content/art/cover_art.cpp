#include "content/art/cover_art.h"

#include <cstdio>

namespace content {

namespace {

void append(std::string& s, const char* format, double a, double b, double c) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  s += buf;
}

}  // namespace

std::string coverSkySvg() {
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\" viewBox=\"0 0 1920 1080\" "
      "preserveAspectRatio=\"none\">"
      "<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
      "<stop offset=\"0\" stop-color=\"#2E4C9A\"/><stop offset=\"0.55\" stop-color=\"#6F93D8\"/>"
      "<stop offset=\"0.85\" stop-color=\"#F3B98C\"/><stop offset=\"1\" stop-color=\"#FFD9A8\"/></linearGradient>"
      "<radialGradient id=\"glow\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\">"
      "<stop offset=\"0\" stop-color=\"#FFFFFF\" stop-opacity=\"0.35\"/>"
      "<stop offset=\"1\" stop-color=\"#FFFFFF\" stop-opacity=\"0\"/></radialGradient></defs>"
      "<rect width=\"1920\" height=\"1080\" fill=\"url(#sky)\"/>"
      "<ellipse cx=\"960\" cy=\"500\" rx=\"700\" ry=\"420\" fill=\"url(#glow)\"/>";
  // Two soft banks low in the sky, so the wipe reads as sky and not as a flat curtain.
  const double banks[][3] = {{260, 930, 1.0}, {1500, 960, 1.2}, {900, 1010, 1.4}};
  for (const auto& b : banks) {
    s += "<g fill=\"#FFFFFF\" fill-opacity=\"0.55\">";
    for (int i = -2; i <= 2; ++i)
      append(s, "<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.0f\"/>", b[0] + i * 80.0 * b[2],
             b[1] - (2 - (i < 0 ? -i : i)) * 22.0 * b[2], (70.0 - (i < 0 ? -i : i) * 12.0) * b[2]);
    s += "</g>";
  }
  s += "</svg>";
  return s;
}

std::string coverEdgeSvg(bool mirrored) {
  // 260 x 1080: puffs of varying size stacked down the left side, solid to the right.
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"260\" height=\"1080\" viewBox=\"0 0 260 1080\" "
      "preserveAspectRatio=\"none\">";
  if (mirrored) s += "<g transform=\"translate(260 0) scale(-1 1)\">";
  s += "<rect x=\"150\" y=\"0\" width=\"110\" height=\"1080\" fill=\"#F4F7FF\"/><g fill=\"#F4F7FF\">";
  const double radii[] = {96, 70, 110, 82, 100, 66, 118, 88, 104, 74, 96};
  double y = 20;
  for (int i = 0; y < 1120; ++i) {
    double r = radii[i % 11];
    append(s, "<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.0f\"/>", 130.0 + (i % 3) * 22.0 - r * 0.3 + 40.0, y, r);
    y += r * 1.1;
  }
  s += "</g><g fill=\"#C9D6F2\" fill-opacity=\"0.55\">";
  y = 70;
  for (int i = 0; y < 1100; ++i) {
    double r = radii[(i + 5) % 11] * 0.45;
    append(s, "<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.0f\"/>", 215.0, y, r);
    y += r * 2.6;
  }
  s += "</g>";
  if (mirrored) s += "</g>";
  s += "</svg>";
  return s;
}

}  // namespace content
