// The world through one camera: what it holds sorted into drawing order, and each of its
// meshes, sprites, particles and lights turned into the pen's strokes.
#include "platform/desktop/world_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/world.h"
#include "platform/desktop/picture_cache.h"
#include "platform/desktop/render_pen.h"
#include "platform/desktop/render_targets.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

namespace engine::drawing {

namespace {

constexpr int kGlowSize = 128;

}  // namespace

// The glow texture is this painter's own and has to be destroyed while the renderer that made it
// still exists.
WorldPainter::~WorldPainter() {
  if (glow_) SDL_DestroyTexture(glow_);
}

Vec2 WorldPainter::View::toScreen(Vec2 world) const { return camera->worldToScreen(world, w, h); }

/// Art about to come into view is made before it does.
void WorldPainter::askAhead(const std::string& sprite, float w, float h, Shader shader) {
  // A blur takes its picture from a render texture, so there is no art to prepare.
  if (sprite.empty() || shader == Shader::Blur) return;
  pictures_.askAhead(sprite, w, h, shader == Shader::SkyGradient);
}

// Cameras that draw into a texture are passed over. Of the rest, a live one tagged MainCamera wins
// wherever it stands in the list, else the first live one; null when there is none.
Camera* WorldPainter::screenCamera(World& world) {
  Camera* first = nullptr;
  for (Camera* c : world.findObjectsOfType<Camera>()) {
    if (!(c->isLive() && !c->targetTexture)) continue;
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void WorldPainter::draw(World& world, const Camera& camera, float w, float h, const RenderTexture* into) {
  // The orthographic size is half the view's height in world units: at h 720 and size 5 a unit is
  // 72 pixels. The light starts white, which stands when no global light is live.
  View v{&camera, w, h, h / (2.f * camera.orthographicSize), Color::white(), into};
  std::vector<Light2D*> lights = world.findObjectsOfType<Light2D>();
  for (Light2D* l : lights)
    if (l->isLive() && l->kind == Light2D::Kind::Global) {
      // The first live global light sets the skylight and any others are ignored.
      v.light = clampColor({l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1.f});
      break;
    }

  struct Item {
    int layer, order;
    float z;
    std::uint64_t object, component;  // creation order
    const MeshRenderer* mesh;
    const SpriteRenderer* sprite;
    const ParticleSystem* particles;
  };
  std::vector<Item> items;
  auto add = [&](const Component& c, int layer, int order, const MeshRenderer* m, const SpriteRenderer* s, const ParticleSystem* p) {
    const GameObject& o = c.gameObject();
    items.push_back({layer, order, o.transform.z, o.serial(), c.serial(), m, s, p});
  };
  for (MeshRenderer* m : world.findObjectsOfType<MeshRenderer>())
    if (m->isLive()) add(*m, m->sortingLayer, m->sortingOrder, m, nullptr, nullptr);
  for (SpriteRenderer* s : world.findObjectsOfType<SpriteRenderer>())
    if (s->isLive()) add(*s, s->sortingLayer, s->sortingOrder, nullptr, s, nullptr);
  for (ParticleSystem* p : world.findObjectsOfType<ParticleSystem>())
    if (p->isLive() && p->particleCount() > 0) add(*p, p->sortingLayer, p->sortingOrder, nullptr, nullptr, p);
  // Among equals: further back (larger z) first, then older objects first, so nothing flickers.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    // std::sort does not keep equal items in their order, so the serials settle the rest: the
    // object's, then the component's for two renderers on one object.
    if (a.object != b.object) return a.object < b.object;
    return a.component < b.component;
  });
  SDL_SetRenderDrawBlendMode(pen_.renderer(), SDL_BLENDMODE_BLEND);
  for (const Item& it : items) {
    if (it.mesh) drawMesh(*it.mesh, v);
    else if (it.sprite) drawSprite(*it.sprite, v);
    else drawParticles(*it.particles, v);
  }
  // Drawn after every item whatever its layer, so the glow is added onto the finished picture.
  for (Light2D* l : lights)
    if (l->isLive() && l->kind == Light2D::Kind::Point) drawPointLight(*l, v);
}

void WorldPainter::drawMesh(const MeshRenderer& m, const View& v) {
  const std::size_t n = m.vertices.size();
  if (n < 3) return;
  const Material* material = m.effective();
  const bool ramp = material && material->shader() == Shader::SkyGradient;
  // A ramp takes its colours from the material's two ends, so the material's own colour stays out
  // of it.
  Color tint = material && !ramp ? material->color() : Color::white();
  float yLow = INFINITY, yHigh = -INFINITY;
  // Heights are taken in the mesh's own space, so the ramp turns with the object.
  if (ramp)
    for (const MeshVertex& vert : m.vertices) yLow = std::min(yLow, vert.position.y), yHigh = std::max(yHigh, vert.position.y);
  const Transform& t = m.gameObject().transform;
  scratch_.resize(n);
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 p = v.toScreen(t.transformPoint(m.vertices[i].position));
    // One vertex that cannot be placed drops the whole mesh.
    if (!finite(p.x) || !finite(p.y)) return;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    Color c = m.vertices[i].color;
    if (ramp) {
      // The ramp is the sky's final colour: the skylight does not darken it again.
      float f = yHigh > yLow ? (m.vertices[i].position.y - yLow) / (yHigh - yLow) : 0.f;
      // f goes from 0 at the lowest vertex to 1 at the highest: y 3 in a mesh from 1 to 5 gives
      // 0.5, and a flat mesh takes Color_Bot throughout.
      c = c * lerp(material->getColor("Color_Bot"), material->getColor("Color_Top"), f);
    } else {
      c = lit(c * tint, v.light);
    }
    scratch_[i] = {{p.x, p.y}, sdlColor(c), {0.f, 0.f}};
  }
  if (x1 < 0 || y1 < 0 || x0 > v.w || y0 > v.h) return;
  const int* indices = nullptr;
  // Without indices each three vertices make a triangle and a remainder is left off: 8 vertices
  // draw 6.
  int count = static_cast<int>(n - n % 3);
  if (!m.indices.empty()) {
    bool ok = m.indices.size() % 3 == 0;
    // Each index is checked before the pen sees the list, since one outside 0 to n - 1 would read
    // beyond scratch_.
    for (int i : m.indices) ok = ok && i >= 0 && static_cast<std::size_t>(i) < n;
    if (!ok) {
      warnOnce_("mesh:" + m.gameObject().name(), "mesh on '" + m.gameObject().name() + "' has indices out of range; it is not drawn");
      return;
    }
    indices = m.indices.data();
    count = static_cast<int>(m.indices.size());
    pen_.geometry(nullptr, scratch_.data(), static_cast<int>(n), indices, count);
  } else {
    pen_.geometry(nullptr, scratch_.data(), count, nullptr, 0);
  }
}

void WorldPainter::drawSprite(const SpriteRenderer& s, const View& v) {
  const Material* m = s.effective();
  const Shader shader = m ? m->shader() : Shader::Sprite;
  if (s.sprite.empty() && shader == Shader::Sprite) return;
  if (s.color.a <= 0.f) return;
  const Transform& t = s.gameObject().transform;
  Vec2 scale = t.lossyScale();
  float w = s.size.x * scale.x * v.ppu, h = s.size.y * scale.y * v.ppu;
  // Two mirrorings cancel: flipX with a negative horizontal scale shows the art unflipped.
  bool flipH = s.flipX != (w < 0.f), flipV = h < 0.f;
  w = std::fabs(w);
  h = std::fabs(h);
  if (!(w >= 0.25f && h >= 0.25f) || !finite(w) || !finite(h)) return;
  Vec2 centre = v.toScreen(t.position());
  float angle = -t.rotation();  // counter-clockwise in the world, clockwise for SDL
  float rad = angle * kPi / 180.f, ca = std::fabs(std::cos(rad)), sa = std::fabs(std::sin(rad));
  if (!finite(centre.x) || !finite(centre.y) || !finite(angle)) return;
  // Half the extents of the box around the turned sprite: 100 × 20 turned by 90° needs 10 across
  // and 50 down.
  if (!v.visible(centre, (w * ca + h * sa) / 2.f, (w * sa + h * ca) / 2.f)) {
    if (v.near(centre, (w * ca + h * sa) / 2.f, (w * sa + h * ca) / 2.f)) askAhead(s.sprite, w, h, shader);
    return;
  }
  SDL_FRect dst{centre.x - w / 2.f, centre.y - h / 2.f, w, h};
  if (shader == Shader::SkyGradient) {
    SDL_Texture* mask = nullptr;
    if (!s.sprite.empty()) {
      Picture* p = pictures_.picture(s.sprite, w, h, true, true);
      if (!p) return;
      if (!p->opaque) mask = p->texture;  // through a mask that hides nothing, the ramp is a plain quad
    }
    // The ramp is not run through lit, just as in drawMesh.
    pen_.drawRamp(corners(centre, w, h, angle), m->getColor("Color_Top") * s.color, m->getColor("Color_Bot") * s.color, mask, flipH, flipV);
    return;
  }
  if (shader == Shader::Blur) {
    pen_.drawBlurred(targets_.blurredOf(*m, v.into), dst, angle, lit(s.color * m->color(), v.light));
    return;
  }
  Color c = lit(m ? s.color * m->color() : s.color, v.light);
  if (c.a <= 0.f) return;
  Picture* p = pictures_.picture(s.sprite, w, h, true);
  if (!p) return;
  // The texture comes from a shared cache and keeps its last colour and blend mode, so both are
  // set before each use.
  setMods(p->texture, c, s.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  pen_.drawPicture(*p, dst, angle, (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0));
}

// Made on first use and kept. A failed surface returns null and leaves glow_ empty, so the next
// call tries again.
SDL_Texture* WorldPainter::glowTexture() {
  if (glow_) return glow_;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kGlowSize, kGlowSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < kGlowSize; ++y)
    for (int x = 0; x < kGlowSize; ++x) {
      // Pixel centres are mapped to -1 to 1 across the texture: column 0 lands at about -0.99 and
      // column 64 at about 0.01.
      float dx = (static_cast<float>(x) + 0.5f) / (kGlowSize / 2.f) - 1.f;
      float dy = (static_cast<float>(y) + 0.5f) / (kGlowSize / 2.f) - 1.f;
      float f = 1.f - std::min(1.f, std::sqrt(dx * dx + dy * dy));
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = p[1] = p[2] = 255;
      // Half way out f is 0.5 and the alpha 0.25 × 2 = 0.5; the curve is level at both the centre
      // and the rim, so no edge shows.
      p[3] = to8(f * f * (3.f - 2.f * f));  // smooth falloff to nothing at the rim
    }
  glow_ = makeTexture(pen_.renderer(), s);
  SDL_FreeSurface(s);
  return glow_;
}

void WorldPainter::drawPointLight(const Light2D& l, const View& v) {
  float radius = l.radius * v.ppu;
  if (!(radius >= 0.5f) || !finite(radius) || l.intensity <= 0.f) return;
  Vec2 c = v.toScreen(l.gameObject().transform.position());
  if (!finite(c.x) || !finite(c.y) || !v.visible(c, radius, radius)) return;
  SDL_Texture* g = glowTexture();
  if (!g) return;
  // Intensity scales the colour and leaves alpha alone; the product is clamped because a colour
  // mod cannot exceed full.
  Color tint = clampColor({l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, l.color.a});
  setMods(g, tint, SDL_BLENDMODE_ADD);
  SDL_FRect dst{c.x - radius, c.y - radius, 2.f * radius, 2.f * radius};
  pen_.copy(g, nullptr, &dst);
}

void WorldPainter::flushParticles(SDL_Texture* texture, SDL_BlendMode blend) {
  // The first call for a system arrives with no texture and empty lists, and returns here.
  if (!texture || scratch_.empty()) return;
  // White, because each vertex already carries its particle's colour.
  setMods(texture, Color::white(), blend);
  pen_.geometry(texture, scratch_.data(), static_cast<int>(scratch_.size()), scratchIndices_.data(),
                     static_cast<int>(scratchIndices_.size()));
  scratch_.clear();
  scratchIndices_.clear();
}

/// Every live particle as a quad; quads that share a picture go out in one call (soft dots
/// always do). Additive particles are lights of their own and the skylight leaves them be.
void WorldPainter::drawParticles(const ParticleSystem& ps, const View& v) {
  const int n = ps.particleCount();
  if (n <= 0) return;
  const SDL_BlendMode blend = ps.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  SDL_Texture* batch = nullptr;
  scratch_.clear();
  scratchIndices_.clear();
  for (int i = 0; i < n; ++i) {
    const ParticleSystem::Particle& p = ps.particles()[i];
    float side = p.size * v.ppu;
    if (!(side >= 0.25f) || !finite(side) || p.color.a <= 0.f) continue;
    Vec2 c = v.toScreen(ps.worldPosition(p));
    // A full side each way is more than the half diagonal of a turned square, about 0.71 of a
    // side, so no visible corner is missed.
    if (!finite(c.x) || !finite(c.y) || !finite(p.rotation) || !v.visible(c, side, side)) continue;
    SDL_Texture* texture = nullptr;
    float w = side, h = side;
    std::array<float, 4> held{0.f, 0.f, 1.f, 1.f};  // the texture's share of the picture: left, top, right, bottom
    if (ps.sprite.empty()) {
      texture = glowTexture();
    } else {
      Picture* pic = pictures_.picture(ps.sprite, side, side, false);
      if (!pic) return;  // warned once; nothing of this emitter can draw
      if (pic->blank) continue;
      texture = pic->texture;
      const float tw = static_cast<float>(pic->texW), th = static_cast<float>(pic->texH);
      // The texture may hold just a part of the picture: with texW 200, a held part at x 50 and
      // 100 wide gives 0.25 to 0.75.
      held = {static_cast<float>(pic->held.x) / tw, static_cast<float>(pic->held.y) / th,
              static_cast<float>(pic->held.x + pic->held.w) / tw, static_cast<float>(pic->held.y + pic->held.h) / th};
      // The picture keeps its own shape inside a side × side box.
      float aspect = static_cast<float>(pic->w) / static_cast<float>(pic->h);
      // For side 40, a picture twice as wide as high becomes 40 × 20.
      if (aspect > 1.f) h = side / aspect;
      else w = side * aspect;
    }
    if (!texture) return;
    // Geometry takes one texture a call, so a change of texture first sends out what has been
    // gathered.
    if (texture != batch) {
      flushParticles(batch, blend);
      batch = texture;
    }
    SDL_Color colour = sdlColor(clampColor(ps.additive ? p.color : lit(p.color, v.light)));
    std::array<Vec2, 4> box = corners(c, w, h, -p.rotation);
    if (held != std::array<float, 4>{0.f, 0.f, 1.f, 1.f}) {
      const Vec2 across = box[1] - box[0], down = box[3] - box[0], origin = box[0];
      auto at = [&](float u, float v) { return origin + across * u + down * v; };
      // The quad is shrunk to the held part along its own turned axes, so the texture coordinates
      // below can stay 0 to 1.
      box = {at(held[0], held[1]), at(held[2], held[1]), at(held[2], held[3]), at(held[0], held[3])};
    }
    // Indices count from the start of the batch; flushParticles empties the lists, so a new batch
    // begins at 0 again.
    int base = static_cast<int>(scratch_.size());
    scratch_.push_back({{box[0].x, box[0].y}, colour, {0.f, 0.f}});
    scratch_.push_back({{box[1].x, box[1].y}, colour, {1.f, 0.f}});
    scratch_.push_back({{box[2].x, box[2].y}, colour, {1.f, 1.f}});
    scratch_.push_back({{box[3].x, box[3].y}, colour, {0.f, 1.f}});
    for (int k : {0, 1, 2, 0, 2, 3}) scratchIndices_.push_back(base + k);
  }
  // The last batch has no change of texture after it to send it out.
  flushParticles(batch, blend);
}

}  // namespace engine::drawing
