// The frame's order of passes; each pass is a room of its own:
//   picture_cache (sprites' pictures; svg_raster and raster_workers make them), text_cache,
//   render_targets (render textures, their blur, the scaled world), render_pen (the strokes,
//   held back under a cover), world_painter and ui_painter.
#include "platform/desktop/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/desktop/picture_cache.h"
#include "platform/desktop/render_kit.h"
#include "platform/desktop/render_pen.h"
#include "platform/desktop/render_targets.h"
#include "platform/desktop/text_cache.h"
#include "platform/desktop/ui_painter.h"
#include "platform/desktop/world_painter.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"

namespace engine {

namespace {

const Color kNoCameraColor = Color::rgb(38, 38, 42);
constexpr double kIdleSweepSeconds = 0.5;

}  // namespace

struct SdlRenderer::Impl {
  SDL_Renderer* r;
  drawing::RenderPen pen;
  drawing::PictureCache pictures;
  drawing::TextCache texts;
  drawing::RenderTargets targets;
  drawing::WorldPainter worldPainter;
  drawing::UiPainter uiPainter;

  bool complete = false;  // every frame waits for its pictures
  int lastMissing = 0;
  double now = 0.0;
  double lastIdleSweep = 0.0;
  std::vector<GameObject*> uiOrder;
  bool covered = false;  // the last frame's world lay under an opaque cover
  int lastWorldW = 0, lastWorldH = 0;

  Impl(SDL_Renderer* renderer, std::filesystem::path dir)
      : r(renderer),
        pen(renderer),
        pictures(renderer, std::move(dir)),
        texts(renderer),
        targets(renderer),
        worldPainter(pen, pictures, targets),
        uiPainter(pen, pictures, texts, targets) {}

  void render(World& world, int pixelW, int pixelH, float worldScale) {
    pictures.collect(complete ? SIZE_MAX : drawing::PictureCache::kUploadBytes);
    renderPass(world, pixelW, pixelH, worldScale);
    // A frame that must be whole waits for its jobs and draws again: a second pass has them
    // all, a third covers a picture asked only once another was made.
    for (int pass = 0; complete && pictures.missing() > 0 && pass < 2; ++pass) {
      pictures.waitForWorkers();
      pictures.collect(SIZE_MAX);
      renderPass(world, pixelW, pixelH, worldScale);
    }
    lastMissing = pictures.missing();
  }

  void renderPass(World& world, int pixelW, int pixelH, float worldScale) {
    now = drawing::secondsNow();
    covered = false;
    pictures.beginPass(now);
    texts.beginPass(now);
    float w = static_cast<float>(std::max(1, pixelW)), h = static_cast<float>(std::max(1, pixelH));
    targets.beginFrame();
    drawTargets(world);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_Texture* scaled = targets.worldSurface(static_cast<int>(w), static_cast<int>(h), worldScale);
    if (!scaled) targets.dropWorldTarget();
    float ww = scaled ? static_cast<float>(targets.worldW()) : w, wh = scaled ? static_cast<float>(targets.worldH()) : h;
    if (scaled) targets.drawInto(scaled);
    // The last opaque picture over the whole screen hides the world and the UI before it.
    UISystem::drawOrder(world, uiOrder);
    std::size_t cover = 0;
    if (std::optional<std::size_t> found = uiPainter.cover(uiOrder, w, h)) {
      cover = *found;
      covered = true;
    }
    const Camera* camera = drawing::WorldPainter::screenCamera(world);
    if (camera && camera->orthographicSize > 0.f && drawing::finite(camera->orthographicSize)) {
      pen.clear(camera->backgroundColor);
      pen.setHidden(covered);
      worldPainter.draw(world, *camera, ww, wh, nullptr);
      pen.setHidden(false);
    } else {
      pen.clear(kNoCameraColor);
    }
    lastWorldW = static_cast<int>(ww);
    lastWorldH = static_cast<int>(wh);
    if (scaled) {
      targets.backToScreen();
      SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(r, scaled, nullptr, nullptr);
    }
    uiPainter.draw(uiOrder, w, h, cover);
    evict();
  }

  /// Cameras with a target draw first, by depth, then in creation order.
  void drawTargets(World& world) {
    std::vector<Camera*> cameras;
    for (Camera* c : world.findObjectsOfType<Camera>())
      if (c->isLive() && c->targetTexture) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) {
      if (!(c->orthographicSize > 0.f) || !drawing::finite(c->orthographicSize)) continue;
      std::shared_ptr<RenderTexture> rt = c->targetTexture;
      float tw = 0.f, th = 0.f;
      if (!targets.beginCamera(rt, tw, th)) continue;
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      pen.clear(c->backgroundColor);
      worldPainter.draw(world, *c, tw, th, rt.get());
    }
    targets.backToScreen();
  }

  void evict() {
    if (now - lastIdleSweep >= kIdleSweepSeconds) {
      lastIdleSweep = now;
      pictures.dropIdle();
      texts.dropIdle();
    }
    pictures.holdToBudget();
    texts.holdToBudget();
  }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : impl_(std::make_unique<Impl>(renderer, std::move(assetsDir))) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::render(World& world, int pixelW, int pixelH, float worldScale) { impl_->render(world, pixelW, pixelH, worldScale); }

void SdlRenderer::setCompleteFrames(bool complete) { impl_->complete = complete; }

int SdlRenderer::picturesPending() const { return impl_->lastMissing; }

SdlRenderer::Stats SdlRenderer::stats() const {
  Stats s;
  s.rasterizations = impl_->pictures.rasterizations();
  s.pictures = impl_->pictures.count();
  s.pictureBytes = impl_->pictures.bytes();
  s.textBytes = impl_->texts.bytes();
  s.worldW = impl_->lastWorldW;
  s.worldH = impl_->lastWorldH;
  s.worldHidden = impl_->covered;
  s.texts = impl_->texts.held();
  s.renderTargets = impl_->targets.held();
  return s;
}

}  // namespace engine
