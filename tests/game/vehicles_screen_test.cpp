// The vehicle screen: buying with too little and with just enough, equipping and the cards'
// resynchronisation, the review's locked vehicle, presses that land together, and a walk
// from the home screen that buys a vehicle and flies it.
#include <gtest/gtest.h>

#include <string>

#include "app/game_app.h"
#include "content/screens/screens.h"
#include "content/templates/vehicle_prices.h"
#include "content/templates/vehicles.h"
#include "game/economy/cs_vehicle_purchase_manager.h"
#include "game/run/player.h"
#include "platform/core/log.h"
#include "platform/runtime/touch_script.h"
#include "tests/support/game_fixture.h"

namespace {

using game::csVehiclePurchaseHandler;

// The tests meet the screen as the game does: the store is filled through prefs(), the scene is
// opened, and cards and buttons are found by name with the vehicle's number at the end, so id 2
// means VehicleCard_2 and VehicleButton_2.
class VehiclesScreen : public testing_support::GameFixture {
 protected:
  engine::PrefStore& prefs() { return rt->prefs(); }

  // Values a test wants the cards to start from go into prefs() before this call. Calling it again
  // makes the screen anew, which the review test needs.
  void open() {
    world().loadSceneNow(content::sceneName(content::Screen::Vehicles));
    frames(1);
  }
  // Looks the card up on every call, so no reference outlives a reload of the scene.
  csVehiclePurchaseHandler& card(int id) {
    engine::GameObject* o = world().find("VehicleCard_" + std::to_string(id));
    EXPECT_NE(o, nullptr) << id;
    return *o->getComponent<csVehiclePurchaseHandler>();
  }
  std::string caption(int id) { return card(id).buttonTitle->text; }
  bool priceShows(int id) { return card(id).coinValueobj->activeSelf(); }
  /// Presses the card's button by name, as a key or a script would, whether in view or not.
  void pressCard(int id) {
    rt->input().pressButton("VehicleButton_" + std::to_string(id));
    frames(1);
  }
};

TEST_F(VehiclesScreen, AFreshInstallOwnsAndFliesTheFirstVehicleOnly) {
  open();
  EXPECT_EQ(prefs().getInt("Vehicle_0", 0), 1) << "stored once the screen was made";
  EXPECT_EQ(caption(0), "EQUIPPED");
  // "EQUIPPED" is the longer caption, and it must not be shown smaller than its neighbour's.
  EXPECT_FLOAT_EQ(card(0).buttonTitle->fontSize, card(1).buttonTitle->fontSize);
  EXPECT_FALSE(priceShows(0));
  const auto& prices = content::vehiclePrices();
  ASSERT_EQ(prices.size(), content::vehicleTemplates().size()) << "a card for every vehicle the balloon can wear";
  for (int id = 1; id < static_cast<int>(prices.size()); ++id) {
    // A rewarded vehicle has no price text to compare; the review vehicle has its own test.
    if (prices[static_cast<std::size_t>(id)].rewarded) continue;
    EXPECT_TRUE(priceShows(id)) << id;
    EXPECT_EQ(card(id).requiredCoinText->text, std::to_string(prices[static_cast<std::size_t>(id)].cost)) << id;
    EXPECT_GT(prices[static_cast<std::size_t>(id)].cost, 0) << id << " is for sale, not a gift";
  }
}

TEST_F(VehiclesScreen, ABuyNeedsTheWholePriceAndUnlocksWithoutEquipping) {
  // One coin short, the exact price and one over: vehicle 2 at 500 leaves 499 untouched, 500
  // becomes 0 and 501 becomes 1. Vehicle 3 is paid from the other balance, TotalAICoin, at 60.
  struct Case {
    int vehicle;
    const char* balanceKey;
    int balance;
    bool bought;
  } cases[] = {{2, "TotalCoin", 499, false}, {2, "TotalCoin", 500, true}, {2, "TotalCoin", 501, true},
               {3, "TotalAICoin", 59, false}, {3, "TotalAICoin", 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vehicle) + " with " + std::to_string(c.balance));
    // Each case needs an empty store: the vehicle bought with 500 would otherwise still be owned
    // in the case with 501.
    boot(nullptr);
    prefs().setInt(c.balanceKey, c.balance);
    open();
    const int price = content::vehiclePrices()[static_cast<std::size_t>(c.vehicle)].cost;
    const std::string key = "Vehicle_" + std::to_string(c.vehicle);
    // A price the balance cannot pay shows disabled, as the shop's exchanges do.
    EXPECT_EQ(world().find("VehicleButton_" + std::to_string(c.vehicle))->getComponent<engine::Button>()->interactable,
              c.bought);
    pressCard(c.vehicle);
    // The default of -1 keeps a missing key apart from a balance spent down to 0.
    EXPECT_EQ(prefs().getInt(c.balanceKey, -1), c.bought ? c.balance - price : c.balance);
    EXPECT_EQ(prefs().getInt(key, 0), c.bought ? 1 : 0);
    EXPECT_EQ(priceShows(c.vehicle), !c.bought);
    EXPECT_EQ(caption(c.vehicle), c.bought ? "EQUIP" : "BUY");
    EXPECT_EQ(prefs().getInt("ActiveVehicle", 0), 0) << "buying does not equip";
  }
}

TEST_F(VehiclesScreen, EquippingReachesEveryCardWithinSixFramesAndTheNextRun) {
  prefs().setInt("TotalCoin", 500);
  open();
  pressCard(2);
  frames(10);
  // Called directly, with no frame run, so the caption can be read before any card has
  // resynchronised.
  card(2).HandleButtonClick();
  EXPECT_EQ(prefs().getInt("ActiveVehicle", -1), 2);
  EXPECT_EQ(caption(2), "EQUIP") << "the card learns it at its next resynchronisation";
  int waited = 0;
  // Two cards have to change, the new one to EQUIPPED and the old one back to EQUIP. The limit of
  // 20 turns a card that never updates into a failure instead of an endless loop.
  while ((caption(2) != "EQUIPPED" || caption(0) != "EQUIP") && waited < 20) {
    frames(1);
    ++waited;
  }
  EXPECT_LE(waited, csVehiclePurchaseHandler::kResyncFrames);
  EXPECT_EQ(caption(2), "EQUIPPED");
  EXPECT_EQ(caption(0), "EQUIP");

  pressCard(2);
  frames(10);
  EXPECT_EQ(prefs().getInt("ActiveVehicle", -1), 2) << "pressing the equipped vehicle changes nothing";
  // The 500 went on the purchase; equipping and pressing again cost nothing.
  EXPECT_EQ(prefs().getInt("TotalCoin", -1), 0);

  world().loadSceneNow(content::kMainGameScene);
  // The run hangs the chosen vehicle under the player at a fixed child index, so its name shows
  // which template was used.
  engine::GameObject* vehicle = world().find("Player")->transform.child(game::Player::vehicleChildIndex);
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(vehicle->name(), content::vehicleTemplates()[2].name);
}

TEST_F(VehiclesScreen, TwoPressesInOneFrameBuyOnce) {
  // Vehicles 1 and 2 cost 750 together: enough for both, but not in the same frame.
  prefs().setInt("TotalCoin", 1000);
  open();
  const std::string one = "VehicleButton_1";
  // A tap and a key press on the same card, then two cards at once.
  engine::Vec2 at = world().find(one)->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f).center();
  // The touch goes down in a frame of its own, so that its release and the button press both land
  // in the next one. Only one purchase may come of it: 1000 - 250 = 750.
  rt->input().pressDown(3, at);
  frames(1);
  rt->input().release(3, at);
  rt->input().pressButton(one);
  frames(1);
  EXPECT_EQ(prefs().getInt("TotalCoin", -1), 750);
  EXPECT_EQ(prefs().getInt("Vehicle_1", 0), 1);
  EXPECT_EQ(prefs().getInt("ActiveVehicle", 0), 0) << "the second press of the frame did not equip either";

  boot(nullptr);
  // 750 covers both prices, 250 and 500, so a lack of coins cannot be what stops the second
  // purchase.
  prefs().setInt("TotalCoin", 750);
  open();
  rt->input().pressButton("VehicleButton_1");
  rt->input().pressButton("VehicleButton_2");
  frames(1);
  EXPECT_EQ(prefs().getInt("Vehicle_1", 0) + prefs().getInt("Vehicle_2", 0), 1);
  EXPECT_GE(prefs().getInt("TotalCoin", -1), 0);
  pressCard(2);
  EXPECT_EQ(prefs().getInt("Vehicle_2", 0), 1) << "the next frame buys again";
  // The balance reaches 0 only if vehicle 1 won the shared frame: 750 - 250 = 500, then 500 for
  // vehicle 2. Had vehicle 2 won, this press would have equipped it and left 250.
  EXPECT_EQ(prefs().getInt("TotalCoin", -1), 0);
}

TEST_F(VehiclesScreen, TheReviewVehicleCannotBeBoughtAndOpensOnceItsKeyIsSet) {
  const int id = content::kReviewRewardVehicle;
  ASSERT_TRUE(content::vehiclePrices()[static_cast<std::size_t>(id)].rewarded);
  // Both balances are far above any price, so a refusal cannot come from being short of money.
  prefs().setInt("TotalCoin", 1000000);
  prefs().setInt("TotalAICoin", 1000000);
  open();
  EXPECT_EQ(card(id).requiredCoinText.get(), nullptr) << "no price is filled in";
  EXPECT_FALSE(card(id).purchaseButton->interactable);
  // Goes past the disabled button straight to the handler, which has to refuse by itself.
  card(id).HandleButtonClick();
  frames(10);
  EXPECT_EQ(prefs().getInt("Vehicle_" + std::to_string(id), 0), 0);
  EXPECT_EQ(prefs().getInt("TotalCoin", -1), 1000000);
  EXPECT_EQ(prefs().getInt("TotalAICoin", -1), 1000000);

  prefs().setInt("Vehicle_" + std::to_string(id), 1);  // the review's reward
  frames(10);
  EXPECT_NE(caption(id), "EQUIP") << "the screen learns it the next time it is made";
  open();
  EXPECT_EQ(caption(id), "EQUIP");
  EXPECT_TRUE(card(id).purchaseButton->interactable);
  // A bought vehicle's card hides this object; a rewarded one keeps it after unlocking.
  EXPECT_TRUE(priceShows(id)) << "its way of winning stays on the card";
  pressCard(id);
  EXPECT_EQ(prefs().getInt("ActiveVehicle", -1), id);
}

TEST_F(VehiclesScreen, AnEditedStoreNeitherPaysNorCrashes) {
  struct Case {
    const char* key;
    int value;
  } cases[] = {{"TotalCoin", -400}, {"Vehicle_2", 7}, {"ActiveVehicle", 99}, {"ActiveVehicle", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
    boot(nullptr);
    prefs().setInt(c.key, c.value);
    open();
    pressCard(2);
    frames(8);
    // Only the case that stores 7 expects a 7 back: the value is neither taken as owned nor
    // overwritten with 1. In the other cases there are no coins to buy with, so the flag stays
    // unset.
    EXPECT_EQ(prefs().getInt("Vehicle_2", 0), c.value == 7 ? 7 : 0) << "a broken flag is not a purchase";
    EXPECT_EQ(caption(2), "BUY");
    bool outOfRange = std::string(c.key) == "ActiveVehicle";
    if (outOfRange) {
      // Both 99 and -3 fall back to vehicle 0.
      EXPECT_EQ(caption(0), "EQUIPPED") << "the screen names the vehicle the run flies";
    }
  }
}

// The walk a player takes: coins in the store, the Vehicles scene from the home menu, buy
// and equip by button names, home again, and a run with that balloon.
TEST_F(VehiclesScreen, AWalkFromHomeBuysEquipsAndFliesAVehicle) {
  // Vehicle 1 costs 250, which leaves the 50 checked at the end. The script presses its button
  // twice because the first press buys and the second equips.
  prefs().setInt("TotalCoin", 300);
  const std::string script =
      "2.0 press VehiclesSceneButton\n"
      "3.5 press VehicleButton_1\n"
      "4.0 press VehicleButton_1\n"
      "4.5 press HomeButton\n"
      "6.5 press StartButton\n";
  world().loadSceneNow(content::kBootScene);
  engine::ScriptPlayer player(engine::parseTouchScript(script));
  // Ten simulated seconds leave 3.5 after the last press for the run to start. The time is
  // multiplied out from the frame number, so rounding errors do not add up, and presses are fed
  // before the frame that handles them.
  for (long i = 0; i * app::kHeadlessFrame < 10.0; ++i) {
    player.feed(*rt, static_cast<double>(i) * app::kHeadlessFrame);
    rt->frame(app::kHeadlessFrame);
  }
  EXPECT_EQ(prefs().getInt("TotalCoin", -1), 50);
  EXPECT_EQ(prefs().getInt("Vehicle_1", 0), 1);
  EXPECT_EQ(prefs().getInt("ActiveVehicle", -1), 1);
  // Stops here if the run's scene is not up, since the player is looked up in it below.
  ASSERT_EQ(world().activeSceneName(), content::kMainGameScene);
  EXPECT_EQ(state()->CurrentState, game::ProcessState::Running);
  engine::GameObject* vehicle = world().find("Player")->transform.child(game::Player::vehicleChildIndex);
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(vehicle->name(), content::vehicleTemplates()[1].name);
}

}  // namespace
