#pragma once
// Draws the world (camera, meshes, SVG sprites, particles, 2D lights) and then the UI into an
// SDL_Renderer. Cameras with a target texture draw into it first. Pictures are rasterised at
// the size they show at and kept in caches; they are rasterised on the renderer's own worker
// threads, so a frame never waits for one unless asked to.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/desktop/render_limits.h"

struct SDL_Renderer;

namespace engine {

class World;

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// One frame into the renderer's current target, `pixelW` × `pixelH` (not presented).
  /// Below 1, `worldScale` draws the world at that fraction of the pixels and scales it up
  /// (cheaper, softer); the UI is drawn at full resolution over it so text stays sharp.
  void render(World& world, int pixelW, int pixelH, float worldScale = 1.f);

  /// With this on, every frame waits for the pictures it needs and draws them all (a
  /// screenshot, a test reading pixels). Off, a frame draws a picture that is not made yet
  /// from another size of it, or leaves it out, and a later frame has it.
  void setCompleteFrames(bool complete);
  /// How many of the last frame's draws lacked their picture (asked for, not made yet); 0
  /// once it drew them all.
  int picturesPending() const;

  struct Stats {
    long rasterizations = 0;      // SVG rasterisations since the renderer was made
    std::size_t pictures = 0;     // sprite textures held
    std::size_t pictureBytes = 0;
    std::size_t texts = 0;        // text textures held
    std::size_t textBytes = 0;
    std::size_t renderTargets = 0;  // render textures with a GPU side
    int worldW = 0, worldH = 0;     // the world's pixels in the last frame
    // The last frame's world lay under an opaque picture over the whole screen: it was laid
    // out and its pictures made, but not filled.
    bool worldHidden = false;
  };
  Stats stats() const;

  /// Caches keep a picture this long after its last use, within these budgets.
  static constexpr double kIdleSeconds = drawing::kIdleSeconds;
  static constexpr std::size_t kPictureBudget = drawing::kPictureBudget;
  static constexpr std::size_t kTextBudget = drawing::kTextBudget;

  /// A label draws at most this many characters (the last an ellipsis when cut) into a texture
  /// no wider or taller than this many pixels, whatever text it is given.
  static constexpr std::size_t kMaxTextChars = drawing::kMaxTextChars;
  static constexpr int kMaxTextSide = drawing::kMaxTextSide;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
