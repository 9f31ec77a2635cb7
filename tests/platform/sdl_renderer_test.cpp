// The SDL renderer drawing fixture worlds into an offscreen software renderer.
#include "platform/desktop/sdl_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

// World (x, y) is screen (160 + 18x, 90 - 18y), since world y points up and screen y down. The
// expected pixels below come from this.
constexpr int kW = 320, kH = 180;  // with orthographicSize 5: 18 pixels per world unit
const Color kSky = Color::rgb(10, 20, 30);

// The rectangle covers the whole view box, so the art is one opaque colour with no clear edge.
std::string squareSvg(const char* fill) {
  return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>") +
         "<rect width='16' height='16' fill='" + fill + "'/></svg>";
}

struct Rgb {
  int r, g, b;
};

// Compares channel by channel, so a large error in one cannot be hidden by a match in the other
// two.
bool similar(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 10) {
  // The failure text carries both colours, because a bare "false" would not tell a wrong place
  // from a wrong tint.
  if (similar(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r << ","
                                       << want.g << "," << want.b << ")";
}

// Rounds to the nearest step, so a colour built from 0..255 values comes back as the same numbers.
Rgb rgb(Color c) { return {static_cast<int>(c.r * 255.f + 0.5f), static_cast<int>(c.g * 255.f + 0.5f), static_cast<int>(c.b * 255.f + 0.5f)}; }
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};

class SdlRendererTest : public ::testing::Test {
 protected:
  // The suites derived from this class run it too, so the same names are registered again with the
  // same art.
  static void SetUpTestSuite() {
    SpriteLibrary::registerSvg("gen:test/red", squareSvg("#ff0000"));
    SpriteLibrary::registerSvg("gen:test/blue", squareSvg("#0000ff"));
    SpriteLibrary::registerSvg("gen:test/white", squareSvg("#ffffff"));
    // Mostly clear, as a band of clouds is: kept cropped and drawn as its blocks.
    SpriteLibrary::registerSvg("gen:test/ends",
                               "<svg xmlns='http://www.w3.org/2000/svg' width='512' height='128' viewBox='0 0 512 128'>"
                               "<rect x='0' y='0' width='96' height='128' fill='#ff0000'/>"
                               "<rect x='416' y='32' width='96' height='64' fill='#0000ff'/></svg>");
  }

  void SetUp() override {
    // The software renderer draws into this surface's memory, so the tests need neither a window
    // nor a GPU, and the surface has to outlive the renderer.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
    // The built-in art needs no files; this folder is only a place in which file names are looked
    // up and not found.
    useRenderer(std::filesystem::temp_directory_path());
  }

  /// Frames here are whole unless a test asks otherwise: each draws every picture it needs.
  void useRenderer(const std::filesystem::path& assets, bool complete = true) {
    // The new renderer is built before the assignment destroys the old one, so for a moment both
    // exist on the same SDL renderer.
    renderer_ = std::make_unique<SdlRenderer>(sdl_, assets);
    renderer_->setCompleteFrames(complete);
  }

  void TearDown() override {
    // Order matters: the renderer under test works through sdl_, and sdl_ draws into surface_, so
    // they go in that order. The null checks cover a SetUp that stopped halfway.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  void draw() {
    renderer_->render(world_, kW, kH);
    // Cleared first, so a failed read leaves zeros and not the previous frame, which could pass by
    // accident.
    pixels_.assign(static_cast<std::size_t>(kW * kH), 0);
    ASSERT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(), kW * 4), 0) << SDL_GetError();
  }

  // This pixel format is R, G, B, A in byte order on any machine, so reading bytes avoids shifts
  // that depend on endianness. The caller must stay within the screen, as nothing checks the
  // range.
  Rgb at(int x, int y) const {
    auto p = reinterpret_cast<const Uint8*>(&pixels_[static_cast<std::size_t>(y * kW + x)]);
    return {p[0], p[1], p[2]};
  }

  /// Pixels unlike the background inside [x0,x1) × [y0,y1).
  int countLit(int x0, int y0, int x1, int y1, Rgb background) const {
    // The upper bounds are left out of the count, so neighbouring areas can share an edge without
    // counting it twice. The wide tolerance of 24 ignores faint edge smoothing.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!similar(at(x, y), background, 24)) ++n;
    return n;
  }
  int countLit(Rgb background) const { return countLit(0, 0, kW, kH, background); }

  // Adds the main camera at the origin and returns it for further changes. Without it the world is
  // not drawn and the frame stays dark grey.
  Camera& camera(Color background = kSky) {
    GameObject& o = world_.createObject("Main Camera");
    o.setTag("MainCamera");
    auto& c = o.addComponent<Camera>();
    c.backgroundColor = background;
    return c;
  }

  // The name is both the object's name and the picture's id. The default 2 × 2 units come out as
  // 36 × 36 pixels.
  SpriteRenderer& sprite(const std::string& name, Vec2 position, Vec2 size = {2.f, 2.f}) {
    GameObject& o = world_.createObject(name);
    o.transform.localPosition = position;
    auto& s = o.addComponent<SpriteRenderer>();
    s.sprite = name;
    s.size = size;
    return s;
  }

  // Makes the shared canvas on first use. A test that sets canvas_ to null gets a fresh one from
  // the next call, which it uses to hide earlier UI.
  GameObject& canvasChild(const std::string& name) {
    if (!canvas_) canvas_ = &world_.createObject("Canvas");
    if (!canvas_->getComponent<Canvas>()) canvas_->addComponent<Canvas>();  // 1920 × 1080: a sixth here
    return world_.createObject(name, canvas_);
  }

  World world_;
  // Owned by world_; this is only a shortcut to it.
  GameObject* canvas_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::vector<Uint32> pixels_;
};

// --- what single fixtures draw, checked at a few pixels

struct Probe {
  int x, y;
  std::optional<Rgb> colour;  // none: the camera's background shows
};

// Declared ahead because each case's builder takes the fixture, while the fixture needs the case
// type as its parameter.
class SdlRendererDraws;

struct DrawCase {
  const char* name;
  std::function<void(SdlRendererDraws&)> build;
  std::vector<Probe> probes;
  // What a probe without a colour is compared with. A case whose camera has another background
  // must set this as well.
  Rgb background = rgb(kSky);
};

// GoogleTest finds this through the type's namespace and prints the case name instead of raw
// bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class SdlRendererDraws : public SdlRendererTest, public ::testing::WithParamInterface<DrawCase> {
 public:
  using SdlRendererTest::camera;
  using SdlRendererTest::canvasChild;
  using SdlRendererTest::sprite;
  // The case builders are plain lambdas outside the class, so the protected helpers and the world
  // have to be made public for them.
  World& world() { return world_; }
};

std::shared_ptr<Material> skyMaterial(Color top, Color bottom) {
  auto m = std::make_shared<Material>("Sky", Shader::SkyGradient);
  // These property names are what the sky shader reads; the top colour goes to the upper edge of a
  // picture drawn upright.
  m->setColor("Color_Top", top);
  m->setColor("Color_Bot", bottom);
  return m;
}

// Halves what a global light reaches: a channel of 255 comes out at about 128.
void halfLight(World& w) {
  auto& light = w.createObject("Skylight").addComponent<Light2D>();
  light.kind = Light2D::Kind::Global;
  light.intensity = 0.5f;
}

/// One particle of `size` world units at `at`, made now.
ParticleSystem& oneParticle(World& w, Vec2 at, float size, Color color, const std::string& sprite = "") {
  GameObject& o = w.createObject("Particles");
  o.transform.localPosition = at;
  auto& p = o.addComponent<ParticleSystem>();
  p.sprite = sprite;
  // Equal ends leave nothing to chance, so the size and colour are exactly the ones asked for.
  p.sizeRange = {size, size};
  p.startColor = p.endColor = color;
  // Emitted directly, with no world frame run, so the draw sees the particle at its starting place
  // and age.
  p.emit(1);
  return p;
}

TEST_P(SdlRendererDraws, Pixels) {
  const DrawCase& c = GetParam();
  c.build(*this);
  draw();
  // Probes sit a few pixels inside or outside an expected edge, so edge smoothing does not decide
  // the result.
  for (const Probe& p : c.probes)
    EXPECT_TRUE(near(at(p.x, p.y), p.colour.value_or(c.background))) << "at (" << p.x << ", " << p.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SdlRendererDraws,
    ::testing::Values(
        DrawCase{"BackgroundOnly", [](SdlRendererDraws& f) { f.camera(); },
                 {{0, 0, {}}, {160, 90, {}}, {319, 179, {}}}},
        DrawCase{"NoCameraIsDarkGrey", [](SdlRendererDraws&) {}, {{0, 0, {}}, {160, 90, {}}}, {38, 38, 42}},
        // World (2, 1) is screen (196, 72); 2 units are 36 pixels: x 178..214, y 54..90.
        DrawCase{"SpriteCentredAtItsSize",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   f.sprite("gen:test/red", {2.f, 1.f});
                 },
                 {{196, 72, kRed}, {180, 56, kRed}, {212, 88, kRed}, {175, 72, {}}, {217, 72, {}}, {196, 51, {}}, {196, 93, {}}}},
        DrawCase{"SpriteScaledByItsParent",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& parent = f.world().createObject("Parent");
                   parent.transform.localScale = {2.f, 0.5f};
                   // Passing false leaves the child's local transform alone, so the parent's (2,
                   // 0.5) applies in full and 2 × 2 units become 4 × 1.
                   f.sprite("gen:test/red", {}).gameObject().transform.setParent(&parent, false);
                 },
                 // 4 × 1 units: x 124..196, y 81..99.
                 {{160, 90, kRed}, {128, 90, kRed}, {192, 90, kRed}, {120, 90, {}}, {200, 90, {}}, {160, 78, {}}, {160, 102, {}}}},
        DrawCase{"MeshVertexColours",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& o = f.world().createObject("Band");
                   o.transform.localPosition = {-4.f, 0.f};
                   auto& m = o.addComponent<MeshRenderer>();
                   Color top = Color::rgb(0, 255, 0), bottom = Color::rgb(0, 0, 255);
                   // Corners run clockwise from the top left, and the two triangles share the
                   // diagonal from corner 0 to corner 2. Halfway down, green and blue are mixed
                   // equally, hence (0, 128, 128).
                   m.vertices = {{{-2, 2}, top}, {{2, 2}, top}, {{2, -2}, bottom}, {{-2, -2}, bottom}};
                   m.indices = {0, 1, 2, 0, 2, 3};
                 },
                 // Centred on screen x 88; y 54 (top) .. 126 (bottom).
                 {{88, 56, Rgb{0, 248, 7}}, {88, 124, Rgb{0, 7, 248}}, {88, 90, Rgb{0, 128, 128}}, {48, 90, {}}, {88, 130, {}}}},
        // A 4-unit sky sprite spans y 54..126; its red picture is only the mask of the ramp.
        DrawCase{"SkyGradientRampsBottomToTopUnlit",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   // If the mask's own colour leaked in, red would show, and if the half light
                   // applied, the ramp would be dimmed.
                   f.sprite("gen:test/red", {}, {4.f, 4.f}).setSharedMaterial(skyMaterial(Color::rgb(0, 255, 0), Color::rgb(0, 0, 255)));
                   halfLight(f.world());  // the sky's colours are final: the skylight leaves them be
                 },
                 {{160, 55, Rgb{0, 253, 2}}, {160, 125, Rgb{0, 2, 253}}, {160, 90, Rgb{0, 128, 128}}, {160, 50, {}}, {120, 90, {}}}},
        DrawCase{"SkyGradientWithoutAPictureFillsItsBox",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   // Both ramp colours are the same here, so the probes test only the box's
                   // extent: x 124..196, y 54..126.
                   f.sprite("", {}, {4.f, 4.f}).setSharedMaterial(skyMaterial(Color::rgb(255, 0, 0), Color::rgb(255, 0, 0)));
                 },
                 {{160, 90, kRed}, {126, 56, kRed}, {194, 124, kRed}, {121, 90, {}}, {160, 129, {}}}},
        // A mask with clear parts keeps the ramp to its art (a mask that hides nothing is a plain quad).
        DrawCase{"SkyGradientShowsOnlyThroughItsMask",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   // The picture has art at its two ends only. The probe at (280, 60) lies over
                   // the right part but above its block, so the mask has to work in both
                   // directions.
                   f.sprite("gen:test/ends", {}, {16.f, 4.f}).setSharedMaterial(skyMaterial(Color::rgb(0, 255, 0), Color::rgb(0, 255, 0)));
                 },
                 {{40, 90, Rgb{0, 255, 0}}, {280, 90, Rgb{0, 255, 0}}, {160, 90, {}}, {280, 60, {}}}},
        DrawCase{"UpsideDownSkyFlipsItsRamp",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   // A negative height turns the picture over, so the bottom colour has to appear
                   // at the top edge.
                   auto& s = f.sprite("", {}, {4.f, -4.f});
                   s.setSharedMaterial(skyMaterial(Color::rgb(0, 255, 0), Color::rgb(0, 0, 255)));
                 },
                 {{160, 55, Rgb{0, 2, 253}}, {160, 125, Rgb{0, 253, 2}}}},
        DrawCase{"SpriteMaterialTintsByItsColour",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   auto& s = f.sprite("gen:test/white", {});
                   s.color = Color::rgb(255, 255, 0);
                   // The colours multiply: white × (255, 255, 0) × (255, 128, 0) leaves (255, 128,
                   // 0). Calling material() gives the sprite a copy of its own to change.
                   s.material().setColor(Color::rgb(255, 128, 0));
                 },
                 {{160, 90, Rgb{255, 128, 0}}}},
        DrawCase{"OwnMaterialCopyIsNotReachedThroughTheSharedOne",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   auto shared = std::make_shared<Material>();
                   auto& left = f.sprite("gen:test/white", {-3.f, 0.f});
                   auto& right = f.sprite("gen:test/white", {3.f, 0.f});
                   left.setSharedMaterial(shared);
                   right.setSharedMaterial(shared);
                   // Asking for the own copy has to come before the shared material is recoloured,
                   // since a copy made afterwards would already be blue.
                   right.material();
                   shared->setColor(Color::rgb(0, 0, 255));
                 },
                 {{106, 90, kBlue}, {214, 90, Rgb{255, 255, 255}}}},
        DrawCase{"SoftDotParticle",
                 [](SdlRendererDraws& f) {
                   f.camera(Color::black());
                   // With no sprite name the particle is drawn as a soft round dot, here 4 units
                   // or 72 pixels across.
                   oneParticle(f.world(), {0.f, 0.f}, 4.f, Color::rgb(255, 0, 0));
                 },
                 // Full at the centre, fading out 2 units (36 px) away.
                 {{160, 90, Rgb{255, 0, 0}}, {160, 127, {}}, {200, 90, {}}},
                 Rgb{0, 0, 0}},
        DrawCase{"SpriteParticleUnderTheSkylight",
                 [](SdlRendererDraws& f) {
                   f.camera(Color::black());
                   // Two equal blue particles at screen x 106 and 214, differing only in
                   // `additive`: the half light takes the first from 255 to 128 and leaves the
                   // second at full blue.
                   oneParticle(f.world(), {-3.f, 0.f}, 2.f, Color::white(), "gen:test/blue");
                   auto& glow = oneParticle(f.world(), {3.f, 0.f}, 2.f, Color::white(), "gen:test/blue");
                   glow.additive = true;  // a light of its own: not dimmed
                   halfLight(f.world());
                 },
                 {{106, 90, Rgb{0, 0, 128}}, {214, 90, kBlue}, {125, 90, {}}, {160, 90, {}}},
                 Rgb{0, 0, 0}},
        DrawCase{"GlobalLightTintsTheWorld",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   f.sprite("gen:test/red", {});
                   auto& light = f.world().createObject("Sun").addComponent<Light2D>();
                   light.kind = Light2D::Kind::Global;
                   // The sprite is multiplied by colour × intensity: red becomes 255 × 1 × 0.5 =
                   // 128. The camera's background stays as it is, as the probe at (10, 10) shows.
                   light.color = Color::rgb(255, 128, 0);
                   light.intensity = 0.5f;
                 },
                 {{160, 90, Rgb{128, 0, 0}}, {10, 10, {}}}},
        DrawCase{"PointLightGlowsAroundItsObject",
                 [](SdlRendererDraws& f) {
                   f.camera(Color::black());
                   GameObject& o = f.world().createObject("Lamp");
                   // One unit right of the centre, so the light has to follow its object: the
                   // middle is at x 178, and with a radius of 36 pixels x 138 stays dark.
                   o.transform.localPosition = {1.f, 0.f};
                   auto& light = o.addComponent<Light2D>();
                   light.color = Color::rgb(255, 200, 0);
                   light.radius = 2.f;
                   light.intensity = 1.f;
                 },
                 // Bright at the centre (screen 178, 90), fading, nothing 2 units (36 px) away.
                 {{178, 90, Rgb{252, 197, 0}}, {178, 128, {}}, {218, 90, {}}, {138, 90, {}}},
                 Rgb{0, 0, 0}},
        // Reference 1920 × 1080 on 320 × 180 is a scale of 1/6: 300 × 150 reference px are 50 × 25.
        DrawCase{"ImageAnchoredTopRight",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& o = f.canvasChild("Badge");
                   auto& r = o.addComponent<UIRect>();
                   r.place({1.f, 0.f}, {}, {300.f, 150.f});
                   // With the pivot in the same corner as the anchor, the box runs inwards from
                   // the screen's corner: x 270..320, y 0..25.
                   r.pivot = {1.f, 0.f};
                   o.addComponent<Image>().color = Color::rgb(250, 250, 0);
                 },
                 {{295, 12, Rgb{250, 250, 0}}, {272, 2, Rgb{250, 250, 0}}, {318, 23, Rgb{250, 250, 0}}, {266, 12, {}}, {295, 28, {}}}},
        DrawCase{"RoundedCornersLeaveTheCornerEmpty",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& o = f.canvasChild("Panel");
                   o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {600.f, 300.f});  // 100 × 50 at 110..210, 65..115
                   auto& img = o.addComponent<Image>();
                   img.color = Color::white();
                   img.cornerRadius = 90.f;  // 15 px
                 },
                 {{160, 90, Rgb{255, 255, 255}}, {112, 90, Rgb{255, 255, 255}}, {160, 67, Rgb{255, 255, 255}}, {111, 66, {}}, {208, 113, {}}}},
        DrawCase{"FillAmountKeepsTheLeftPart",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& o = f.canvasChild("Bar");
                   o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {600.f, 60.f});  // x 110..210
                   auto& img = o.addComponent<Image>();
                   img.color = Color::rgb(0, 255, 0);
                   // The cut takes a share of the width, 0.25 × 100 = 25 pixels, and does not
                   // squeeze the bar.
                   img.fillAmount = 0.25f;  // x 110..135
                 },
                 {{115, 90, Rgb{0, 255, 0}}, {132, 90, Rgb{0, 255, 0}}, {140, 90, {}}, {200, 90, {}}}},
        DrawCase{"SpriteImageFitsItsRect",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& o = f.canvasChild("Coin");
                   o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {600.f, 300.f});  // 100 × 50
                   auto& img = o.addComponent<Image>();
                   img.sprite = "gen:test/blue";
                   img.preserveAspect = true;  // a 50 × 50 square at 135..185
                 },
                 {{160, 90, kBlue}, {138, 68, kBlue}, {182, 112, kBlue}, {125, 90, {}}, {195, 90, {}}}},
        // One-colour art is kept as a small texture stretched over its box: it must still
        // fill the box exactly, and a partial fill must still take the left part of it.
        DrawCase{"FlatSpriteDrawnLargeFillsItsBox",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   f.sprite("gen:test/red", {}, {8.f, 8.f});  // 144 px square at 88..232, 18..162
                 },
                 {{160, 90, kRed}, {90, 20, kRed}, {230, 160, kRed}, {85, 90, {}}, {235, 90, {}}, {160, 15, {}}}},
        DrawCase{"FlatSpriteImageFillAmountKeepsTheLeftPart",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& o = f.canvasChild("Bar");
                   o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {600.f, 300.f});  // x 110..210
                   auto& img = o.addComponent<Image>();
                   img.sprite = "gen:test/red";
                   // The small texture kept for one-colour art must be cut in proportion to the
                   // box and not by its own pixel size.
                   img.fillAmount = 0.25f;  // x 110..135
                 },
                 {{115, 90, kRed}, {132, 90, kRed}, {140, 90, {}}, {200, 90, {}}}},
        // 16 × 4 units are 288 × 72 px at x 16..304, y 54..126: red down the left 54 px,
        // blue over the right 54 px from y 72 to 108, nothing between.
        DrawCase{"SparsePictureDrawsItsBlocksInPlace",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   f.sprite("gen:test/ends", {}, {16.f, 4.f});
                 },
                 {{20, 58, kRed}, {66, 122, kRed}, {276, 76, kBlue}, {300, 104, kBlue}, {160, 90, {}}, {276, 64, {}}, {276, 116, {}}, {76, 90, {}}}},
        DrawCase{"SparsePictureFlipsItsBlocksToo",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   // Mirrored as a whole: blue now covers x 16..70 and red 250..304. Flipping each
                   // block in place would leave them on their old sides.
                   f.sprite("gen:test/ends", {}, {16.f, 4.f}).flipX = true;
                 },
                 {{20, 76, kBlue}, {66, 104, kBlue}, {20, 64, {}}, {276, 58, kRed}, {300, 122, kRed}, {160, 90, {}}, {244, 90, {}}}},
        DrawCase{"SparsePictureTurnsAboutItsCentre",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   // Half a turn reverses both axes, but each block is symmetric from top to
                   // bottom, so the picture equals the mirrored one above.
                   f.sprite("gen:test/ends", {}, {16.f, 4.f}).gameObject().transform.localRotation = 180.f;
                 },
                 {{20, 76, kBlue}, {66, 104, kBlue}, {20, 64, {}}, {276, 58, kRed}, {300, 122, kRed}, {160, 90, {}}}},
        DrawCase{"SparsePictureImageFillAmountKeepsTheLeftPart",
                 [](SdlRendererDraws& f) {
                   f.camera();
                   GameObject& o = f.canvasChild("Bar");
                   o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {1728.f, 432.f});  // 288 × 72 at 16..304, 54..126
                   auto& img = o.addComponent<Image>();
                   img.sprite = "gen:test/ends";
                   // 0.9 × 288 is about 259 pixels, so the cut falls at x 275, inside the blue
                   // block that starts at 250. A block crossing the cut has to be shortened,
                   // neither dropped nor drawn whole.
                   img.fillAmount = 0.9f;  // to x 275: half the blue block
                 },
                 {{20, 90, kRed}, {256, 90, kBlue}, {270, 90, kBlue}, {284, 90, {}}, {300, 90, {}}, {160, 90, {}}}},
        DrawCase{"DisabledButtonIsTinted",
                 [](SdlRendererDraws& f) {
                   f.camera(Color::black());
                   GameObject& o = f.canvasChild("Play");
                   o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {600.f, 300.f});
                   o.addComponent<Image>().color = Color::white();
                   auto& b = o.addComponent<Button>();
                   // The tint multiplies the image's white, so the pixel shows the tint itself.
                   b.disabledTint = Color::rgb(100, 200, 50, 255);
                   b.interactable = false;
                 },
                 {{160, 90, Rgb{100, 200, 50}}},
                 Rgb{0, 0, 0}},
        DrawCase{"PressedButtonIsTinted",
                 [](SdlRendererDraws& f) {
                   f.camera(Color::black());
                   GameObject& o = f.canvasChild("Play");
                   o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {600.f, 300.f});
                   o.addComponent<Image>().color = Color::white();
                   o.addComponent<Button>().pressedTint = Color::rgb(50, 100, 200);
                   Input input;
                   // pressDown() only queues the touch; beginFrame() makes it current and
                   // process() then hands it to the button. The draw is given just the world, so
                   // the pressed state must be found on the button once this input is gone.
                   input.pressDown(0, {160.f, 90.f});
                   input.beginFrame();
                   UISystem().process(f.world(), input, kW, kH);
                 },
                 {{160, 90, Rgb{50, 100, 200}}},
                 Rgb{0, 0, 0}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// --- an opaque picture over the whole screen: what lies under it is not filled

struct CoverCase {
  const char* name;
  std::function<void(Image&, UIRect&)> build;  // the image starts white, opaque, plain, stretched
  // Whether the renderer may skip the world altogether. A wrong true makes things disappear; a
  // wrong false only costs time.
  bool hides;
  Rgb centre;  // what the middle shows (the world's blue sprite is there)
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class SdlRendererCover : public SdlRendererTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(SdlRendererCover, HidesTheWorldOnlyWhenNothingShowsThrough) {
  const CoverCase& c = GetParam();
  camera();
  sprite("gen:test/blue", {}, {4.f, 4.f});
  GameObject& o = canvasChild("Cover");
  auto& rect = o.addComponent<UIRect>();
  rect.stretch();
  auto& img = o.addComponent<Image>();
  img.color = Color::white();
  // Runs last, so it can change the image and rectangle from their plain, covering state.
  c.build(img, rect);
  GameObject& badge = canvasChild("Badge");  // above the cover: drawn whatever it hides
  // Centred at (60, 60) with size 60, which is x 5..15 and y 5..15 on this screen, around the
  // probe at (10, 10).
  badge.addComponent<UIRect>().place({0.f, 0.f}, {60.f, 60.f}, {60.f, 60.f});
  badge.addComponent<Image>().color = Color::rgb(0, 255, 0);
  draw();
  draw();  // a picture's opacity is known once it is made
  EXPECT_EQ(renderer_->stats().worldHidden, c.hides);
  EXPECT_TRUE(near(at(160, 90), c.centre));
  EXPECT_TRUE(near(at(10, 10), Rgb{0, 255, 0})) << "what lies over the cover is drawn";
}

// A cover hides the world only if no pixel can show through. Half-clear white over blue gives
// (128, 128, 255), a fill of 0.4 ends at x 128 left of the probe, and an inset of 30 leaves a
// 5-pixel rim. In some cases the centre is covered although the edges are not, so the flag is
// checked apart from the pixel.
INSTANTIATE_TEST_SUITE_P(
    Covers, SdlRendererCover,
    ::testing::Values(CoverCase{"PlainBox", [](Image&, UIRect&) {}, true, {255, 255, 255}},
                      CoverCase{"OneColourArt", [](Image& i, UIRect&) { i.sprite = "gen:test/red"; }, true, kRed},
                      CoverCase{"TranslucentBox", [](Image& i, UIRect&) { i.color.a = 0.5f; }, false, {128, 128, 255}},
                      CoverCase{"RoundedCorners", [](Image& i, UIRect&) { i.cornerRadius = 90.f; }, false, {255, 255, 255}},
                      CoverCase{"PartFilled", [](Image& i, UIRect&) { i.fillAmount = 0.4f; }, false, kBlue},
                      CoverCase{"SmallerThanTheScreen", [](Image&, UIRect& r) { r.stretch(30.f); }, false, {255, 255, 255}},
                      CoverCase{"ArtWithClearParts", [](Image& i, UIRect&) { i.sprite = "gen:test/ends"; }, false, kBlue},
                      CoverCase{"AspectKeptArt", [](Image& i, UIRect&) {
                                  i.sprite = "gen:test/red";
                                  // A square picture in a 320 × 180 screen covers only the middle
                                  // 180 pixels, leaving the world visible at both sides.
                                  i.preserveAspect = true;
                                }, false, kRed}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// --- drawing order

struct OrderCase {
  const char* name;
  int redLayer, redOrder;
  float redZ;
  int blueLayer, blueOrder;
  float blueZ;
  Rgb expected;  // blue is created after red
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SdlRendererOrder : public SdlRendererTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SdlRendererOrder, DecidesWhichOverlappingSpriteShows) {
  const OrderCase& c = GetParam();
  camera();
  auto& red = sprite("gen:test/red", {0.f, 0.f});
  // Half a unit to the right: red covers x 142..178 and blue 151..187, so the probe at x 166 lies
  // in the overlap.
  auto& blue = sprite("gen:test/blue", {0.5f, 0.f});
  red.sortingLayer = c.redLayer;
  red.sortingOrder = c.redOrder;
  red.gameObject().transform.z = c.redZ;
  blue.sortingLayer = c.blueLayer;
  blue.sortingOrder = c.blueOrder;
  blue.gameObject().transform.z = c.blueZ;
  // Several frames of an unchanged world, so an order that flips from one frame to the next would
  // be caught.
  for (int frame = 0; frame < 3; ++frame) {
    draw();
    EXPECT_TRUE(near(at(166, 90), c.expected)) << "frame " << frame;
  }
}

// The keys apply in turn: layer, then order, then depth with the larger z behind, then age with
// the newer in front. In the depth case blue is newer and would win the tie, so red showing proves
// that z is looked at first.
INSTANTIATE_TEST_SUITE_P(Sorting, SdlRendererOrder,
                         ::testing::Values(OrderCase{"HigherOrderInFront", 0, 2, 0.f, 0, 1, 0.f, kRed},
                                           OrderCase{"LowerOrderBehind", 0, -1, 0.f, 0, 0, 0.f, kBlue},
                                           OrderCase{"LayerBeatsOrder", 1, -5, 0.f, 0, 10, 0.f, kRed},
                                           OrderCase{"FurtherBackBehindAtEqualOrder", 0, 0, 0.f, 0, 0, 3.f, kRed},
                                           OrderCase{"TiesKeepCreationOrder", 0, 0, 0.f, 0, 0, 0.f, kBlue}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(SdlRendererTest, TieOrderSurvivesOthersComingAndGoing) {
  camera();
  // The oldest sprite, drawn around (52, 36), far from the pair that is probed.
  GameObject& doomed = sprite("gen:test/red", {-6.f, 3.f}).gameObject();
  sprite("gen:test/red", {0.f, 0.f});
  sprite("gen:test/blue", {0.5f, 0.f});
  draw();
  ASSERT_TRUE(near(at(166, 90), kBlue));
  // An older object going away must not change how the two are stacked.
  world_.destroy(&doomed);
  // The remaining two are equal in layer, order and depth, so only their age keeps blue in front.
  // Sorting by storage position would break this if removal moved the last entry into the gap.
  world_.frame(0.01f);
  draw();
  EXPECT_TRUE(near(at(166, 90), kBlue));
}

TEST_F(SdlRendererTest, ParticlesSortWithSprites) {
  camera();
  auto& red = sprite("gen:test/red", {});
  ParticleSystem& p = oneParticle(world_, {}, 2.f, Color::white(), "gen:test/blue");
  p.sortingOrder = 1;
  draw();
  EXPECT_TRUE(near(at(160, 90), kBlue)) << "in front at a higher order";
  p.sortingOrder = -1;
  draw();
  EXPECT_TRUE(near(at(160, 90), kRed)) << "behind at a lower order";
  // The particle has the lower order but now the higher layer (0 against -1), so it must come out
  // in front.
  red.sortingLayer = -1;
  draw();
  EXPECT_TRUE(near(at(160, 90), kBlue)) << "the layer comes first";
}

TEST_F(SdlRendererTest, ManyDotsAndLocalSpaceParticlesDraw) {
  camera(Color::black());
  GameObject& o = world_.createObject("Stars");
  o.transform.localPosition = {-6.f, 0.f};
  auto& p = o.addComponent<ParticleSystem>();
  p.localSpace = true;
  p.sizeRange = {0.5f, 0.5f};
  p.shapeExtents = {1.f, 1.f};
  p.additive = true;
  // No world frame follows, so the same fifty particles are seen in both draws and only their
  // object moves, from x 52 to x 268.
  p.emit(50);
  draw();
  EXPECT_GT(countLit(40, 40, 100, 140, {0, 0, 0}), 50);
  o.transform.localPosition = {6.f, 0.f};  // local-space particles ride along
  draw();
  // Dots left behind at the old place would mean that the positions were fixed in the world when
  // they were emitted.
  EXPECT_EQ(countLit(40, 40, 100, 140, {0, 0, 0}), 0);
  EXPECT_GT(countLit(220, 40, 280, 140, {0, 0, 0}), 50);
}

// --- render targets and the blur backdrop

class SdlRendererTargets : public SdlRendererTest {
 protected:
  /// A camera far off to the side that draws `left` and `right` halves into a texture.
  Camera& targetCamera(Rgb leftHalf, Rgb rightHalf) {
    GameObject& o = world_.createObject("Blur Camera");
    o.setTag("MainCamera");  // a target camera is never the main one, tag or not
    // The main view reaches only 8.9 units to either side, so at x 100 neither camera sees the
    // other's objects.
    o.transform.localPosition = {100.f, 0.f};
    auto& c = o.addComponent<Camera>();
    c.backgroundColor = Color::black();
    c.targetTexture = texture;
    // Each half is 10 × 12 units, more than the camera's 8.9 × 10 share, so together they fill the
    // texture with a single edge in the middle.
    auto half = [&](Rgb colour, float x) {
      GameObject& h = world_.createObject("Half");
      h.transform.localPosition = {100.f + x, 0.f};
      auto& m = h.addComponent<MeshRenderer>();
      Color col = Color::rgb(colour.r, colour.g, colour.b);
      m.vertices = {{{-5, 6}, col}, {{5, 6}, col}, {{5, -6}, col}, {{-5, -6}, col}};
      m.indices = {0, 1, 2, 0, 2, 3};
    };
    half(leftHalf, -5.f);
    half(rightHalf, 5.f);
    return c;
  }
  Image& backdrop() {
    GameObject& o = canvasChild("Backdrop");
    o.addComponent<UIRect>().stretch();
    auto& img = o.addComponent<Image>();
    // The material is shared and not copied, so a test can change `blur` later and see it here.
    img.material = blur;
    return img;
  }
  // Declared before `blur` because members are initialised in this order and the material's
  // initialiser already uses the texture.
  std::shared_ptr<RenderTexture> texture = std::make_shared<RenderTexture>(kW, kH);
  std::shared_ptr<Material> blur = [this] {
    auto m = std::make_shared<Material>("Blur", Shader::Blur);
    m->setTexture("_RenTex", texture);
    return m;
  }();
};

TEST_F(SdlRendererTargets, TargetCameraDrawsIntoItsTextureNotTheScreen) {
  targetCamera(kRed, kRed);
  camera();
  draw();
  EXPECT_EQ(countLit(rgb(kSky)), 0) << "the main view shows the other camera";
  EXPECT_EQ(renderer_->stats().renderTargets, 1u);
  backdrop();
  // Until the backdrop exists the texture is filled but shown nowhere; this second draw brings it
  // to the screen.
  draw();
  EXPECT_TRUE(near(at(160, 90), kRed)) << "the backdrop shows the target's picture";
  EXPECT_TRUE(near(at(5, 5), kRed));
}

TEST_F(SdlRendererTargets, BackdropIsBlurredAndTinted) {
  targetCamera(kRed, kBlue);  // the edge is at screen x 160 in the texture
  // Drawn after the target camera was made, yet the backdrop needs that camera's picture within
  // the same frame.
  camera();
  Image& img = backdrop();
  draw();
  EXPECT_TRUE(renderer_->stats().worldHidden) << "the blurred view hides the world drawn again under it";
  EXPECT_TRUE(near(at(40, 90), kRed, 16));
  EXPECT_TRUE(near(at(280, 90), kBlue, 16));
  // A sharp edge, or one only smoothed by the upscale, would be pure a few pixels from x 160.
  for (int x : {154, 166}) {
    // Six pixels either side of the edge, each point must hold some of both colours, which takes a
    // blur wide enough to cross the edge.
    Rgb mixed = at(x, 90);
    EXPECT_GT(mixed.r, 25) << "red spreads over the edge at x " << x;
    EXPECT_GT(mixed.b, 25) << "blue spreads over the edge at x " << x;
  }
  // The change is made on the material alone; half of red's 255 is 128, while blue and green have
  // nothing to scale.
  blur->setColor(Color::rgb(128, 255, 255));
  img.color = Color::rgb(255, 255, 255);
  draw();
  EXPECT_TRUE(near(at(40, 90), {128, 0, 0}, 16)) << "tinted by _Color";
}

// Seen only blurred to an eighth, a render texture's camera draws at a quarter of its size:
// its art is made that small, and the backdrop looks as it did.
TEST_F(SdlRendererTargets, ATargetCameraDrawsAtAQuarterOfItsTexture) {
  targetCamera(kRed, kBlue);
  GameObject& o = world_.createObject("gen:test/halves");
  o.transform.localPosition = {100.f, 3.f};
  o.addComponent<SpriteRenderer>().sprite = "gen:test/blue";
  o.getComponent<SpriteRenderer>()->size = {4.f, 4.f};  // 72 px at the texture's size, 18 at a quarter
  camera();
  backdrop();
  draw();
  // The limit, 24 × 24 × 4 = 2304 bytes, leaves some room over the 18 pixels needed. A picture
  // made for the full 72 pixels would need 72 × 72 × 4 = 20736.
  EXPECT_LE(renderer_->stats().pictureBytes, 24u * 24u * 4u) << "the sprite was made for a quarter-size picture";
  // Probed at y 150 because the blue sprite covers y 0..72; below it only the two halves show.
  EXPECT_TRUE(near(at(40, 150), kRed, 16));
  EXPECT_TRUE(near(at(280, 150), kBlue, 16));
}

TEST_F(SdlRendererTargets, MaterialOnAnImageKeepsTheOldLookWhenUnset) {
  camera(Color::black());
  GameObject& o = canvasChild("Plain");
  o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, {600.f, 300.f});
  auto& img = o.addComponent<Image>();
  img.color = Color::rgb(0, 255, 0);
  draw();
  EXPECT_TRUE(near(at(160, 90), {0, 255, 0}));
  // The ramp spans the image's own box, y 65..115. The image colour goes back to white so that it
  // does not tint the ramp.
  img.material = skyMaterial(Color::rgb(255, 0, 0), Color::rgb(0, 0, 255));
  img.color = Color::white();
  draw();
  EXPECT_TRUE(near(at(160, 67), {250, 0, 5}, 16)) << "a sky ramp in the image's rectangle";
  EXPECT_TRUE(near(at(160, 113), {5, 0, 250}, 16));
}

TEST_F(SdlRendererTargets, BlurWithNothingDrawnYetShowsNothing) {
  camera();
  backdrop();
  draw();
  // No camera fills the texture here, so the backdrop must leave the sky as it is and not paint an
  // empty, black picture over it.
  EXPECT_EQ(countLit(rgb(kSky)), 0);
  EXPECT_FALSE(renderer_->stats().worldHidden) << "a blur with nothing in it hides nothing";
}

TEST_F(SdlRendererTargets, TexturesFollowTheirRenderTexture) {
  Camera& c = targetCamera(kRed, kRed);
  camera();
  backdrop();
  draw();
  EXPECT_EQ(renderer_->stats().renderTargets, 1u);

  // Released while still the camera's target: made again, since it is used.
  texture->release();
  draw();
  EXPECT_EQ(renderer_->stats().renderTargets, 1u);
  EXPECT_TRUE(near(at(160, 90), kRed));

  // A new, smaller target (a screen-size change); the old one is released and no longer drawn into.
  texture->release();
  auto smaller = std::make_shared<RenderTexture>(kW / 2, kH / 2);
  c.targetTexture = smaller;
  // The camera and the material must be switched together; a material left on the old texture
  // would have no picture to show.
  blur->setTexture("_RenTex", smaller);
  draw();
  EXPECT_EQ(renderer_->stats().renderTargets, 1u) << "only the new one has a GPU side";
  EXPECT_TRUE(near(at(160, 90), kRed)) << "the smaller picture is stretched over the backdrop";

  // Gone with the last owner.
  c.targetTexture.reset();
  blur->setTexture("_RenTex", nullptr);
  smaller.reset();
  texture.reset();
  draw();
  EXPECT_EQ(renderer_->stats().renderTargets, 0u);
}

TEST_F(SdlRendererTargets, WorldSpriteWithBlurSkipsItsOwnTarget) {
  // A blurred sprite seen by the camera that feeds it must not read the picture it is drawing.
  targetCamera(kRed, kRed);
  // Stands in front of the target camera and uses the texture that camera is drawing into, so here
  // the texture would be read and written at once.
  GameObject& o = world_.createObject("Glass");
  o.transform.localPosition = {100.f, 0.f};
  auto& s = o.addComponent<SpriteRenderer>();
  s.size = {4.f, 4.f};
  s.setSharedMaterial(blur);
  camera();
  // The same material seen by the main camera, where the texture is finished and may be read.
  GameObject& screenGlass = world_.createObject("Screen glass");
  auto& g = screenGlass.addComponent<SpriteRenderer>();
  g.size = {4.f, 4.f};
  g.setSharedMaterial(blur);
  draw();
  EXPECT_TRUE(near(at(160, 90), kRed)) << "the main view shows the blurred target";
  EXPECT_TRUE(near(at(20, 90), rgb(kSky)));
}

// --- what must not draw

struct HiddenCase {
  const char* name;
  // Gets the three kinds of drawn object together, so one case checks the same way of hiding on a
  // sprite, a mesh and an image.
  std::function<void(GameObject& sprite, GameObject& mesh, GameObject& image)> hide;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class SdlRendererHides : public SdlRendererTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(SdlRendererHides, InactiveObjectsAndDisabledComponents) {
  camera();
  GameObject& s = sprite("gen:test/red", {-4.f, 0.f}).gameObject();
  GameObject& m = world_.createObject("Mesh");
  auto& mesh = m.addComponent<MeshRenderer>();
  // There are no indices: the three corners alone make a triangle.
  mesh.vertices = {{{-1, -1}, Color::white()}, {{1, -1}, Color::white()}, {{0, 1}, Color::white()}};
  GameObject& i = canvasChild("Image");
  i.addComponent<UIRect>().place({0.8f, 0.5f}, {}, {200.f, 200.f});
  i.addComponent<Image>();
  draw();
  // The objects stand in separate columns (x 70..106, 142..178 and about 239..273). Each is seen
  // before hiding, so an object that never drew cannot make the final check pass.
  ASSERT_GT(countLit(0, 0, 110, kH, rgb(kSky)), 0) << "the sprite shows before it is hidden";
  ASSERT_GT(countLit(130, 0, 190, kH, rgb(kSky)), 0) << "the mesh shows before it is hidden";
  ASSERT_GT(countLit(220, 0, kW, kH, rgb(kSky)), 0) << "the image shows before it is hidden";
  GetParam().hide(s, m, i);
  draw();
  EXPECT_EQ(countLit(rgb(kSky)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Liveness, SdlRendererHides,
    ::testing::Values(HiddenCase{"InactiveObjects",
                                 [](GameObject& s, GameObject& m, GameObject& i) {
                                   s.setActive(false);
                                   m.setActive(false);
                                   i.setActive(false);
                                 }},
                      HiddenCase{"DisabledComponents",
                                 [](GameObject& s, GameObject& m, GameObject& i) {
                                   s.getComponent<SpriteRenderer>()->setEnabled(false);
                                   m.getComponent<MeshRenderer>()->setEnabled(false);
                                   i.getComponent<Image>()->setEnabled(false);
                                 }},
                      HiddenCase{"InactiveParents",
                                 [](GameObject& s, GameObject& m, GameObject& i) {
                                   World& w = s.world();
                                   GameObject& holder = w.createObject("Holder");
                                   // The sprite and mesh keep their own active flags and are
                                   // hidden only by the holder; the image is hidden through the
                                   // canvas it hangs on.
                                   s.transform.setParent(&holder);
                                   m.transform.setParent(&holder);
                                   holder.setActive(false);
                                   i.transform.parent()->setActive(false);  // the canvas
                                 }}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

TEST_F(SdlRendererTest, ScaledWorldIsDrawnSmallerWhileTheUiKeepsFullResolution) {
  camera();
  sprite("gen:test/red", {}, {4.f, 4.f});
  // One screen pixel wide at an odd column: in a half-size picture it would be lost or doubled.
  GameObject& line = canvasChild("Line");
  // The centre at 609 and the width of 6 give 606..612, which is exactly screen column 101. The
  // neighbouring columns are probed too, so a smeared line fails.
  line.addComponent<UIRect>().place({0.f, 0.f}, {101.f * 6.f + 3.f, 300.f}, {6.f, 600.f});
  line.addComponent<Image>().color = Color::white();
  // Full size comes again at the end, to see that a reduced world picture is not used after the
  // scale goes back up.
  for (float scale : {1.f, 0.5f, 0.75f, 1.f}) {
    SCOPED_TRACE(scale);
    renderer_->render(world_, kW, kH, scale);
    pixels_.assign(static_cast<std::size_t>(kW * kH), 0);
    ASSERT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(), kW * 4), 0) << SDL_GetError();
    // The world is drawn at a rounded size, 240 × 135 for 0.75, and then stretched to the window.
    // The UI probes allow an error of only 2 because the UI is not stretched.
    EXPECT_EQ(renderer_->stats().worldW, static_cast<int>(std::lround(kW * scale)));
    EXPECT_EQ(renderer_->stats().worldH, static_cast<int>(std::lround(kH * scale)));
    EXPECT_TRUE(near(at(160, 90), kRed)) << "the world still fills the window";
    EXPECT_TRUE(near(at(20, 90), rgb(kSky)));
    EXPECT_TRUE(near(at(101, 40), {255, 255, 255}, 2));
    EXPECT_TRUE(near(at(100, 40), rgb(kSky), 2));
    EXPECT_TRUE(near(at(102, 40), rgb(kSky), 2));
  }
}

class SdlRendererFocus : public SdlRendererTest {
 protected:
  /// A blue button at 110..210 x 65..115.
  Button& button() {
    GameObject& o = canvasChild("Button");
    o.addComponent<UIRect>().place({0.f, 0.f}, {960.f, 540.f}, {600.f, 300.f});
    o.addComponent<Image>().color = Color::rgb(0, 0, 255);
    return o.addComponent<Button>();
  }
  /// A key moves the focus onto the first control, as the keyboard's first press does.
  void pressAKey() {
    // The key press is queued and made current by beginFrame(), and process() then moves the
    // focus.
    Input input;
    input.navigate(NavMove::Next);
    input.beginFrame();
    ui.process(world_, input, kW, kH);
  }
  // One object for the whole test, because focused() is asked after the key press and a new
  // UISystem would know nothing of it.
  UISystem ui;
};

TEST_F(SdlRendererFocus, TheKeyFocusIsFramedAroundItsControl) {
  camera();
  Button& b = button();
  draw();
  EXPECT_TRUE(near(at(107, 90), rgb(kSky))) << "no frame before a key is used";
  pressAKey();
  ASSERT_EQ(ui.focused(), &b);
  draw();
  // The points lie 2 to 3 pixels outside the button's box (110..210 by 65..115) on each side, so
  // the frame has to go around the control and not over it.
  for (auto [x, y] : {std::pair{107, 90}, std::pair{212, 90}, std::pair{160, 62}, std::pair{160, 117}})
    EXPECT_TRUE(near(at(x, y), {255, 206, 64})) << x << "," << y;
  EXPECT_TRUE(near(at(160, 90), kBlue)) << "the control itself shows through";
}

TEST_F(SdlRendererFocus, AFocusedControlUnderAnOpaqueCoverIsNotFramedOverIt) {
  camera();
  Button& b = button();
  pressAKey();
  ASSERT_EQ(ui.focused(), &b);
  // Added after the focus was taken and with no further UI step, so the button keeps the focus
  // while it is covered. Its frame has to be drawn at the control's place in the order, not on top
  // of everything.
  GameObject& cover = canvasChild("Cover");
  cover.addComponent<UIRect>().stretch();
  cover.addComponent<Image>().color = Color::white();
  draw();
  for (auto [x, y] : {std::pair{107, 90}, std::pair{160, 62}, std::pair{160, 90}})
    EXPECT_TRUE(near(at(x, y), {255, 255, 255})) << x << "," << y;
}

TEST_F(SdlRendererTest, AScrollViewShowsItsContentOnlyThroughItsViewport) {
  camera();
  GameObject& port = canvasChild("View");
  port.addComponent<UIRect>().place({0.f, 0.f}, {900.f, 450.f}, {600.f, 300.f});  // 100..200 x 50..100 here
  auto& view = port.addComponent<ScrollView>();
  GameObject& content = world_.createObject("Content", &port);
  auto& c = content.addComponent<UIRect>();
  c.anchorMin = c.anchorMax = c.pivot = {0.f, 0.f};
  // 600 × 900 here is 100 × 150 pixels, three times the height of the viewport, so most of it must
  // be cut off.
  c.sizeDelta = {600.f, 900.f};
  view.content = &c;
  content.addComponent<Image>().color = Color::rgb(0, 0, 255);
  GameObject& top = world_.createObject("Top", &content);
  top.addComponent<UIRect>().place({0.f, 0.f}, {300.f, 75.f}, {600.f, 150.f});  // the first 25 pixels
  top.addComponent<Image>().color = Color::rgb(255, 0, 0);
  draw();
  EXPECT_TRUE(near(at(150, 60), kRed));
  EXPECT_TRUE(near(at(150, 90), kBlue));
  EXPECT_TRUE(near(at(150, 120), rgb(kSky))) << "the content below the viewport is cut off";
  // 300 is 50 pixels here: the content now covers y 0..150 and its red part 0..25, so the viewport
  // at 50..100 shows only blue.
  view.setOffset({0.f, 300.f});
  draw();
  EXPECT_TRUE(near(at(150, 45), rgb(kSky))) << "and above it once scrolled";
  EXPECT_TRUE(near(at(150, 60), kBlue));
  EXPECT_TRUE(near(at(150, 99), kBlue));
  EXPECT_TRUE(near(at(150, 102), rgb(kSky)));
  EXPECT_TRUE(near(at(250, 75), rgb(kSky))) << "nothing outside the viewport's sides";
}

TEST_F(SdlRendererTest, DisabledCameraLeavesOnlyTheUi) {
  // A disabled main camera counts as no camera: the grey is the one drawn without any, and the red
  // sprite at the centre is missing.
  camera().setEnabled(false);
  sprite("gen:test/red", {});
  draw();
  EXPECT_TRUE(near(at(160, 90), {38, 38, 42}));
}

// --- pictures and their cache

TEST_F(SdlRendererTest, MissingSpriteWarnsOncePerSourceAndDrawsNothing) {
  camera();
  sprite("gen:test/never-registered", {-2.f, 0.f});
  sprite("no/such/file.svg", {2.f, 0.f});
  // Keeps the expected warnings out of the test output while the capture still collects them. The
  // switch is global, so it has to be turned off again.
  log::setQuiet(true);
  log::Capture capture;
  // A missing picture is asked for in each of these frames, so the renderer has to remember which
  // sources it has already warned about.
  for (int i = 0; i < 10; ++i) draw();
  log::setQuiet(false);
  int generated = 0, file = 0;
  for (const std::string& line : capture.lines()) {
    if (line.find("gen:test/never-registered") != std::string::npos) ++generated;
    if (line.find("no/such/file.svg") != std::string::npos) ++file;
  }
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(file, 1);
  EXPECT_EQ(countLit(rgb(kSky)), 0);
}

TEST_F(SdlRendererTest, SpriteRegisteredLaterAppears) {
  camera();
  sprite("gen:test/late", {});
  log::setQuiet(true);
  draw();
  log::setQuiet(false);
  EXPECT_TRUE(near(at(160, 90), rgb(kSky)));
  // The name failed to resolve one frame earlier, so that failure must not be remembered as final.
  SpriteLibrary::registerSvg("gen:test/late", squareSvg("#ff0000"));
  draw();
  EXPECT_TRUE(near(at(160, 90), kRed));
}

TEST_F(SdlRendererTest, ReRegisteredSpriteIsRedrawn) {
  camera();
  SpriteLibrary::registerSvg("gen:test/swap", squareSvg("#ff0000"));
  sprite("gen:test/swap", {});
  draw();
  EXPECT_TRUE(near(at(160, 90), kRed));
  SpriteLibrary::registerSvg("gen:test/swap", squareSvg("#0000ff"));
  // The name and size are unchanged, so a cache that looked only at those would go on showing red.
  draw();
  EXPECT_TRUE(near(at(160, 90), kBlue));
}

// A scene that registers art of its own (the sky's mask, an ad's pictures) must not cost the
// pictures already drawn, the cover's among them, a new rasterisation.
TEST_F(SdlRendererTest, RegisteringOtherArtKeepsDrawnPictures) {
  camera();
  SpriteLibrary::registerSvg("gen:test/kept", squareSvg("#ff0000"));
  sprite("gen:test/kept", {});
  draw();
  // The counter is a running total, so only the difference between two readings says what a draw
  // has cost.
  const long made = renderer_->stats().rasterizations;
  SpriteLibrary::registerSvg("gen:test/unrelated", squareSvg("#0000ff"));
  draw();
  EXPECT_EQ(renderer_->stats().rasterizations, made);
  EXPECT_TRUE(near(at(160, 90), kRed));
}

// Art made on demand: nothing is made until the sprite is drawn, and only once however
// often it is drawn or looked up.
TEST_F(SdlRendererTest, GeneratedSpriteIsMadeOnItsFirstDrawOnly) {
  camera();
  int made = 0;
  // The lambda refers to a local counter, so it must not be run after this test has returned.
  SpriteLibrary::registerGenerator("gen:test/lazy", [&made] {
    ++made;
    return squareSvg("#ff0000");
  });
  EXPECT_EQ(made, 0);
  sprite("gen:test/lazy", {});
  draw();
  EXPECT_TRUE(near(at(160, 90), kRed));
  draw();
  // A lookup needs the art as well, so it could run the generator again; together with the two
  // draws the count must still be 1.
  ASSERT_NE(SpriteLibrary::find("gen:test/lazy"), nullptr);
  EXPECT_EQ(made, 1);
  SpriteLibrary::registerGenerator("gen:test/lazy", [] { return squareSvg("#0000ff"); });
  draw();
  EXPECT_TRUE(near(at(160, 90), kBlue)) << "a new generator replaces the old picture";
}

// A big box of one colour costs a small texture; art with any detail keeps its pixels.
TEST_F(SdlRendererTest, OnlyOneColourArtIsKeptSmall) {
  camera();
  SpriteLibrary::registerSvg("gen:test/halves",
                             "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
                             "<rect width='8' height='16' fill='#ff0000'/><rect x='8' width='8' height='16' fill='#0000ff'/></svg>");
  sprite("gen:test/white", {}, {9.f, 9.f});  // 162 px
  draw();
  const std::size_t flat = renderer_->stats().pictureBytes;
  // 64 × 64 × 4 = 16384 bytes, against about 105,000 for the full 162-pixel square.
  EXPECT_LE(flat, 64u * 64u * 4u);
  sprite("gen:test/halves", {}, {9.f, 9.f});
  draw();
  // The total includes the flat picture, so it is subtracted to get what the two-colour art costs
  // by itself. That has to be close to its full size.
  EXPECT_GE(renderer_->stats().pictureBytes - flat, 160u * 160u * 4u);
  EXPECT_TRUE(near(at(100, 90), kRed));
  EXPECT_TRUE(near(at(220, 90), kBlue));
}

// The sky's mask is long art that hides nothing: the ramp never samples it, so it is no
// full-screen texture.
TEST_F(SdlRendererTest, AMaskThatHidesNothingKeepsNoPicture) {
  camera();
  SpriteLibrary::registerSvg("gen:test/long_mask", "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='16' viewBox='0 0 64 16'><desc>" +
                                                      std::string(3000, 'x') + "</desc><rect width='64' height='16' fill='#808080'/></svg>");
  // Both ramp colours are green, so any grey at the probes could only come from the mask.
  sprite("gen:test/long_mask", {}, {16.f, 4.f}).setSharedMaterial(skyMaterial(Color::rgb(0, 255, 0), Color::rgb(0, 255, 0)));
  draw();
  // Four bytes is a single RGBA pixel: the mask is known to hide nothing, and no real picture of
  // it is kept.
  EXPECT_EQ(renderer_->stats().pictureBytes, 4u);
  EXPECT_TRUE(near(at(40, 90), Rgb{0, 255, 0}));
  EXPECT_TRUE(near(at(280, 60), Rgb{0, 255, 0}));
}

// A frame full of new pictures (a scene switch) draws every one of them in that frame, each
// rasterised once, stretched ones included.
TEST_F(SdlRendererTest, AFrameOfNewPicturesDrawsThemAllAndRasterisesEachOnce) {
  camera();
  const char* colours[] = {"#ff0000", "#0000ff", "#ff0000", "#0000ff", "#ff0000", "#0000ff"};
  // The small green dot gives each picture a second colour, so none of them can be kept as the
  // tiny texture used for one-colour art.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "gen:test/burst" + std::to_string(i);
    SpriteLibrary::registerSvg(name, "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16' viewBox='0 0 32 16'>"
                                     "<rect width='32' height='16' fill='" + std::string(colours[i]) + "'/>"
                                     "<circle cx='16' cy='8' r='3' fill='#00ff00'/></svg>");
    sprite(name, {-7.5f + 3.f * static_cast<float>(i), 0.f}, {2.f, 1.f});
  }
  const long before = renderer_->stats().rasterizations;
  draw();
  for (int i = 0; i < 6; ++i) {
    // Sprite 0 is centred at 160 - 135 = 25, so its probe is at 13, between its left edge at 7 and
    // the dot that starts near 21.
    const int x = 160 + static_cast<int>((-7.5f + 3.f * static_cast<float>(i)) * 18.f) - 12;  // left of the green dot
    EXPECT_TRUE(near(at(x, 90), i % 2 ? kBlue : kRed)) << "sprite " << i;
    EXPECT_TRUE(near(at(x + 12, 90), Rgb{0, 255, 0}, 40)) << "sprite " << i;
  }
  // Six pictures with one rasterisation and at most one probe each make the limit of 12. Drawing
  // again must add nothing.
  const long made = renderer_->stats().rasterizations - before;
  EXPECT_LE(made, 12) << "one picture and at most one aspect probe each";
  draw();
  EXPECT_EQ(renderer_->stats().rasterizations - before, made) << "the next frame makes none";
}

TEST_F(SdlRendererTest, SpriteFromAssetsFolder) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "aerostat_renderer_assets";
  std::filesystem::create_directories(dir / "ui");
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the renderer reads the file.
    std::ofstream(dir / "ui" / "square.svg") << squareSvg("#0000ff");
  }
  // Replaces the fixture's renderer with one that looks in the new folder; the sprite name is the
  // path below it.
  useRenderer(dir);
  camera();
  sprite("ui/square.svg", {});
  draw();
  EXPECT_TRUE(near(at(160, 90), kBlue));
  std::filesystem::remove_all(dir);
}

TEST_F(SdlRendererTest, SmallSizeChangesReuseTheRasterisedPicture) {
  camera();
  auto& s = sprite("gen:test/red", {});
  draw();
  long first = renderer_->stats().rasterizations;
  EXPECT_GE(first, 1);
  // These sizes lie between 35.8 and 36.9 pixels. A new picture for each would make any slow zoom
  // rasterise on every frame.
  for (float size : {2.01f, 2.03f, 2.05f, 1.99f}) {
    s.size = {size, size};
    draw();
  }
  EXPECT_EQ(renderer_->stats().rasterizations, first);
  s.size = {6.f, 6.f};  // three times bigger needs a sharper picture
  draw();
  EXPECT_GT(renderer_->stats().rasterizations, first);
  // Holds with the small and the large picture both made, so the old one may be kept only within
  // the budget.
  EXPECT_LE(renderer_->stats().pictureBytes, SdlRenderer::kPictureBudget);
}

// --- pictures made off the frame

const char* const kHalvesSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<rect width='8' height='16' fill='#ff0000'/><rect x='8' width='8' height='16' fill='#0000ff'/></svg>";

// As the game's window draws: a frame never waits for a rasterisation.
class SdlRendererAsync : public SdlRendererTest {
 protected:
  void SetUp() override {
    SdlRendererTest::SetUp();
    // The base SetUp has to run first to create sdl_; this then swaps its renderer for one that
    // does not wait.
    useRenderer(std::filesystem::temp_directory_path(), false);
    SpriteLibrary::registerSvg("gen:test/halves", kHalvesSvg);
  }
  /// Draws frames until `done` holds (false if it never does within a few seconds).
  bool drawUntil(const std::function<bool()>& done) {
    // Pictures are made in the background, so the wait is a loop with a limit and not a fixed
    // pause. The condition is asked right after a draw, so it sees the state and pixels of that
    // frame.
    for (int i = 0; i < 3000; ++i) {
      draw();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool drawUntilNothingPending() {
    return drawUntil([&] { return renderer_->picturesPending() == 0; });
  }
};

TEST_F(SdlRendererAsync, ANewPictureIsLeftOutUntilItIsMadeThenDrawn) {
  camera();
  sprite("gen:test/halves", {});
  draw();
  EXPECT_TRUE(near(at(150, 90), rgb(kSky))) << "the first frame did not wait for it";
  // Counts pictures that the frame needed and had to do without, which is what tells a caller that
  // the frame was not whole.
  EXPECT_EQ(renderer_->picturesPending(), 1);
  ASSERT_TRUE(drawUntilNothingPending());
  EXPECT_TRUE(near(at(150, 90), kRed));
  EXPECT_TRUE(near(at(170, 90), kBlue));
}

TEST_F(SdlRendererAsync, AnotherSizeOfThePictureStandsInUntilTheSharpOneIsMade) {
  camera();
  auto& s = sprite("gen:test/halves", {});
  ASSERT_TRUE(drawUntilNothingPending());
  const long made = renderer_->stats().rasterizations;
  s.size = {6.f, 6.f};  // 108 px: x 106..214
  draw();
  EXPECT_EQ(renderer_->picturesPending(), 1);
  EXPECT_TRUE(near(at(115, 90), kRed)) << "the small picture, scaled to the new box";
  EXPECT_TRUE(near(at(205, 90), kBlue));
  ASSERT_TRUE(drawUntilNothingPending());
  EXPECT_GT(renderer_->stats().rasterizations, made);
  EXPECT_TRUE(near(at(115, 90), kRed));
}

// Half a screen of margin: what scrolls in next is ready when it arrives, what is far off is not made.
TEST_F(SdlRendererAsync, ArtJustOutOfViewIsMadeBeforeItComesIn) {
  camera();
  // At 18 pixels per unit this covers x 10..12, within the half-screen margin that ends near 17.8;
  // the sprite at 40 is far beyond it.
  auto& soon = sprite("gen:test/halves", {11.f, 0.f});  // the view ends at 8.9
  sprite("gen:test/blue", {40.f, 0.f});
  draw();
  EXPECT_EQ(renderer_->picturesPending(), 0) << "nothing drawn lacks its picture";
  // The pending count is already 0 because nothing visible lacks its picture, so the wait has to
  // watch the number of finished pictures instead.
  ASSERT_TRUE(drawUntil([&] { return renderer_->stats().pictures == 1; }));
  soon.gameObject().transform.localPosition = {0.f, 0.f};
  draw();
  EXPECT_EQ(renderer_->picturesPending(), 0);
  EXPECT_TRUE(near(at(150, 90), kRed));
  EXPECT_EQ(renderer_->stats().pictures, 1u) << "the far sprite's picture was never made";
}

TEST_F(SdlRendererAsync, ArtReplacedWhileItIsMadeShowsTheNewArt) {
  camera();
  SpriteLibrary::registerSvg("gen:test/swapping", squareSvg("#ff0000"));
  sprite("gen:test/swapping", {});
  draw();
  // The red art may still be in the making. Its result no longer belongs to the name and must be
  // thrown away, whether it arrives before or after the blue one.
  SpriteLibrary::registerSvg("gen:test/swapping", squareSvg("#0000ff"));
  ASSERT_TRUE(drawUntilNothingPending());
  for (int i = 0; i < 20; ++i) draw();  // a late result of the old art would land by now
  EXPECT_TRUE(near(at(160, 90), kBlue));
}

// A picture that cannot be made must not hold anything waiting for the frame to be whole.
TEST_F(SdlRendererAsync, ArtThatCannotBeMadeIsWarnedOnceAndNoLongerAwaited) {
  camera();
  // Empty: SDL_image keeps the parsed image of an SVG it rejects, which the sanitizers would blame here.
  SpriteLibrary::registerSvg("gen:test/broken", "");
  sprite("gen:test/broken", {});
  log::setQuiet(true);
  log::Capture capture;
  // The failure has to end the wait: a picture counted as pending forever would make this run to
  // its limit and return false.
  const bool settled = drawUntilNothingPending();
  for (int i = 0; i < 5; ++i) draw();
  log::setQuiet(false);
  EXPECT_TRUE(settled);
  int warnings = 0;
  // Adds 1 for each line that names the art, as the comparison gives true or false.
  for (const std::string& line : capture.lines()) warnings += line.find("gen:test/broken") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(countLit(rgb(kSky)), 0);
}

// Run under the sanitizers, this finds a surface left behind or a worker outliving the renderer.
// Under the scene cover the next scene's art is made, so it shows the moment the cover goes.
TEST_F(SdlRendererAsync, ArtUnderAnOpaqueCoverIsMadeThoughNotDrawn) {
  camera();
  sprite("gen:test/halves", {});
  GameObject& cover = canvasChild("Cover");
  cover.addComponent<UIRect>().stretch();
  cover.addComponent<Image>().color = Color::white();
  // Art hidden by the cover still counts as pending, otherwise this would return at once and the
  // single draw below would show a gap.
  ASSERT_TRUE(drawUntilNothingPending());
  EXPECT_TRUE(renderer_->stats().worldHidden);
  cover.setActive(false);
  draw();
  EXPECT_FALSE(renderer_->stats().worldHidden);
  EXPECT_EQ(renderer_->picturesPending(), 0);
  EXPECT_TRUE(near(at(150, 90), kRed));
  EXPECT_TRUE(near(at(170, 90), kBlue));
}

TEST_F(SdlRendererAsync, DestroyingTheRendererWithPicturesStillBeingMadeIsClean) {
  camera();
  // The same art in twelve sizes from 1 to 12 units, so that much work is outstanding at once.
  for (int i = 0; i < 12; ++i) sprite("gen:test/halves", {-8.f + 1.5f * static_cast<float>(i), 0.f}, {1.f + i, 1.f + i});
  sprite("gen:test/blue", {12.f, 0.f}, {5.f, 5.f});  // asked ahead
  draw();
  // Makes sure the reset below really happens in the middle of the work. TearDown resets again,
  // which does nothing on an empty pointer.
  EXPECT_GT(renderer_->picturesPending(), 0);
  renderer_.reset();
}

// --- labels

class SdlRendererText : public SdlRendererTest {
 protected:
  Label& label(const std::string& text, Vec2 sizeRef, float fontSize = 120.f) {
    GameObject& o = canvasChild("Label " + text);
    o.addComponent<UIRect>().place({0.5f, 0.5f}, {}, sizeRef);
    auto& l = o.addComponent<Label>();
    l.text = text;
    l.fontSize = fontSize;  // 20 px here
    // Off by default here, so the pixels that differ from the background come from the glyphs
    // alone.
    l.shadow = false;
    return l;
  }
};

TEST_F(SdlRendererText, LabelDrawsInsideItsRect) {
  camera();
  label("Score 42", {900.f, 300.f});  // 150 × 50 at 85..235, 65..115
  draw();
  EXPECT_GT(countLit(85, 65, 235, 115, rgb(kSky)), 50);
  // The count over the whole screen equals the count inside the box, so nothing was drawn outside
  // it.
  EXPECT_EQ(countLit(rgb(kSky)), countLit(85, 65, 235, 115, rgb(kSky)));
}

TEST_F(SdlRendererText, AlignmentPlacesTheText) {
  camera();
  auto& l = label("Hi", {900.f, 300.f});
  l.horizontal = Label::Align::Start;
  l.vertical = Label::Align::Start;
  draw();
  EXPECT_GT(countLit(85, 65, 120, 90, rgb(kSky)), 20);
  // The far half of the box must be empty: ink in the right place is not enough if the text is
  // also stretched or centred.
  EXPECT_EQ(countLit(160, 65, 235, 115, rgb(kSky)), 0);
  l.horizontal = Label::Align::End;
  l.vertical = Label::Align::End;
  draw();
  EXPECT_GT(countLit(200, 90, 235, 115, rgb(kSky)), 20);
  EXPECT_EQ(countLit(85, 65, 160, 115, rgb(kSky)), 0);
}

TEST_F(SdlRendererText, LongTextWrapsInsideItsWidth) {
  camera();
  label("a long line of words that cannot fit", {600.f, 900.f});  // 100 × 150 at 110..210, 15..165
  draw();
  // Two pixels either side of the box at 110..210 are left out, to allow for soft glyph edges.
  EXPECT_EQ(countLit(0, 0, 108, kH, rgb(kSky)) + countLit(212, 0, kW, kH, rgb(kSky)), 0);
  // One line of 20-pixel text cannot put ink on more than 40 rows, so a higher count means that
  // the text was wrapped.
  int rowsWithInk = 0;
  for (int y = 15; y < 165; ++y)
    if (countLit(110, y, 210, y + 1, rgb(kSky)) > 0) ++rowsWithInk;
  EXPECT_GT(rowsWithInk, 40) << "more than one line of 20 px text";
}

TEST_F(SdlRendererText, ShadowDarkensBeneathTheText) {
  camera(Color::white());
  auto& l = label("Shade", {900.f, 300.f});
  l.color = Color::white();
  draw();
  // White on white leaves nothing to see, so whatever shows up after the next change is the
  // shadow.
  EXPECT_EQ(countLit({255, 255, 255}), 0);
  l.shadow = true;
  draw();
  EXPECT_GT(countLit({255, 255, 255}), 20);
}

TEST_F(SdlRendererText, SymbolsAndCombiningStrokesRender) {
  camera();
  label("\u272A", {900.f, 300.f});
  draw();
  EXPECT_GT(countLit(rgb(kSky)), 30) << "a star in a circle";

  // Hides the earlier label and makes the next one build a new canvas, so each count covers a
  // single label.
  canvas_->setActive(false);
  canvas_ = nullptr;
  label("88", {900.f, 300.f});
  draw();
  int plain = countLit(rgb(kSky));
  canvas_->setActive(false);
  canvas_ = nullptr;
  // The combining stroke U+0336 follows the digit it crosses out. If it were dropped, the count
  // would equal the one for plain "88".
  label("8\u03368\u0336", {900.f, 300.f});
  draw();
  EXPECT_GT(countLit(rgb(kSky)), plain) << "the long stroke overlays the digits";
}

// Text from a file may be any length: what is drawn stays bounded in characters and in
// texture size, so the frame finishes and the label still shows its start, within its rect.
TEST_F(SdlRendererText, HugeTextDrawsIntoABoundedTexture) {
  struct Case {
    const char* name;
    std::string text;
    float fontSize;
  };
  // Built by repetition, with spaces to wrap at. The plain run of W has none, and the list of
  // lines has a break after every letter, so wrapping is stressed in three ways.
  std::string words;
  while (words.size() < 3'000'000) words += "a mission title ";
  std::string lines;
  for (int i = 0; i < 100'000; ++i) lines += "x\n";
  const Case cases[] = {
      {"200,000 characters", std::string(200'000, 'W'), 120.f},
      {"3 MB of words", words, 120.f},
      {"100,000 lines", lines, 120.f},
      {"words in large type", words, 600.f},
      {"words beyond the largest size", words, 6000.f},
  };
  // Four bytes for each pixel of the largest square texture that text may use.
  constexpr std::size_t kMaxBytes = 4u * SdlRenderer::kMaxTextSide * SdlRenderer::kMaxTextSide;
  camera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (canvas_) canvas_->setActive(false);
    canvas_ = nullptr;
    // A fresh renderer for each case, so the text statistics below cover this label alone.
    renderer_ = std::make_unique<SdlRenderer>(sdl_, std::filesystem::temp_directory_path());
    label(c.text, {600.f, 900.f}, c.fontSize);  // 100 × 150 at 110..210, 15..165
    draw();
    EXPECT_EQ(countLit(rgb(kSky)), countLit(110, 15, 210, 165, rgb(kSky))) << "nothing spills out of the rect";
    if (c.fontSize < 1000.f) {  // past that only a blank slice of the words shows
      EXPECT_GT(countLit(rgb(kSky)), 0);
    }
    EXPECT_GE(renderer_->stats().texts, 1u);
    EXPECT_LE(renderer_->stats().textBytes, kMaxBytes);
  }
}

}  // namespace
}  // namespace engine
