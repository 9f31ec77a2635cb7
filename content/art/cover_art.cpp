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
  // Gradients in user space: SDL_image's rasteriser draws bounding-box gradients in one colour.
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\" viewBox=\"0 0 1920 1080\" "
      "preserveAspectRatio=\"none\">"
      "<defs><linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1080\">"
      "<stop offset=\"0\" stop-color=\"#2E4C9A\"/><stop offset=\"0.55\" stop-color=\"#6F93D8\"/>"
      "<stop offset=\"0.85\" stop-color=\"#F3B98C\"/><stop offset=\"1\" stop-color=\"#FFD9A8\"/></linearGradient>"
      "<radialGradient id=\"glow\" gradientUnits=\"userSpaceOnUse\" cx=\"960\" cy=\"500\" r=\"700\">"
      "<stop offset=\"0\" stop-color=\"#FFFFFF\" stop-opacity=\"0.22\"/>"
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
  // The solid side fades out over the sky it overlaps, so the front has no seam.
  s += "<defs><linearGradient id=\"fade\" gradientUnits=\"userSpaceOnUse\" x1=\"150\" y1=\"0\" x2=\"260\" y2=\"0\">"
       "<stop offset=\"0\" stop-color=\"#F4F7FF\"/><stop offset=\"1\" stop-color=\"#F4F7FF\" stop-opacity=\"0\"/>"
       "</linearGradient></defs><rect x=\"150\" y=\"0\" width=\"110\" height=\"1080\" fill=\"url(#fade)\"/>";
  // Each puff over a bluish copy of itself a little lower, so the front reads as heaped cloud.
  // Every puff stays inside the 260 wide box, so none is cut flat.
  const double radii[] = {86, 64, 100, 74, 92, 60, 98, 80, 94, 68, 88};
  for (bool shade : {true, false}) {
    s += shade ? "<g fill=\"#C3D2F0\">" : "<g fill=\"#F4F7FF\">";
    double y = 20;
    for (int i = 0; y < 1120; ++i) {
      double r = radii[i % 11];
      append(s, "<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.0f\"/>", 125.0 + (i % 3) * 12.0 - (shade ? 8.0 : 0.0),
             y + (shade ? 14.0 : 0.0), r);
      y += r * 1.1;
    }
    s += "</g>";
  }
  if (mirrored) s += "</g>";
  s += "</svg>";
  return s;
}

}  // namespace content
