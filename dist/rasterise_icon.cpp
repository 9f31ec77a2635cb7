// Build tool: rasterises the SVG icon into the PNG sizes of the icon theme.
// usage: aerostat_rasterise_icon ICON.svg OUT_DIR NAME SIZE...
// writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each size.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Loads the SVG afresh for each size, so every PNG is rendered at its final size and not scaled
// from another bitmap. The first failure ends the run and leaves the PNGs already written in
// place. It returns 2 for bad arguments and 1 when loading or saving fails.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s ICON.svg OUT_DIR NAME SIZE...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[2];
  const std::string name = argv[3];
  for (int i = 4; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // atoi gives 0 for text without a leading number, so "abc" is refused here too.
    if (size <= 0 || size > 4096) {
      std::fprintf(stderr, "bad icon size '%s'\n", argv[i]);
      return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
      std::fprintf(stderr, "%s could not be rasterised: %s\n", argv[1], IMG_GetError());
      return 1;
    }
    const auto folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto file = folder / (name + ".png");
    const int saved = IMG_SavePNG(icon, file.string().c_str());
    // Freed before the result is checked, so the failure path releases it as well.
    SDL_FreeSurface(icon);
    if (saved != 0) {
      std::fprintf(stderr, "%s could not be written: %s\n", file.string().c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
