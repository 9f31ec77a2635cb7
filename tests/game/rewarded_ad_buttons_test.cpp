/*
 * Drives the revive and double-coin ad buttons through a real engine runtime whose ad service is
 * steered by its config, so loads, shows and failures play out over simulated frames. Each
 * scenario starts from boot(), which builds a small run-end screen; the tests then advance time,
 * tap a button and read the result from the run state, the coin count, the button flags and the
 * captured log. The fixture's component pointers belong to the latest boot() and are set afresh by
 * it.
 */
#include "game/ads/rewarded_ad_buttons.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/run/game_over.h"
#include "game/run/game_state_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

using engine::AdShowCompletionState;
using engine::RewardedAds;
using game::ProcessState;

namespace {

constexpr float kFrame = 1.f / 60.f;

// The end-of-run screen in miniature: "GameManager" with the state machine and the run-end
// component, and one canvas with the two ad buttons side by side.
class AdButtonsTest : public ::testing::Test {
 protected:
  // Owns the world that the raw pointers below point into, so none of them may be used between a
  // reset and the end of the next build.
  std::unique_ptr<engine::Runtime> rt;
  game::GameStateManager* state = nullptr;
  game::GameOver* gameOver = nullptr;
  game::csRewardedAdRevivePlayer* revive = nullptr;
  game::csRewardedAdCoinDouble* coins = nullptr;
  engine::log::Capture log;

  void SetUp() override {
    engine::log::setQuiet(true);
    boot(engine::RuntimePlatform::Android);
  }
  void TearDown() override {
    rt.reset();
    engine::log::setQuiet(false);
  }

  // Starts a fresh runtime for one scenario. The configure callback runs after the defaults and
  // before the world is built, so it can override them before a button exists to request an ad;
  // null keeps the defaults.
  void boot(engine::RuntimePlatform platform, std::function<void(RewardedAds::Config&)> configure = nullptr) {
    // Destroys the old runtime first; assigning the new one directly would construct it while the
    // old one was still alive.
    rt.reset();
    // Keeps counts to one boot. Android and Linux share the id "RevivePlayer", so without this the
    // Linux pass would also count Android's "Loading Ad: RevivePlayer" line and miss its expected
    // 1.
    log.clear();
    rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 1);
    rt->display().width = 1920;
    rt->display().height = 1080;
    rt->platformServices().runtimePlatform = platform;
    RewardedAds::Config& c = rt->ads().config;
    c.autoAction = RewardedAds::AutoAction::Complete;
    if (configure) configure(c);
    engine::World& w = rt->world();
    w.build([&] {
      engine::GameObject& manager = w.createObject("GameManager");
      manager.setTag("GameManager");
      state = &manager.addComponent<game::GameStateManager>();
      gameOver = &manager.addComponent<game::GameOver>();
      gameOver->objStateManager = state;

      engine::GameObject& canvas = w.createObject("Canvas");
      canvas.addComponent<engine::Canvas>();
      // Centres 800 apart with a width of 300 leave a gap of 500, so a tap on one button's centre
      // cannot land on the other.
      revive = &adButton<game::csRewardedAdRevivePlayer>(canvas, "ReviveAdButton", -400.f);
      coins = &adButton<game::csRewardedAdCoinDouble>(canvas, "DoubleCoinAdButton", 400.f);
    });
    frames(1);
  }
  std::array<game::RewardedAdButton*, 2> both() const { return {revive, coins}; }

  template <class T>
  T& adButton(engine::GameObject& canvas, const char* name, float x) {
    engine::GameObject& o = rt->world().createObject(name, &canvas);
    o.addComponent<engine::UIRect>().place({0.5f, 0.5f}, {x, 0.f}, {300.f, 120.f});
    o.addComponent<engine::Image>();
    auto& component = o.addComponent<T>();
    component._showAdButton = &o.addComponent<engine::Button>();
    return component;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(kFrame);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 1.1 s gives 66 frames and 5.1 s gives
  // 306, even if the float division falls just short of the whole number.
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

  /// A finger taps the button, as the player would.
  void press(game::RewardedAdButton& b) {
    // The size must match the display set in boot(), or the computed centre would miss the button.
    engine::Vec2 c = b.gameObject().getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f).center();
    rt->input().pressDown(2, c);
    // Press and release fall in separate frames, so the UI gets to see the finger down before it
    // goes up.
    frames(1);
    rt->input().release(2, c);
    frames(1);
  }
  static engine::Button& button(game::RewardedAdButton& b) { return *b._showAdButton; }

  /// A crash: the run-end component opens its revive offer on the next physics step.
  void crash() {
    state->SetState(ProcessState::Dead);
    frames(2);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(state->CurrentState, ProcessState::WaitRevive);
  }
  // Compares whole lines, so "Rewarded ad completed" does not count the coin button's "Rewarded ad
  // completed: DoubleCoin".
  int count(const std::string& line) const {
    int n = 0;
    for (const auto& l : log.lines()) n += l == line;
    return n;
  }
};

TEST_F(AdButtonsTest, EachPlatformRequestsItsOwnPlacement) {
  struct Case {
    engine::RuntimePlatform platform;
    const char* revive;
    const char* coins;
  };
  const Case cases[] = {
      {engine::RuntimePlatform::Android, "RevivePlayer", "DoubleCoin"},
      {engine::RuntimePlatform::LinuxPlayer, "RevivePlayer", "DoubleCoin"},
      {engine::RuntimePlatform::IPhonePlayer, "RevivePlayer_iOS", "DoubleCoin_iOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revive);
    boot(c.platform);
    EXPECT_EQ(revive->_adUnitId, c.revive);
    EXPECT_EQ(coins->_adUnitId, c.coins);
    seconds(1.1f);
    for (const char* id : {c.revive, c.coins}) {
      EXPECT_EQ(count(std::string("Loading Ad: ") + id), 1) << "one load per first activation";
      EXPECT_EQ(count(std::string("Ad Loaded: ") + id), 1);
      EXPECT_TRUE(rt->ads().isLoaded(id)) << id;
    }
  }
}

TEST_F(AdButtonsTest, ButtonWaitsForItsOwnPlacementToLoad) {
  for (game::RewardedAdButton* b : both()) {
    SCOPED_TRACE(b->_adUnitId);
    EXPECT_FALSE(button(*b).interactable);
    EXPECT_TRUE(button(*b).onClick.empty());
  }
  // Another placement's load report enables nothing, either way round.
  coins->onAdLoaded("RevivePlayer");
  revive->onAdLoaded("DoubleCoin");
  EXPECT_FALSE(button(*coins).interactable);
  EXPECT_FALSE(button(*revive).interactable);
  // The coin button logged this when handed the other id above; the real load has not finished
  // yet, so the count is exactly 1.
  EXPECT_EQ(count("Ad Loaded: RevivePlayer"), 1) << "still logged";

  press(*coins);
  EXPECT_FALSE(rt->ads().isShowing()) << "a press before the load does nothing";

  seconds(1.1f);
  for (game::RewardedAdButton* b : both()) {
    SCOPED_TRACE(b->_adUnitId);
    EXPECT_TRUE(button(*b).interactable);
    EXPECT_EQ(button(*b).onClick.size(), 1u);
  }
}

TEST_F(AdButtonsTest, WatchedReviveAdStopsTheCountdownAndRevives) {
  seconds(1.1f);
  crash();
  ASSERT_TRUE(gameOver->reviveCountdown.running());
  press(*revive);
  EXPECT_FALSE(gameOver->reviveCountdown.running()) << "the offer freezes while the ad plays";
  EXPECT_TRUE(gameOver->isWatchingAd);
  EXPECT_EQ(count("Watching ad flag set true"), 1);
  EXPECT_FALSE(button(*revive).interactable);
  EXPECT_TRUE(rt->ads().isShowing());
  EXPECT_EQ(state->CurrentState, ProcessState::WaitRevive) << "no reward before the end";

  seconds(5.1f);
  EXPECT_EQ(state->CurrentState, ProcessState::Running);
  EXPECT_EQ(count("Rewarded ad completed"), 1);
  EXPECT_TRUE(button(*revive).onClick.empty());
  EXPECT_FALSE(button(*revive).interactable);

  // The revive is spent: a second crash in the run offers no countdown.
  state->SetState(ProcessState::Dead);
  frames(2);
  EXPECT_FALSE(gameOver->reviveCountdown.running());
}

TEST_F(AdButtonsTest, WatchedCoinAdDoublesOnceAndCannotBePressedAgain) {
  gameOver->runCoin = 37;
  seconds(1.1f);
  press(*coins);
  EXPECT_FALSE(gameOver->isWatchingAd) << "only the revive button marks the run";
  seconds(5.1f);
  EXPECT_EQ(gameOver->runCoin, 74);
  EXPECT_EQ(count("Rewarded ad completed: DoubleCoin"), 1);
  EXPECT_TRUE(button(*coins).onClick.empty());
  EXPECT_FALSE(button(*coins).interactable);

  press(*coins);
  // Calls the button directly, without going through touch input, so the second payout is ruled
  // out by both routes. The wait that follows gives a wrongly started ad time to end and turn 74
  // into 148.
  button(*coins).click();
  seconds(5.1f);
  EXPECT_EQ(gameOver->runCoin, 74);
  EXPECT_FALSE(rt->ads().isShowing());
}

TEST_F(AdButtonsTest, AdsThatDoNotCompletePayNothingAndLeaveTheButtonOff) {
  struct Case {
    const char* what;
    std::function<void(RewardedAds::Config&)> configure;
    const char* coinLine;  // what the coin button logs, if anything
  };
  const Case cases[] = {
      {"skipped", [](RewardedAds::Config& c) { c.autoAction = RewardedAds::AutoAction::Skip; }, nullptr},
      {"unknown end", [](RewardedAds::Config& c) { c.endUnknown = true; }, nullptr},
      {"show failed", [](RewardedAds::Config& c) { c.failShow = true; },
       "Error showing Ad Unit DoubleCoin: VIDEO_PLAYER_ERROR - the clip could not be played"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot(engine::RuntimePlatform::Android, c.configure);
    gameOver->runCoin = 37;
    seconds(1.1f);
    press(*coins);
    seconds(5.1f);
    EXPECT_EQ(gameOver->runCoin, 37);
    EXPECT_FALSE(button(*coins).interactable);
    if (c.coinLine) {
      EXPECT_EQ(count(c.coinLine), 1);
    }

    crash();
    // The coin button may already have logged its show error, so the scan for "Error" below must
    // start from an empty log.
    log.clear();
    press(*revive);
    seconds(5.1f);
    // Excludes only Running, leaving open whether the offer is still up after the wait.
    EXPECT_NE(state->CurrentState, ProcessState::Running) << "no revive";
    EXPECT_FALSE(gameOver->isWatchingAd) << "a revive that paid nothing is not spent";
    EXPECT_FALSE(button(*revive).interactable);
    for (const auto& l : log.lines()) EXPECT_EQ(l.find("Error"), std::string::npos) << "the revive button logs no errors: " << l;
  }
}

TEST_F(AdButtonsTest, FailedLoadKeepsBothOffAndOnlyTheCoinButtonSaysWhy) {
  boot(engine::RuntimePlatform::Android, [](RewardedAds::Config& c) { c.failLoad = true; });
  seconds(1.1f);
  EXPECT_EQ(count("Error loading Ad Unit DoubleCoin: NO_FILL - no ad available for placement DoubleCoin"), 1);
  // The colon matters: the request line "Loading Ad: RevivePlayer" ends with the id and passes,
  // while an error in the coin button's format, "RevivePlayer: NO_FILL", would be caught.
  for (const auto& l : log.lines()) EXPECT_EQ(l.find("RevivePlayer:"), std::string::npos) << l;
  EXPECT_FALSE(button(*coins).interactable);
  EXPECT_FALSE(button(*revive).interactable);
}

TEST_F(AdButtonsTest, DestroyedComponentDropsItsHandlersAndHearsNoMore) {
  gameOver->runCoin = 37;
  seconds(1.1f);
  press(*coins);
  ASSERT_TRUE(rt->ads().isShowing());
  // Taken before the destroy because button() reads through coins, which must not be touched
  // afterwards. Only the ad component is destroyed, so the Button itself stays valid.
  engine::Button& b = button(*coins);
  rt->world().destroy(coins);
  frames(1);
  EXPECT_TRUE(b.onClick.empty());
  seconds(5.1f);
  EXPECT_FALSE(rt->ads().isShowing());
  EXPECT_EQ(gameOver->runCoin, 37) << "an ad that ends after its button is gone pays nothing";
}

}  // namespace
