#pragma once
// The world as a camera sees it: meshes, sprites (plain, ramped through a mask, blurred),
// particles and point lights, in sorting order under the skylight; and the glow they share.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/desktop/render_kit.h"
#include "platform/render/material.h"

namespace engine {
class Camera;
class Light2D;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class World;
}  // namespace engine

namespace engine::drawing {

class PictureCache;
class RenderPen;
class RenderTargets;

class WorldPainter {
 public:
  WorldPainter(RenderPen& pen, PictureCache& pictures, RenderTargets& targets) : pen_(pen), pictures_(pictures), targets_(targets) {}
  ~WorldPainter();
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  /// The camera that draws to the screen: the live one tagged MainCamera, else the first live
  /// one without a target texture; null when there is none.
  static Camera* screenCamera(World& world);
  /// The world through `camera` onto w × h pixels of the present target; `into` is the render
  /// texture being drawn into, or null for the screen.
  void draw(World& world, const Camera& camera, float w, float h, const RenderTexture* into);

 private:
  struct View {
    const Camera* camera;
    float w, h, ppu;
    Color light;
    const RenderTexture* into;  // the texture being drawn into, or null for the screen
    Vec2 toScreen(Vec2 world) const;
    /// Whether a box centred at `c` with half extents (hx, hy) touches the screen.
    bool visible(Vec2 c, float hx, float hy) const { return c.x + hx >= 0 && c.x - hx <= w && c.y + hy >= 0 && c.y - hy <= h; }
    /// Within half a screen of it: what the view may meet next.
    bool near(Vec2 c, float hx, float hy) const {
      return c.x + hx >= -w / 2.f && c.x - hx <= 1.5f * w && c.y + hy >= -h / 2.f && c.y - hy <= 1.5f * h;
    }
  };

  void drawMesh(const MeshRenderer& m, const View& v);
  void drawSprite(const SpriteRenderer& s, const View& v);
  void askAhead(const std::string& sprite, float w, float h, Shader shader);
  SDL_Texture* glowTexture();
  void drawPointLight(const Light2D& l, const View& v);
  void flushParticles(SDL_Texture* texture, SDL_BlendMode blend);
  void drawParticles(const ParticleSystem& ps, const View& v);

  RenderPen& pen_;
  PictureCache& pictures_;
  RenderTargets& targets_;
  SDL_Texture* glow_ = nullptr;
  std::vector<SDL_Vertex> scratch_;
  std::vector<int> scratchIndices_;
  WarnOnce warnOnce_;
};

}  // namespace engine::drawing
