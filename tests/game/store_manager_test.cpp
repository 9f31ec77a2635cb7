/*
 * Checks the shop's exchange of shards for AI coins through the stored balances, the labels and
 * the state of the two buttons. Most tests write the balances first, then load the scene with
 * open(), press a button and read the prefs back. The low exchange turns 10 shards into 10 AI
 * coins, the high one 80 shards into 100.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "game/economy/store_manager.h"
#include "tests/support/game_fixture.h"

namespace {

// The "Shop" scene over the store a test prepares.
class Shop : public testing_support::GameFixture {
 protected:
  // Looks the store up again after each load, so `store` belongs to the scene just opened. Write
  // the prefs before calling it.
  game::StoreManager& open() {
    world().loadSceneNow("Shop");
    frames(2);
    store = world().findObjectOfType<game::StoreManager>();
    EXPECT_NE(store, nullptr);
    return *store;
  }
  bool lowOn() { return store->lowAIToken->interactable; }
  bool highOn() { return store->highAIToken->interactable; }
  // Reads -1 for a key that was never written, which tells it apart from a stored 0.
  int stored(const char* key) { return rt->prefs().getInt(key, -1); }

  game::StoreManager* store = nullptr;
};

TEST_F(Shop, FreshInstallShowsTenShardsButHasNoneToExchangeUntilAShardLabelStoresThem) {
  open();
  EXPECT_EQ(store->txtTotalCoins->text, "0");
  EXPECT_EQ(store->txtTotalShards->text, "10");
  EXPECT_EQ(store->txtTotalAICoins->text, "50");
  EXPECT_FALSE(lowOn()) << "the availability check reads no shards";
  EXPECT_FALSE(highOn());
  press("LowAITokenButton");
  // Calling the handler directly goes round the disabled button, so the exchange itself must
  // refuse too.
  store->handleAITokenPurchase_10(10);
  EXPECT_EQ(stored("TotalShards"), -1) << "nothing was exchanged or written";
  EXPECT_EQ(stored("TotalAICoin"), -1);

  toMainScene();  // the home screen's shard balance writes its 10 back
  ASSERT_EQ(stored("TotalShards"), 10);
  open();
  EXPECT_TRUE(lowOn());
  EXPECT_FALSE(highOn());
}

TEST_F(Shop, ExchangesPayTheirShardsAndSwitchTheButtonsByWhatIsLeft) {
  // In the second row 85 - 80 leaves 5 shards and 50 + 100 makes 150 coins. The last row is one
  // shard short of 80, so nothing changes.
  struct Case {
    int shards;
    const char* button;
    bool lowBefore, highBefore;
    int shardsAfter, aiAfter;
  } cases[] = {{10, "LowAITokenButton", true, false, 0, 60},
               {85, "HighAITokenButton", true, true, 5, 150},
               {85, "LowAITokenButton", true, true, 75, 60},
               {79, "HighAITokenButton", true, false, 79, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shards) + " " + c.button);
    rt->prefs().setInt("TotalShards", c.shards);
    rt->prefs().setInt("TotalAICoin", 50);
    open();
    EXPECT_EQ(lowOn(), c.lowBefore);
    EXPECT_EQ(highOn(), c.highBefore);
    press(c.button);
    EXPECT_EQ(stored("TotalShards"), c.shardsAfter);
    EXPECT_EQ(stored("TotalAICoin"), c.aiAfter);
    EXPECT_EQ(store->txtTotalShards->text, std::to_string(c.shardsAfter));
    EXPECT_EQ(store->txtTotalAICoins->text, std::to_string(c.aiAfter));
    EXPECT_EQ(lowOn(), c.shardsAfter >= 10);
    EXPECT_EQ(highOn(), c.shardsAfter >= 80);
  }
}

TEST_F(Shop, AnExchangeNeverOverflowsTheAICoinsOrRunsTwiceInOneFrame) {
  rt->prefs().setInt("TotalShards", 100);
  // Only 50 more coins fit: the high exchange must be refused whole, while the low one still goes
  // through.
  rt->prefs().setInt("TotalAICoin", INT_MAX - 50);
  open();
  press("HighAITokenButton");
  EXPECT_EQ(stored("TotalAICoin"), INT_MAX - 50) << "100 more do not fit";
  EXPECT_EQ(stored("TotalShards"), 100) << "and the shards stay";
  press("LowAITokenButton");
  EXPECT_EQ(stored("TotalAICoin"), INT_MAX - 40);
  EXPECT_EQ(stored("TotalShards"), 90);

  // Two presses landing in one frame.
  frames(1);
  // The frame run just before lets the first call count; the second falls in the same frame and is
  // dropped, so 90 shards become 80, not 70.
  store->handleAITokenPurchase_10(10);
  store->handleAITokenPurchase_10(10);
  EXPECT_EQ(stored("TotalShards"), 80);
  EXPECT_EQ(stored("TotalAICoin"), INT_MAX - 30);
}

TEST_F(Shop, EachShowingRereadsTheBalancesSoAnExchangeKeepsWhatChangedMeanwhile) {
  rt->prefs().setInt("TotalShards", 20);
  toMainScene();
  press("ShopButton");
  seconds(1.f);
  press("CloseShopPanel");
  seconds(1.f);
  rt->prefs().setInt("TotalAICoin", 500);  // e.g. AI coins earned since
  press("ShopButton");
  seconds(1.f);
  press("LowAITokenButton");
  // 500 + 10; a balance kept from the first showing would give 60.
  EXPECT_EQ(stored("TotalAICoin"), 510);
  EXPECT_EQ(stored("TotalShards"), 10);
}

}  // namespace
