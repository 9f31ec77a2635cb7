#include "platform/desktop/picture_parts.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

struct Bounds {
  int x0, y0, x1, y1;  // inclusive; empty while x1 < x0
  bool empty() const { return x1 < x0; }
  void add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
};

constexpr Bounds kNothing{1 << 30, 1 << 30, -1, -1};

// A pixel more all round keeps the filtered edge of the art the same when the picture is cropped.
SDL_Rect grown(const Bounds& b, const SDL_Rect& within) {
  const int x0 = std::max(within.x, b.x0 - 1), y0 = std::max(within.y, b.y0 - 1);
  const int x1 = std::min(within.x + within.w - 1, b.x1 + 1), y1 = std::min(within.y + within.h - 1, b.y1 + 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

PictureParts findPictureParts(const SDL_Surface* surface) {
  PictureParts out;
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    out.blank = true;
    return out;
  }
  const int w = surface->w, h = surface->h;
  out.held = {0, 0, w, h};
  const SDL_PixelFormat* f = surface->format;
  if (!f || f->BytesPerPixel != 4 || f->Amask == 0 || !surface->pixels) {
    out.opaque = out.opaqueInside = true;
    return out;
  }
  const int cols = (w + kPictureCell - 1) / kPictureCell, rows = (h + kPictureCell - 1) / kPictureCell;
  std::vector<Bounds> cells(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), kNothing);
  Bounds all = kNothing;
  bool opaque = true, opaqueInside = true;
  const auto* base = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    Bounds* cellRow = &cells[static_cast<std::size_t>(y / kPictureCell) * static_cast<std::size_t>(cols)];
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = row[x] & f->Amask;
      if (a != f->Amask) {
        opaque = false;
        if (x > 0 && y > 0 && x + 1 < w && y + 1 < h) opaqueInside = false;
      }
      if (a == 0) continue;
      cellRow[x / kPictureCell].add(x, y);
      all.add(x, y);
    }
  }
  out.opaque = opaque;
  out.opaqueInside = opaqueInside;
  if (all.empty()) {
    out.blank = true;
    out.held = {0, 0, 0, 0};
    return out;
  }
  if (opaque) return out;
  out.held = grown(all, {0, 0, w, h});

  // Runs of cells with something in them, row by row; a run that spans the same columns as
  // the one above it joins it, so solid ground stays one block.
  struct Block {
    int c0, c1, r0, r1;
    Bounds bounds;
  };
  std::vector<Block> blocks;
  std::vector<std::size_t> open, stillOpen;  // blocks that ended on the row above
  for (int r = 0; r < rows; ++r) {
    stillOpen.clear();
    for (int c = 0; c < cols;) {
      if (cells[static_cast<std::size_t>(r) * cols + c].empty()) {
        ++c;
        continue;
      }
      int end = c;
      Bounds run = kNothing;
      for (; end < cols && !cells[static_cast<std::size_t>(r) * cols + end].empty(); ++end) {
        const Bounds& b = cells[static_cast<std::size_t>(r) * cols + end];
        run.add(b.x0, b.y0);
        run.add(b.x1, b.y1);
      }
      auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) { return blocks[i].c0 == c && blocks[i].c1 == end - 1; });
      if (above != open.end()) {
        Block& b = blocks[*above];
        b.r1 = r;
        b.bounds.add(run.x0, run.y0);
        b.bounds.add(run.x1, run.y1);
        stillOpen.push_back(*above);
      } else {
        blocks.push_back({c, end - 1, r, r, run});
        stillOpen.push_back(blocks.size() - 1);
      }
      c = end;
    }
    open.swap(stillOpen);
  }

  long long shown = 0;
  std::vector<SDL_Rect> parts;
  for (const Block& b : blocks) {
    const SDL_Rect cellsRect{b.c0 * kPictureCell, b.r0 * kPictureCell, std::min(w, (b.c1 + 1) * kPictureCell) - b.c0 * kPictureCell,
                             std::min(h, (b.r1 + 1) * kPictureCell) - b.r0 * kPictureCell};
    SDL_Rect p = grown(b.bounds, cellsRect);
    shown += static_cast<long long>(p.w) * p.h;
    parts.push_back({p.x - out.held.x, p.y - out.held.y, p.w, p.h});
  }
  // Blocks pay off only when they leave out a good share of the crop: each is a draw of its own.
  if (shown * 100 < static_cast<long long>(out.held.w) * out.held.h * 85) out.parts = std::move(parts);
  return out;
}

}  // namespace engine
