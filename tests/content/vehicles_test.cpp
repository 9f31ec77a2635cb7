/*
 * Tests the vehicle templates in two settings. First each one is instantiated in a plain world and
 * inspected for tag, layer, collider, light and artwork; then the game scene is loaded with
 * different stored choices to see which template hangs under the balloon. In the second setting
 * the choice goes into the store before boot and scene load.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/templates/vehicles.h"
#include "game/run/player.h"
#include "platform/core/log.h"
#include "platform/physics/collider2d.h"
#include "tests/support/game_fixture.h"

TEST(Vehicles, EveryTemplateIsADistinctBalloonWithItsBurnerLight) {
  const auto& templates = content::vehicleTemplates();
  ASSERT_GE(templates.size(), 30u);
  engine::Runtime rt(nullptr, nullptr, 1);
  content::registerContent(rt.world());
  std::set<std::string> sprites, names;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    engine::GameObject* v = engine::instantiate(rt.world(), templates[i], {0.f, 0.f});
    ASSERT_NE(v, nullptr) << i;
    EXPECT_TRUE(v->compareTag("Player")) << i << ": the pickup collider is tagged like the balloon";
    EXPECT_EQ(v->layer(), game::kPlayerLayer) << i;
    EXPECT_NE(v->getComponent<engine::Collider2D>(), nullptr) << i;
    EXPECT_NE(v->getComponentInChildren<engine::Light2D>(), nullptr) << i << " has no burner light";
    auto* art = v->getComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(art, nullptr) << i;
    EXPECT_NE(engine::SpriteLibrary::find(art->sprite), nullptr) << art->sprite;
    sprites.insert(art->sprite);
    names.insert(templates[i].name);
  }
  // A set drops repeats, so a smaller size means that two templates share a sprite; the names are
  // checked the same way.
  EXPECT_EQ(sprites.size(), templates.size()) << "every vehicle looks different";
  EXPECT_EQ(names.size(), templates.size());
}

class VehicleSpawner : public testing_support::GameFixture {};

// A stored index inside the list is used as it is, while 99 and -2 both fall back to template 0
// and log a warning that names the key.
TEST_F(VehicleSpawner, TheEquippedVehicleBecomesTheBalloonsFourthChild) {
  struct Case {
    int stored;
    int expected;
    bool warns;
  } cases[] = {{0, 0, false}, {5, 5, false}, {28, 28, false}, {99, 0, true}, {-2, 0, true}};
  for (const Case& c : cases) {
    auto store = std::make_unique<engine::PrefStore>();
    store->setInt("ActiveVehicle", c.stored);
    boot(std::move(store));
    // Capturing starts after boot, so the warning has to come from loading the scene or later.
    engine::log::Capture log;
    world().loadSceneNow(content::kMainGameScene);
    engine::GameObject* balloon = world().find("Player");
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(world().findWithTag("Player"), balloon) << "a search by tag finds the balloon, not its vehicle";
    engine::GameObject* vehicle = balloon->transform.child(game::Player::vehicleChildIndex);
    ASSERT_NE(vehicle, nullptr) << c.stored;
    EXPECT_EQ(vehicle->name(), content::vehicleTemplates()[static_cast<std::size_t>(c.expected)].name) << c.stored;
    EXPECT_EQ(vehicle->transform.position(), balloon->transform.position());
    EXPECT_EQ(log.contains("ActiveVehicle"), c.warns) << c.stored;
    // The light reference is checked only after two frames, so it need not be set during the load
    // itself.
    frames(2);
    EXPECT_TRUE(balloon->getComponent<game::Player>()->ballonLightObject) << "the balloon found the burner light";
  }
}
