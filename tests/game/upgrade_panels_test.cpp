/*
 * Buys power-ups by pressing the shop's buttons and checks that labels, bars, levels and stored
 * balances agree afterwards. Balances and levels are stored before the scene loads, since the
 * panels take their starting state from there, and a purchase must be back in the store at once.
 * One test works the purchase manager alone on a bare runtime, to pin down which amounts it will
 * spend. The last tests follow a purchase from the home screen into the next run, where it must be
 * placed and last its time.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/powerups/cs_purchase_manager.h"
#include "game/powerups/upgrade_panels.h"
#include "game/run/player.h"
#include "game/world/master_spawn_manager_2.h"
#include "tests/support/game_fixture.h"

namespace {

using game::UpgradePanel;

// The "PowerUps" scene with the balances and levels a test stores first.
class UpgradeScreen : public testing_support::GameFixture {
 protected:
  // The store is filled first, then the scene loads and gets two frames to set up its panels.
  // Recorded sounds are cleared last, so a test counts only its own. Opening again replaces the
  // scene, so panel references from before must not be used afterwards.
  void open(int coins, int playerLevel = 1) {
    rt->prefs().setInt("TotalCoin", coins);
    rt->prefs().setInt("PlayerLevel", playerLevel);
    world().loadSceneNow("PowerUps");
    frames(2);
    audio->clearEvents();
  }

  template <class Panel>
  Panel& panel() {
    // Needs the scene loaded: a missing panel is reported, but the expectation does not stop the
    // test before the pointer is used.
    Panel* p = world().findObjectOfType<Panel>();
    EXPECT_NE(p, nullptr);
    return *p;
  }
  std::string text(const engine::Ref<engine::Label>& l) { return l ? l->text : "(none)"; }
  int coins() { return rt->prefs().getInt("TotalCoin", -1); }
  // The fallback of -1 keeps a key that was never stored apart from a stored 0.
  int stored(const char* key) { return rt->prefs().getInt(key, -1); }
  /// Two fingers lifted from the same button in one frame.
  void doubleTap(const std::string& name) {
    engine::Vec2 c = world().find(name)->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f).center();
    rt->input().pressDown(5, c);
    rt->input().pressDown(6, c);
    frames(1);
    rt->input().release(5, c);
    rt->input().release(6, c);
    frames(1);
  }
};

// The next magnet level costs 200 times its number: 200, 400, 600. Level 1 lasts 7 s and each
// further level adds 2 s, so level 7 gives 7 + 6 × 2 = 19 s.
TEST_F(UpgradeScreen, MagnetIsBoughtOnlyOnceTheBalancePaysForIt) {
  open(150);
  auto& magnet = panel<game::csHandleCoinMagnetUpdate>();
  EXPECT_EQ(text(magnet.txtUpgradeCost), "200");
  EXPECT_EQ(text(magnet.buttonTitle), "BUY") << "level 0 keeps the scene's title";
  EXPECT_EQ(text(magnet.txtEffectNow), "Now: \u2013");
  EXPECT_EQ(text(magnet.txtEffectNext), "Next: 7 s");
  press("CoinMagnetButton");
  EXPECT_EQ(coins(), 150) << "too few coins: nothing happens";
  EXPECT_EQ(magnet.coinMagnetLvl, 0);
  EXPECT_EQ(audio->playCount("powerup"), 0u);

  open(200);
  // Fetched again because the second open() has built new panels.
  auto& paid = panel<game::csHandleCoinMagnetUpdate>();
  press("CoinMagnetButton");
  EXPECT_EQ(coins(), 0) << "stored at once";
  // The balance lives in the store, the manager and its label, and the level in the store, the
  // panel and the magnet's stats. One purchase has to bring them all into step.
  EXPECT_EQ(paid.objcsPurchaseManager->totCoins, 0);
  EXPECT_EQ(text(paid.objcsPurchaseManager->txtTotalCoins), "0");
  EXPECT_EQ(paid.coinMagnetLvl, 1);
  EXPECT_EQ(paid.objcsCoinMagnetStats->coinMagnetLvl, 1);
  EXPECT_EQ(stored("CoinMagnetLvl"), 1);
  EXPECT_EQ(paid.lvlSlider->value(), 1.f);
  EXPECT_EQ(text(paid.buttonTitle), "UPGRADE");
  EXPECT_EQ(text(paid.txtUpgradeCost), "400");
  EXPECT_EQ(text(paid.txtEffectNow), "Now: 7 s");
  EXPECT_EQ(text(paid.txtEffectNext), "Next: 9 s");
  EXPECT_EQ(audio->playCount("powerup"), 1u);
}

// A price the balance cannot pay shows disabled, as the shop shows an exchange it cannot make;
// a buy on one panel can take another's price out of reach.
TEST_F(UpgradeScreen, ABuyTheBalanceCannotPayShowsDisabled) {
  // 700 pays 200 for level 1 and 400 for level 2, which leaves 100, less than either the magnet's
  // 600 or the 200 for a first shield.
  open(700);
  auto& magnet = panel<game::csHandleCoinMagnetUpdate>();
  auto& barrier = panel<game::csHandlePlayerBarrierUpdate>();
  EXPECT_TRUE(magnet.purchaseButton->interactable) << "200 of 700";
  EXPECT_FALSE(barrier.purchaseButton->interactable) << "10000 of 700";
  press("CoinMagnetButton");
  EXPECT_EQ(coins(), 500);
  EXPECT_TRUE(magnet.purchaseButton->interactable) << "400 of 500";
  press("CoinMagnetButton");
  EXPECT_EQ(coins(), 100);
  EXPECT_FALSE(magnet.purchaseButton->interactable) << "600 of 100";
  EXPECT_FALSE(panel<game::csHandlePlayerShieldUpdate>().purchaseButton->interactable) << "the other panels follow (200 of 100)";
}

TEST_F(UpgradeScreen, EveryPanelAtItsTopLevelShowsMaxAndSellsNothing) {
  struct Case {
    const char* key;
    int top;
    const char* button;
    const char* now;
  } cases[] = {{"CoinMagnetLvl", 7, "CoinMagnetButton", "Now: 19 s"},
               {"PlayerShieldLvl", 7, "ShieldButton", "Now: 19 s"},
               {"SlowDownLvl", 7, "SlowDownButton", "Now: \u22127 speed"},
               {"CoinDoubleLvl", 7, "CoinDoublerButton", "Now: 19 s"},
               {"PlayerBarrierLvl", 1, "BarrierButton", "Now: 1 hit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The level goes into the store before open(), which loads the panels that read it.
    rt->prefs().setInt(c.key, c.top);
    // Player level 30 keeps the doubler from showing its lock in place of MAX, and the large
    // balance rules out a button disabled for lack of coins.
    open(1'000'000, 30);
    UpgradePanel* p = nullptr;
    // The panels are all components of one object, so the right one is picked by the name of its
    // button.
    for (UpgradePanel* x : world().find("PowerUpsBody")->getComponents<UpgradePanel>())
      if (x->purchaseButton->gameObject().name() == c.button) p = x;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text(p->buttonTitle), "MAX");
    EXPECT_FALSE(p->purchaseButton->interactable);
    EXPECT_FALSE(p->coinValueobj->activeSelf());
    EXPECT_EQ(text(p->txtUpgradeCost), "-1");
    EXPECT_EQ(p->lvlSlider->value(), static_cast<float>(c.top));
    EXPECT_EQ(p->lvlSlider->maxValue, static_cast<float>(c.top));
    EXPECT_EQ(text(p->txtEffectNow), c.now);
    EXPECT_EQ(text(p->txtEffectNext), "Next: \u2013");
    // Called directly, a top panel's -1 price would have been a coin paid out.
    p->MakePurchase();
    EXPECT_EQ(coins(), 1'000'000);
    EXPECT_EQ(stored(c.key), c.top);
  }
}

TEST_F(UpgradeScreen, BarrierHasOneLevelForTenThousand) {
  // Exactly the price: a balance equal to the cost is enough. As the single level is also the top
  // one, this purchase takes the panel straight to MAX.
  open(10'000);
  auto& barrier = panel<game::csHandlePlayerBarrierUpdate>();
  EXPECT_EQ(barrier.lvlSlider->maxValue, 1.f);
  EXPECT_EQ(text(barrier.txtUpgradeCost), "10000");
  press("BarrierButton");
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(stored("PlayerBarrierLvl"), 1);
  EXPECT_EQ(text(barrier.buttonTitle), "MAX");
  EXPECT_FALSE(barrier.purchaseButton->interactable);
  EXPECT_FALSE(barrier.coinValueobj->activeSelf());
}

TEST_F(UpgradeScreen, DoublerIsLockedBelowItsPlayerLevel) {
  rt->prefs().setInt("CoinDoubleLvl", 2);
  // The unlock level is read from the scene, so the test still holds if that number changes. It
  // costs one extra load before the real cases on either side of the limit.
  const int unlock = [&] {
    open(5000, 1);
    return panel<game::csHandleCoinDoublerUpdate>().unlockLevel;
  }();
  // With an unlock level of 1, the locked case below would need a player level of 0.
  ASSERT_GT(unlock, 1);
  open(5000, unlock - 1);
  auto& locked = panel<game::csHandleCoinDoublerUpdate>();
  EXPECT_EQ(text(locked.buttonTitle), "LEVEL " + std::to_string(unlock));
  EXPECT_EQ(text(locked.txtEffectNext), "From level " + std::to_string(unlock));
  EXPECT_FALSE(locked.purchaseButton->interactable);
  EXPECT_FALSE(locked.coinValueobj->activeSelf());
  EXPECT_EQ(locked.lvlSlider->value(), 0.f) << "no bar update while locked";
  // Skips the disabled button, so the refusal has to come from MakePurchase itself.
  locked.MakePurchase();
  EXPECT_EQ(coins(), 5000) << "a locked panel has no price to pay";
  EXPECT_EQ(stored("CoinDoubleLvl"), 2);

  open(5000, unlock);
  // From here on this name hides the fixture's open(), so the scene cannot be opened again further
  // down in this test.
  auto& open = panel<game::csHandleCoinDoublerUpdate>();
  EXPECT_TRUE(open.purchaseButton->interactable);
  EXPECT_TRUE(open.coinValueobj->activeSelf());
  EXPECT_EQ(open.lvlSlider->value(), 2.f);
  EXPECT_EQ(text(open.txtUpgradeCost), "2000");
  press("CoinDoublerButton");
  EXPECT_EQ(coins(), 3000);
  EXPECT_EQ(stored("CoinDoubleLvl"), 3);
}

TEST_F(UpgradeScreen, TwoPressesInOneFrameBuyOnce) {
  // 600 covers the first level at 200 and the second at 400. If both lifted fingers counted, the
  // balance would be 0 and the level 2, so it is not a lack of coins that stops the second.
  open(600);
  doubleTap("ShieldButton");
  EXPECT_EQ(stored("PlayerShieldLvl"), 1);
  EXPECT_EQ(coins(), 400);
  press("ShieldButton");  // a later frame buys again
  EXPECT_EQ(stored("PlayerShieldLvl"), 2);
  EXPECT_EQ(coins(), 0);
  press("ShieldButton");
  EXPECT_EQ(coins(), 0) << "never below 0";
  EXPECT_EQ(stored("PlayerShieldLvl"), 2);
}

TEST(PurchaseManager, SpendsOnlyWhatTheBalanceHolds) {
  engine::Runtime rt(nullptr, nullptr, 1);
  rt.prefs().setInt("TotalCoin", 100);
  rt.prefs().setInt("TotalAICoin", 30);
  game::csPurchaseManager* coinsOnly = nullptr;
  game::csPurchaseManager* both = nullptr;
  // The balances are stored before the managers are built, so that they start from 100 and 30.
  rt.world().build([&] {
    coinsOnly = &rt.world().createObject("Upgrades").addComponent<game::csPurchaseManager>();
    auto& o = rt.world().createObject("Vehicles");
    both = &o.addComponent<game::csPurchaseManager>();
    // Only a manager with this label takes up the AI coins. The other one has none and must refuse
    // to spend them, although 30 are stored.
    both->aiTotalCoins = &o.addComponent<engine::Label>();
  });
  EXPECT_EQ(coinsOnly->getCurrentCoin(), 100);
  EXPECT_EQ(both->getAICurrentCoin(), 30);
  EXPECT_EQ(both->aiTotalCoins->text, "30");
  EXPECT_FALSE(coinsOnly->SpendAICoins(10)) << "a screen that never read the AI coins spends none";
  struct Case {
    int amount;
    bool spent;
    int left;
  } cases[] = {{-5, false, 30}, {31, false, 30}, {30, true, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // Gives each spend a frame of its own, so that no result can depend on two spends falling in
    // the same frame.
    rt.frame(1.f / 60.f);
    EXPECT_EQ(both->SpendAICoins(c.amount), c.spent);
    EXPECT_EQ(both->aiCoins, c.left);
    EXPECT_EQ(rt.prefs().getInt("TotalAICoin", -1), c.left) << "the store agrees at once";
  }
  EXPECT_EQ(rt.prefs().getInt("TotalCoin", -1), 100);
}

}  // namespace

namespace {

// A player earns coins, buys on the home screen's panel or on the screen's own scene, and
// the next run places and times what was bought.
class UpgradeWalk : public testing_support::GameFixture {
 protected:
  void until(std::string_view scene) {
    // Gives up after 600 frames, so a scene that never arrives fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 600 && world().activeSceneName() != scene; ++i) frames(1);
    ASSERT_EQ(world().activeSceneName(), scene);
    frames(2);
  }
  std::string balanceShown() {
    return world().find("CoinBalance")->transform.child(1)->getComponent<engine::Label>()->text;
  }
  void startRun() {
    press("StartButton");
    frames(2);
  }
  const std::vector<int>& placeable() {
    // Static, so that the returned reference stays valid when the scene has no spawner; the
    // comparison then fails on an empty list.
    static const std::vector<int> none;
    auto* spawner = world().findObjectOfType<game::MasterSpawnManager_2>();
    return spawner ? spawner->powerUpList() : none;
  }
  game::Player& player() { return *world().find("Player")->getComponent<game::Player>(); }
};

TEST_F(UpgradeWalk, AMagnetBoughtOnTheHomePanelIsPlacedAndLastsItsTimeInTheNextRun) {
  rt->prefs().setInt("TotalCoin", 1000);
  toMainScene();
  press("PowerUpsButton");
  seconds(1.f);
  press("CoinMagnetButton");
  EXPECT_EQ(rt->prefs().getInt("CoinMagnetLvl", -1), 1);
  EXPECT_EQ(rt->prefs().getInt("TotalCoin", -1), 800);
  press("ClosePowerUpPanel");
  seconds(1.f);
  EXPECT_EQ(balanceShown(), "800") << "the menu's balance reads the spend";

  startRun();
  // The list holds power-up numbers: 0 stands for the magnet here and 1 for the shield in the next
  // test. Nothing else was bought, so nothing else may be placed.
  EXPECT_EQ(placeable(), std::vector<int>{0});
  player().addMagnet();
  // The home scene is not loaded again between the purchase and the run, so a level read only at
  // load would still be 0 here.
  EXPECT_EQ(player().magnetTimeLeft, 7.f) << "the level bought since the scene loaded";
}

TEST_F(UpgradeWalk, AShieldBoughtOnThePowerUpsSceneFliesInTheRunAfterComingHome) {
  rt->prefs().setInt("TotalCoin", 450);
  toMainScene();
  press("PowerUpsButton");
  seconds(1.f);
  press("PowerUpsSceneButton");
  until("PowerUps");
  press("ShieldButton");
  press("ShieldButton");  // 250 left: too few for the second level
  EXPECT_EQ(rt->prefs().getInt("PlayerShieldLvl", -1), 1);
  EXPECT_EQ(rt->prefs().getInt("TotalCoin", -1), 250);
  press("HomeButton");
  // Coming home loads the scene anew, so the balance and the shield's level can reach it only
  // through the store.
  until(content::kMainGameScene);
  EXPECT_EQ(balanceShown(), "250");

  startRun();
  EXPECT_EQ(placeable(), std::vector<int>{1});
  player().addShield();
  EXPECT_EQ(player().shieldTimeLeft, 7.f);
}

}  // namespace
