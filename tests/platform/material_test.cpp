// Materials: named properties, and shared materials versus a renderer's own copy.
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/render_components.h"

namespace engine {
namespace {

// Both differ from white, so the default for an unset colour cannot pass for a stored one.
const Color kNight{0.05f, 0.05f, 0.2f, 1.f}, kDawn{1.f, 0.6f, 0.4f, 1.f};

TEST(MaterialTest, PropertiesByName) {
  Material m("Sky", Shader::SkyGradient);
  EXPECT_EQ(m.shader(), Shader::SkyGradient);
  EXPECT_FALSE(m.hasColor("Color_Top"));
  EXPECT_EQ(m.getColor("Color_Top"), Color::white()) << "an unset colour reads white";
  EXPECT_EQ(m.color(), Color::white());

  // Baseline for the version, which has to grow when properties are written.
  unsigned v0 = m.version();
  m.setColor("Color_Top", kNight);
  m.setColor("Color_Bot", kDawn);
  m.setColor("Color_Top", kDawn);  // overwrite, not a second entry
  EXPECT_GT(m.version(), v0);
  EXPECT_TRUE(m.hasColor("Color_Top"));
  EXPECT_EQ(m.getColor("Color_Top"), kDawn);
  EXPECT_EQ(m.getColor("Color_Bot"), kDawn);
  EXPECT_FALSE(m.hasColor("color_top")) << "names are case-sensitive";
  EXPECT_FALSE(m.hasColor("_Color"));

  // The setter without a name writes the "_Color" property, which did not exist until this call.
  m.setColor(kNight);
  EXPECT_EQ(m.getColor("_Color"), kNight);

  EXPECT_EQ(m.getTexture("_RenTex"), nullptr);
  auto a = std::make_shared<RenderTexture>(64, 32);
  auto b = std::make_shared<RenderTexture>(8, 8);
  unsigned v1 = m.version();
  m.setTexture("_RenTex", a);
  m.setTexture("_RenTex", b);
  EXPECT_EQ(m.getTexture("_RenTex"), b);
  // Only the local pointer is left, so the material kept no reference to the texture it replaced.
  EXPECT_EQ(a.use_count(), 1) << "the replaced texture is let go";
  // Each setTexture call adds exactly one, even when it overwrites the same name; the reads in
  // between add nothing.
  EXPECT_EQ(m.version(), v1 + 2);
}

TEST(MaterialTest, RenderTextureReleaseIsCounted) {
  RenderTexture t(1920, 1080);
  EXPECT_EQ(t.depthBits(), 24);
  EXPECT_FALSE(t.released());
  t.release();
  // A second release is allowed and still counted, so the count tells how often release was
  // called, not how many textures were freed.
  t.release();
  EXPECT_TRUE(t.released());
  EXPECT_EQ(t.releaseCount(), 2u);
}

// Three sprites on one sky material; the moon asks for its own copy.
class MaterialSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    sky->setColor("Color_Top", kNight);
    for (int i = 0; i < 3; ++i) {
      auto& s = world.createObject("Sky " + std::to_string(i)).addComponent<SpriteRenderer>();
      s.setSharedMaterial(sky);
      // A plain pointer to a component held by the world, usable only while its object lives
      // there.
      sprites[i] = &s;
    }
  }
  World world;
  std::shared_ptr<Material> sky = std::make_shared<Material>("Sky", Shader::SkyGradient);
  SpriteRenderer* sprites[3] = {};
};

// The colour is written after the sprites got the material, so they must refer to the same object
// and not to a snapshot. Reading through effective() must not create an own copy either.
TEST_F(MaterialSharing, WritesToTheSharedMaterialReachEverySharer) {
  sky->setColor("Color_Top", kDawn);
  for (SpriteRenderer* s : sprites) {
    ASSERT_NE(s->effective(), nullptr);
    EXPECT_EQ(s->effective()->getColor("Color_Top"), kDawn);
    EXPECT_FALSE(s->hasOwnInstance());
  }
}

// The first material() call makes the copy and later calls return that same one; from then on
// effective() prefers it to the shared material. The writes then go both ways, first to the copy
// and then to the shared one, to show that neither reaches the other.
TEST_F(MaterialSharing, OwnCopyStartsAsTheSharedOneAndThenGoesItsOwnWay) {
  Material& own = sprites[1]->material();
  EXPECT_TRUE(sprites[1]->hasOwnInstance());
  EXPECT_EQ(&own, &sprites[1]->material()) << "made once";
  EXPECT_EQ(own.shader(), Shader::SkyGradient);
  EXPECT_EQ(own.getColor("Color_Top"), kNight) << "copied from the shared material";
  EXPECT_EQ(sprites[1]->effective(), &own);
  EXPECT_EQ(sprites[1]->sharedMaterial(), sky) << "the shared one is still named";

  // Half-transparent white matches neither kNight nor kDawn, so a leak in either direction would
  // show.
  own.setColor("Color_Top", Color::white().withAlpha(0.5f));
  EXPECT_EQ(sky->getColor("Color_Top"), kNight) << "the copy never writes back";
  EXPECT_EQ(sprites[0]->effective()->getColor("Color_Top"), kNight);

  sky->setColor("Color_Top", kDawn);
  EXPECT_EQ(sprites[0]->effective()->getColor("Color_Top"), kDawn);
  EXPECT_EQ(sprites[2]->effective()->getColor("Color_Top"), kDawn);
  EXPECT_EQ(sprites[1]->effective()->getColor("Color_Top"), Color::white().withAlpha(0.5f)) << "the copy is not reached";
}

// Setting a shared material wins over an earlier own copy, and changes made to that copy are lost.
// A reference taken from material() before the call no longer names what the sprite uses.
TEST_F(MaterialSharing, AssigningASharedMaterialDropsTheOwnCopy) {
  sprites[0]->material().setColor("_Color", kDawn);
  auto other = std::make_shared<Material>("Other");
  sprites[0]->setSharedMaterial(other);
  EXPECT_FALSE(sprites[0]->hasOwnInstance());
  EXPECT_EQ(sprites[0]->effective(), other.get());
}

TEST(MaterialSlotTest, WithoutASharedMaterialTheOwnCopyIsADefault) {
  MeshRenderer mesh;
  // With nothing assigned effective() is null, so callers have to check it. Calling material()
  // ends that state by creating a material with the Sprite shader.
  EXPECT_EQ(mesh.effective(), nullptr);
  Material& own = mesh.material();
  EXPECT_EQ(own.shader(), Shader::Sprite);
  EXPECT_EQ(mesh.effective(), &own);
  own.setColor(Color::white().withAlpha(0.25f));
  EXPECT_EQ(mesh.material().color().a, 0.25f);
}

// Colours pair with vertices by index, up to the shorter of the two lists: two colours leave the
// third vertex black, and with five the last two are ignored.
TEST(MeshRendererTest, SetColorsRecoloursInOrderAndIgnoresExtras) {
  MeshRenderer mesh;
  mesh.vertices = {{{0, 0}, Color::black()}, {{1, 0}, Color::black()}, {{0, 1}, Color::black()}};
  mesh.setColors({kDawn, kNight});
  EXPECT_EQ(mesh.vertices[0].color, kDawn);
  EXPECT_EQ(mesh.vertices[1].color, kNight);
  EXPECT_EQ(mesh.vertices[2].color, Color::black()) << "a missing colour leaves the vertex";
  mesh.setColors({kNight, kNight, kNight, kDawn, kDawn});
  EXPECT_EQ(mesh.vertices.size(), 3u) << "extra colours add no vertices";
  EXPECT_EQ(mesh.vertices[2].color, kNight);
  EXPECT_EQ(mesh.vertices[2].position, (Vec2{0, 1})) << "positions stay";
}

}  // namespace
}  // namespace engine
