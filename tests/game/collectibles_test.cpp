/*
 * Drives coins, diamonds, AI coins and coin groups through a simulated world, frame by frame, and
 * checks the manager's counts, the goal tracker, the stored balances, the labels and the sounds.
 * The fixture puts a balloon at the origin, and the helpers place pickups on it, near it or at the
 * border, so that contacts found while frames run do most of the work. The goals of the first
 * level act as probes: their run progress shows what the tracker heard. Tests that loop over cases
 * call SetUp again for each one, so counts and preferences start afresh.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/missions/attachment_ids.h"
#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/process_state.h"
#include "game/world/ai_coin.h"
#include "game/world/coin.h"
#include "game/world/coin_group_manager.h"
#include "game/world/coin_manager.h"
#include "game/world/diamond.h"
#include "platform/audio/simulated_audio_device.h"
#include "platform/core/template.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

using engine::GameObject;
using engine::Vec2;
namespace attachment = content::attachment;

namespace {

constexpr float kFrame = 1.f / 60.f;

enum class Kind { Coin, Diamond, AICoin };

// The goals that show what the tracker was told, one per event and selector.
enum GoalSlot { kCoins, kDiamonds, kAttachedCoinsCloud, kAttachedDiamondsBalloon, kGroups, kFromGroup0, kFromGroup3,
                // kSlotCount sizes the goals vector in SetUp, so it has to stay last, and a new
                // slot also needs its goal assigned there.
                kFromGroup7, kSlotCount };

// Whatever the type matches on, the selector goes into purchaseIndex. The target is far above any
// count these tests reach, because a goal that is achieved stops following its events.
Goal goal(Goal::Type type, std::int32_t selector = 0) {
  Goal g;
  g.type = type;
  g.purchaseIndex = selector;
  g.targetValue = 100000;
  g.timeFrame = Goal::TimeFrame::Run;
  return g;
}

}  // namespace

// A balloon at the origin with its magnet field, a clean-up border far to the left, the
// counter with its labels and panel, the tracker and the audio manager.
class Collectibles : public ::testing::Test {
 protected:
  // The runtime owns the device once SetUp has moved it in; this pointer is valid only as long as
  // that runtime lives.
  engine::RecordingAudioDevice* audio = nullptr;
  std::unique_ptr<engine::Runtime> rt;
  GameObject* balloon = nullptr;
  GameObject* magnet = nullptr;
  GameObject* border = nullptr;
  game::CoinManager* coins = nullptr;
  game::CurrentGoalHandler* tracker = nullptr;
  engine::Label* coinText = nullptr;
  engine::Label* aiText = nullptr;
  GameObject* panel = nullptr;

  // Also called from inside tests. Each call replaces the runtime and reassigns every pointer of
  // the fixture, so references taken from an earlier world must not be used after it.
  void SetUp() override {
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    audio = device.get();
    rt = std::make_unique<engine::Runtime>(nullptr, std::move(device), 1);
    engine::World& w = world();
    w.build([&] {
      auto clip = std::make_shared<engine::AudioClip>();
      clip->name = "coin_pick_1";
      clip->samples.assign(4410, 1000);
      w.createObject("AudioManager").addComponent<game::csAudioManager>().sounds.push_back({"coin_pick_1", clip, 1.f, false, {}});

      LevelGoal level;
      level.lvl = 1;
      // The slots double as indices into this vector, so progress() can look a goal up by its
      // enumerator.
      level.goals.resize(kSlotCount);
      level.goals[kCoins] = goal(Goal::Type::CollectXCoins);
      level.goals[kDiamonds] = goal(Goal::Type::CollectXDiamond);
      level.goals[kAttachedCoinsCloud] = goal(Goal::Type::CollectXAttachedCoins, attachment::kCloud);
      level.goals[kAttachedDiamondsBalloon] = goal(Goal::Type::CollectXAttachedDiamond, attachment::kOtherBalloon);
      level.goals[kGroups] = goal(Goal::Type::CollectXGroupOfCoins);
      level.goals[kFromGroup0] = goal(Goal::Type::CollectXCoinfromYGroup, 0);
      level.goals[kFromGroup3] = goal(Goal::Type::CollectXCoinfromYGroup, 3);
      level.goals[kFromGroup7] = goal(Goal::Type::CollectXCoinfromYGroup, 7);
      auto& t = w.createObject("CurrentGoalHandler").addComponent<game::CurrentGoalHandler>();
      t.levelGoal.levels.push_back(level);
      tracker = &t;

      balloon = &w.createObject("Player");
      balloon->setTag("Player");
      balloon->setLayer(game::kPlayerLayer);
      auto& body = balloon->addComponent<engine::Rigidbody2D>();
      // Without gravity the balloon stays at the origin, where the tests expect it.
      body.gravityScale = 0.f;
      balloon->addComponent<engine::CircleCollider2D>().radius = 0.6f;
      magnet = &w.createObject("CoinMagnet", balloon);
      auto& reach = magnet->addComponent<engine::CircleCollider2D>();
      reach.isTrigger = true;
      // Measured from the balloon's centre. A coin at x = 3.5 lies within these 4 units; a diamond
      // at (9, 1) is about 9.06 away and does not.
      reach.radius = 4.f;
      magnet->setActive(false);

      border = &w.createObject("Border");
      border->setTag("Border");
      border->transform.localPosition = {-20.f, 0.f};
      auto& edge = border->addComponent<engine::BoxCollider2D>();
      edge.isTrigger = true;
      // Centred on x = -20, the trigger spans x from -20.5 to -19.5 and y from -20 to 20.
      edge.size = {1.f, 40.f};

      GameObject& manager = w.createObject("CoinManager");
      coins = &manager.addComponent<game::CoinManager>();
      coinText = &w.createObject("CoinText").addComponent<engine::Label>();
      panel = &w.createObject("AICoinPanel");
      aiText = &w.createObject("AICoinText", panel).addComponent<engine::Label>();
      // Starts hidden, so a test that finds the panel active knows that the manager or the test
      // itself showed it.
      panel->setActive(false);
      coins->coinText = coinText;
      coins->AICoinObj = panel;
      coins->aiBalloonCoinText = aiText;
    });
    // Lets the new components go through their first frames before a test touches them.
    frames(2);
  }

  engine::World& world() { return rt->world(); }
  engine::PrefStore& prefs() { return rt->prefs(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(kFrame);
  }
  // Adding 0.5 rounds to the nearest frame. Plain truncation could lose one when the float
  // quotient falls just short: 0.9 s has to give 54 frames, not 53.
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
  std::int32_t progress(GoalSlot slot) { return tracker->levelGoal.levels[0].goals[slot].currentRunProgress; }
  std::size_t pickSounds() { return audio->playCount("coin_pick_1"); }

  /// A pickup as the templates make one: own kinematic body, trigger, on the collectible layer.
  game::Pickup& pickup(Kind kind, Vec2 at, std::int32_t value = 1, std::int32_t attached = 0, GameObject* parent = nullptr) {
    // The callback's explicit return type makes build hand back a reference to the new component
    // rather than a copy.
    return world().build([&]() -> game::Pickup& {
      GameObject& o = world().createObject("Pickup", parent);
      o.setLayer(game::kCollectibleLayer);
      // Takes world coordinates even under a parent: group() passes the root's position plus the
      // offset, so coin 1 of a group at x = 10 sits at 10.7.
      o.transform.setPosition(at);
      o.addComponent<engine::Rigidbody2D>().bodyType = engine::Rigidbody2D::BodyType::Kinematic;
      auto& c = o.addComponent<engine::CircleCollider2D>();
      c.isTrigger = true;
      c.radius = 0.25f;
      game::Pickup* p = nullptr;
      switch (kind) {
        case Kind::Coin: p = &o.addComponent<game::Coin>(); break;
        case Kind::Diamond: p = &o.addComponent<game::Diamond>(); break;
        case Kind::AICoin: p = &o.addComponent<game::AICoin>(); break;
      }
      p->coinToGive = value;
      p->isAttachedSomething = attached;
      p->collectEffect = {"Sparkle", [](engine::World& w) -> GameObject& {
                            GameObject& s = w.createObject("Sparkle");
                            // The effect removes itself after half a second, about 30 frames, so a
                            // test must look for it soon after the pickup is taken.
                            w.destroy(&s, 0.5f);
                            return s;
                          }};
      return *p;
    });
  }

  /// A group of `n` coins in a row far right of the balloon, with its trailing edge trigger.
  GameObject& group(int n, Vec2 at = {10.f, 0.f}) {
    // The root is placed first and then gets its manager, edge trigger and coins within one build
    // call, so no frame sees a half-filled group.
    return world().build([&]() -> GameObject& {
      GameObject& root = world().createObject("Group");
      root.transform.setPosition(at);
      root.addComponent<game::CoinGroupManager>();
      auto& edge = root.addComponent<engine::BoxCollider2D>();
      edge.isTrigger = true;
      edge.size = {0.2f, 1.f};
      // One spacing beyond the last coin. With ten coins the last is at offset 6.3 and the edge is
      // centred at 7.0, so the edge reaches the border after all the coins have.
      edge.offset = {n * 0.7f, 0.f};
      for (int i = 0; i < n; ++i) pickup(Kind::Coin, at + Vec2{i * 0.7f, 0.f}, 1, 0, &root);
      return root;
    });
  }
};

// One row gives the kind, value, multiplier and attachment of a pickup, and the totals after
// taking two of them. The aiBalance column is compared only in AI coin rows; the other rows expect
// the key to be absent.
struct PickupCase {
  const char* name;
  Kind kind;
  std::int32_t value;
  std::int32_t multiplier;
  std::int32_t attached;
  // After two such pickups:
  std::int32_t coins, diamonds, attachedCoins, attachedDiamonds, aiBalance;
};

TEST_F(Collectibles, PickupsFeedTheCountersAndTheTracker) {
  // Value times multiplier is added per pickup, and a diamond's value goes to the coin count too:
  // the doubled diamond gives 2 x 5 x 2 = 20 coins, while the diamond count rises by one each
  // time, to 2. AI coins ignore the multiplier and start from a default balance of 50, so two of
  // them give 52.
  const PickupCase cases[] = {
      {"free coin", Kind::Coin, 1, 1, attachment::kFree, 2, 0, 0, 0, 50},
      {"doubled coin on a cloud", Kind::Coin, 1, 2, attachment::kCloud, 4, 0, 4, 0, 50},
      {"coin on a mountain", Kind::Coin, 3, 1, attachment::kMountain, 6, 0, 6, 0, 50},
      {"doubled diamond", Kind::Diamond, 5, 2, attachment::kFree, 20, 2, 0, 0, 50},
      {"diamond on a balloon", Kind::Diamond, 5, 1, attachment::kOtherBalloon, 10, 2, 0, 2, 50},
      {"AI coin, never doubled", Kind::AICoin, 1, 2, attachment::kCloud, 0, 0, 0, 0, 52},
  };
  for (const PickupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the world that the previous row, or the test framework, set up; otherwise the
    // totals would carry over.
    SetUp();
    coins->PowerUpMultiplier = c.multiplier;
    for (int i = 0; i < 2; ++i) {
      pickup(c.kind, {0.f, 0.f}, c.value, c.attached);
      // Gives the contact time to be reported and the taken pickup time to be removed before the
      // next one appears.
      frames(2);
    }
    EXPECT_EQ(coins->coinCollectedInRun, c.coins);
    EXPECT_EQ(coins->diamondCollectedInRun, c.diamonds);
    EXPECT_EQ(coins->attachedCoinCollectedInRun, c.attachedCoins);
    EXPECT_EQ(coins->attachedDiamondCollectedInRun, c.attachedDiamonds);
    // The default of -1 tells a balance that was never written from one that holds a number.
    EXPECT_EQ(prefs().getInt("TotalAICoin", -1), c.kind == Kind::AICoin ? c.aiBalance : -1);
    EXPECT_EQ(pickSounds(), 2u);
    EXPECT_EQ(world().find("Pickup"), nullptr) << "taken pickups are gone";
    EXPECT_NE(world().find("Sparkle"), nullptr) << "each leaves its effect";
    // The tracker hears the counts after each addition, attached ones only with a matching id.
    EXPECT_EQ(progress(kCoins), c.coins);
    EXPECT_EQ(progress(kDiamonds), c.diamonds);
    // The mountain row shows the difference: the manager counts 6 attached coins, yet the cloud
    // goal stays at 0.
    EXPECT_EQ(progress(kAttachedCoinsCloud), c.attached == attachment::kCloud ? c.attachedCoins : 0);
    EXPECT_EQ(progress(kAttachedDiamondsBalloon), c.attached == attachment::kOtherBalloon ? c.attachedDiamonds : 0);
    if (c.kind != Kind::AICoin) EXPECT_EQ(coinText->text, std::to_string(c.coins));
    else EXPECT_EQ(aiText->text, std::to_string(c.aiBalance));
  }
}

TEST_F(Collectibles, APickupIsNeverCountedTwice) {
  // A second collider tagged "Player" on the balloon, as the vehicle's envelope and basket are.
  world().build([&] {
    GameObject& basket = world().createObject("Basket", balloon);
    basket.setTag("Player");
    // Together with the circle this puts two "Player" colliders on the coin at once, so one pickup
    // can get two contacts.
    basket.addComponent<engine::BoxCollider2D>().size = {0.6f, 0.6f};
  });
  pickup(Kind::Coin, {0.f, 0.f});
  frames(2);
  EXPECT_EQ(coins->coinCollectedInRun, 1);
  EXPECT_EQ(pickSounds(), 1u);

  // Touched again while queued for removal, within the same frame.
  auto* body = balloon->getComponent<engine::Collider2D>();
  // Placed at x = 30, away from the balloon, so the only contacts are the two made by hand below.
  // No frame runs between them, and the diamond still exists when the second arrives.
  game::Pickup& diamond = pickup(Kind::Diamond, {30.f, 0.f}, 5);
  diamond.onTriggerEnter(*body);
  diamond.onTriggerEnter(*body);
  EXPECT_TRUE(diamond.collected());
  // One from the coin before plus the diamond's value of 5, added once.
  EXPECT_EQ(coins->coinCollectedInRun, 6);
  EXPECT_EQ(coins->diamondCollectedInRun, 1);

  // Removed at the border, then touched by the balloon before the frame ends.
  game::Pickup& ai = pickup(Kind::AICoin, {30.f, 0.f});
  // The order matters: the border contact has to finish the pickup, so that the balloon's contact
  // after it pays nothing.
  ai.onTriggerEnter(*border->getComponent<engine::Collider2D>());
  ai.onTriggerEnter(*body);
  EXPECT_EQ(prefs().getInt("TotalAICoin", -1), -1);
  // Objects queued for removal go when the frame runs; until then they can still be found.
  frames(1);
  EXPECT_EQ(world().find("Pickup"), nullptr);
}

// A lone coin ignores the border, since coins leave with their group. None of the three kinds may
// count or sound there.
TEST_F(Collectibles, AtTheBorderDiamondsAndAICoinsLeaveButALooseCoinStays) {
  for (Kind kind : {Kind::Coin, Kind::Diamond, Kind::AICoin}) {
    SetUp();
    pickup(kind, {-20.f, 0.f});
    frames(3);
    EXPECT_EQ(world().find("Pickup") != nullptr, kind == Kind::Coin) << static_cast<int>(kind);
    EXPECT_EQ(coins->coinCollectedInRun, 0);
    EXPECT_EQ(pickSounds(), 0u);
  }
}

TEST_F(Collectibles, TheMagnetPullsPickupsInAndTheyKeepFlyingAfterIt) {
  // Moves the clock well away from zero, because the expected speed below divides by the time at
  // which the pull began.
  seconds(1.f);
  game::Pickup& near = pickup(Kind::Coin, {3.5f, 0.f});
  game::Pickup& far = pickup(Kind::Diamond, {9.f, 1.f}, 5);
  frames(2);
  EXPECT_FALSE(near.flyToPlayer) << "the magnet is off";
  magnet->setActive(true);
  frames(2);
  ASSERT_TRUE(near.flyToPlayer);
  EXPECT_FALSE(far.flyToPlayer) << "out of reach";
  EXPECT_GT(near.timeStamp, 1.f);
  EXPECT_EQ(near.player.get(), balloon);
  // The coin lies on the positive x axis, so the unit vector towards the balloon is (-1, 0).
  EXPECT_NEAR(near.playerDirection.x, -1.f, 1e-3f);
  Vec2 v = near.rb->velocity();
  EXPECT_LT(v.x, 0.f);
  // The speed is 20 times the current time divided by timeStamp. With a pull that began at 1.08 s
  // and a clock at 1.10 s that gives about 20.4, so it creeps up during the flight.
  EXPECT_NEAR(v.length(), 20.f * world().time().time / near.timeStamp, 0.5f) << "20 units/s, scaled by the clock";
  magnet->setActive(false);
  // Contact needs the centres within 0.6 + 0.25 = 0.85, so at most 2.65 units remain, about 0.13 s
  // at 20 units/s. Once taken, the coin is removed, so near must not be read after this.
  seconds(0.5f);
  EXPECT_EQ(coins->coinCollectedInRun, 1) << "it reached the balloon after the magnet ended";
  EXPECT_EQ(coins->diamondCollectedInRun, 0);
}

TEST_F(Collectibles, AnEmptiedGroupReportsOnceAsCollected) {
  // The coins sit at x = -0.7, 0 and 0.7, all within the contact distance of 0.85. The edge
  // trigger is at 1.4, clear of the balloon.
  GameObject& g = group(3, {-0.7f, 0.f});  // every coin on the balloon at once
  frames(3);
  EXPECT_EQ(progress(kGroups), 1);
  EXPECT_EQ(coins->coinCollectedInRun, 3);
  EXPECT_EQ(world().find("Group"), nullptr);
  (void)g;
  // Three coins were taken, yet even the goal for three stays at 0: an emptied group reports only
  // as a whole group.
  for (GoalSlot s : {kFromGroup0, kFromGroup3, kFromGroup7}) EXPECT_EQ(progress(s), 0);
}

TEST_F(Collectibles, AGroupAtTheBorderReportsTheCoinsTakenFromIt) {
  struct {
    int taken;
    GoalSlot slot;
  } const cases[] = {{0, kFromGroup0}, {3, kFromGroup3}, {7, kFromGroup7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken);
    SetUp();
    GameObject& g = group(10);
    // The manager needs a frame to count its coins; the check of initialCoin depends on it.
    frames(1);
    auto* manager = g.getComponent<game::CoinGroupManager>();
    EXPECT_EQ(manager->initialCoin, 10);
    // Take some coins by bringing them to the balloon.
    for (int i = 0; i < c.taken; ++i) g.transform.child(static_cast<std::size_t>(i))->transform.setPosition({0.f, 0.f});
    // No frame ran while the coins were moved, so the child indices above stayed valid; the coins
    // are taken during these frames.
    frames(3);
    EXPECT_EQ(coins->coinCollectedInRun, c.taken);
    EXPECT_EQ(manager->coinsLeft(), 10 - c.taken);
    // The root goes to x = -27, which puts the edge, 7 units to its right, at -20 on the border's
    // centre.
    g.transform.setPosition({-20.f - 10 * 0.7f, 0.f});  // trailing edge onto the border
    frames(3);
    EXPECT_EQ(world().find("Group"), nullptr);
    EXPECT_EQ(world().find("Pickup"), nullptr) << "the untaken coins leave with it";
    // The match is exact: with 7 taken, the goals for 0 and 3 do not move.
    for (GoalSlot s : {kFromGroup0, kFromGroup3, kFromGroup7}) EXPECT_EQ(progress(s), s == c.slot ? 1 : 0) << s;
    EXPECT_EQ(progress(kGroups), 0);
  }
}

TEST_F(Collectibles, TheAICoinPanelHidesTwoSecondsAfterEachStartedRoutine) {
  // A stored balance replaces the default of 50, so the first coin makes 11.
  prefs().setInt("TotalAICoin", 10);
  coins->AddAICoin(1, 0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(aiText->text, "11");
  seconds(1.f);
  coins->AddAICoin(1, 0);
  EXPECT_EQ(aiText->text, "12");
  EXPECT_EQ(prefs().getInt("TotalAICoin", -1), 12);
  // Now at 1.9 s, just before the first routine ends at 2 s; the next step goes to 2.1 s.
  seconds(0.9f);
  EXPECT_TRUE(panel->activeSelf());
  seconds(0.2f);
  EXPECT_FALSE(panel->activeSelf()) << "the first pickup's routine hides it, one second after the second";
  // Reaches 3.3 s, past the end of the second routine at 3 s, which finds the panel already
  // hidden.
  seconds(1.2f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(pickSounds(), 2u);
}

// Type 1 pays shards and type 2 AI coins; an absent balance counts as 50, so 5 shards give 55.
// Other types write nothing and leave the panel alone.
TEST_F(Collectibles, RewardsGoToTheirStoredBalance) {
  struct {
    const char* name;
    std::int32_t type, count;
    const char* key;
    std::int32_t stored;  // -1: never written
    std::int32_t expected;
  } const cases[] = {
      {"shards, none stored", 1, 5, "TotalShards", -1, 55},
      {"shards on a balance", 1, 5, "TotalShards", 7, 12},
      {"AI coins, none stored", 2, 3, "TotalAICoin", -1, 53},
      {"AI coins on a balance", 2, 3, "TotalAICoin", 100, 103},
      {"coins are paid elsewhere", 0, 9, "TotalCoin", -1, -1},
      {"unknown type", 7, 9, "TotalShards", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.stored >= 0) prefs().setInt(c.key, c.stored);
    // Shown by hand, because what is tested is whether the reward hides it again.
    panel->setActive(true);
    coins->AddRewards(c.count, c.type);
    EXPECT_EQ(prefs().getInt(c.key, -1), c.expected);
    // Unlike AddAICoin, a reward neither plays the pickup sound nor fills in the panel's label.
    EXPECT_EQ(pickSounds(), 0u);
    EXPECT_EQ(aiText->text, "");
    seconds(2.1f);
    EXPECT_EQ(panel->activeSelf(), c.expected < 0) << "a paid reward hides the panel after 2 s";
  }
}
