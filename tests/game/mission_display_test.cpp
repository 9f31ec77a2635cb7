// The mission displays: the panel's lines, reward and header, the reminder at a run's start
// and the level caption, on a bare scene with the tracker and a small catalogue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/missions/cs_load_level.h"
#include "game/missions/current_goal_handler.h"
#include "game/missions/goal_display.h"
#include "game/missions/show_mission_delayed.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"
#include "tests/support/game_fixture.h"

using game::GoalDisplay;
using game::ShowMissionDelayed;

namespace {

// Sixty frames make one second, so frames(30) is half a second.
constexpr float kFrame = 1.f / 60.f;
// A combining mark: it goes after the character it strikes and takes two bytes in UTF-8.
const std::string kStroke = "\xCC\xB6";  // U+0336

// Sets the fields directly and keeps no link between them: achieved is whatever the caller passes,
// even with progress below the target.
Goal titled(std::string title, std::int32_t target = 10, std::int32_t progress = 0, bool achieved = false) {
  Goal g;
  g.type = Goal::Type::CollectXCoins;
  g.timeFrame = Goal::TimeFrame::AllTime;
  g.targetValue = target;
  g.progressValue = progress;
  g.isAchieved = achieved;
  g.title = std::move(title);
  return g;
}

/// One level with the given goals and reward.
Levels oneLevel(std::vector<Goal> goals, std::int32_t reward = 30, std::int32_t rewardType = 1) {
  LevelGoal l;
  // Matches the default stored level in open, so storing 2 puts the player beyond this catalogue.
  l.lvl = 1;
  l.rewardCoins = reward;
  l.rewardType = rewardType;
  l.goals = std::move(goals);
  Levels out;
  out.levels.push_back(std::move(l));
  return out;
}

}  // namespace

// Units are counted as in UTF-16, so a character outside the basic plane gets two strokes, both
// after its four bytes, since a stroke between them would break the encoding. Bytes that form no
// valid character each turn into U+FFFD with one stroke, so the cut sequence E2 9C yields two.
TEST(StrikeThrough, EveryCodeUnitIsFollowedByTheStrokeAndTheTextStaysUtf8) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"ascii", "Fly", "F" + kStroke + "l" + kStroke + "y" + kStroke},
      {"two-byte letter is one unit", "\xC3\xA9", "\xC3\xA9" + kStroke},
      {"star is one unit", "\xE2\x9C\xAA", "\xE2\x9C\xAA" + kStroke},
      {"outside the basic plane is two units, kept whole", "\xF0\x9F\x8E\x88", "\xF0\x9F\x8E\x88" + kStroke + kStroke},
      {"a stray byte reads as a replacement", "a\xFF", "a" + kStroke + "\xEF\xBF\xBD" + kStroke},
      {"a cut sequence reads as one replacement per byte", "\xE2\x9C", "\xEF\xBF\xBD" + kStroke + "\xEF\xBF\xBD" + kStroke},
      {"an overlong form is refused", "\xC0\xAF", "\xEF\xBF\xBD" + kStroke + "\xEF\xBF\xBD" + kStroke},
  };
  for (const auto& c : cases) EXPECT_EQ(GoalDisplay::StrikeThrough(c.in), c.out) << c.name;
}

// The literal is spelled out here; the later tests call levelHeader for their expected text and
// would not notice a change in it.
TEST(LevelHeader, ThreeStarsEachSideOfTheLevel) {
  EXPECT_EQ(GoalDisplay::levelHeader(7), "\xE2\x9C\xAA\xE2\x9C\xAA\xE2\x9C\xAA Level: 7 \xE2\x9C\xAA\xE2\x9C\xAA\xE2\x9C\xAA");
}

// A hand-built scene whose panel, HUD and caption start switched off, so each test decides when a
// display first wakes. The raw pointers belong to the runtime of the latest open and are replaced
// by the next one.
class MissionDisplays : public testing::Test {
 protected:
  std::unique_ptr<engine::Runtime> rt;
  // A member because the scene's builder reads it through this when the scene loads, after open
  // has moved its argument away.
  Levels catalogue;
  GoalDisplay* display = nullptr;
  ShowMissionDelayed* reminder = nullptr;
  engine::Label* caption = nullptr;
  engine::GameObject* hud = nullptr;  // finds see only active objects

  /// A fresh launch each time: the tracker of an earlier scene would survive a reload.
  void open(Levels levels, std::int32_t storedLevel = 1) {
    catalogue = std::move(levels);
    // Ends the old runtime before the new one is constructed. Assignment alone would build the
    // second while the first was still alive.
    rt.reset();
    rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 1);
    // Stored before the scene is loaded, so whatever reads the level while waking up finds it.
    rt->prefs().setInt("PlayerLevel", storedLevel);
    world().registerScene("Game", [this](engine::World& w) {
      w.createObject("Tracker").addComponent<game::CurrentGoalHandler>().levelGoal = catalogue;

      engine::GameObject& panel = w.createObject("Panel");
      // Switched off before the component is added, so GoalDisplay is first enabled by showPanel,
      // when its pictures, lines and labels are all set.
      panel.setActive(false);
      display = &panel.addComponent<GoalDisplay>();
      display->coinImg = "coin";
      display->shardImg = "shard";
      display->aiCoinImg = "ai";
      for (int i = 0; i < 3; ++i)
        display->goalTexts.emplace_back(&w.createObject("Line", &panel).addComponent<engine::Label>());
      display->levelTexts = &w.createObject("Header", &panel).addComponent<engine::Label>();
      display->currencyImage = &w.createObject("Currency", &panel).addComponent<engine::Image>();
      display->currencyText = &w.createObject("Amount", &panel).addComponent<engine::Label>();

      hud = &w.createObject("HUD");
      // The reminder below stays active itself and is held back by this parent alone. Its waits
      // start when a test switches the HUD on, and activeSelf turning false later means the
      // reminder itself was switched off.
      hud->setActive(false);
      engine::GameObject& r = w.createObject("Reminder", hud);
      reminder = &r.addComponent<ShowMissionDelayed>();
      reminder->bgImage = &r.addComponent<engine::Image>();
      reminder->missionText = &w.createObject("Text", &r).addComponent<engine::Label>();

      engine::GameObject& c = w.createObject("Caption");
      c.setActive(false);
      c.addComponent<game::csLoadLevel>().txtCurrentLevel = &c.addComponent<engine::Label>();
      caption = c.getComponent<engine::Label>();
    });
    world().loadSceneNow("Game");
    frames(1);
  }

  engine::World& world() { return rt->world(); }
  game::CurrentGoalHandler& tracker() { return *world().findObjectOfType<game::CurrentGoalHandler>(); }
  std::string line(std::size_t i) { return display->goalTexts[i]->text; }
  void showPanel(bool on) { display->gameObject().setActive(on); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(kFrame);
  }
};

TEST_F(MissionDisplays, PanelStrikesAchievedGoalsShowsProgressAndTheRewardsCurrency) {
  open(oneLevel({titled("Fly", 8, 3), titled("Go", 10, 10, true), titled("Hop", 1)}, 30, 1));
  showPanel(true);
  // 3 of 8 is 37.5 percent and shows as 38, while 1 of 8, or 12.5, shows as 12 in the snapshot
  // test: halves go to the even number.
  EXPECT_EQ(line(0), "Fly (38%)");
  EXPECT_EQ(line(1), GoalDisplay::StrikeThrough("Go")) << "no percentage after an achieved goal";
  EXPECT_EQ(line(2), "Hop") << "a one-step goal shows no percentage";
  EXPECT_EQ(display->currencyImage->sprite, "shard");
  EXPECT_EQ(display->currencyText->text, "30");
  EXPECT_EQ(display->levelTexts->text, GoalDisplay::levelHeader(1));
}

TEST_F(MissionDisplays, PanelPicksThePictureByRewardTypeAndLeavesItForAnUnknownOne) {
  const struct {
    std::int32_t type;
    const char* sprite;
    // Types 0, 1 and 2 choose a picture; 3 and -1 lie just outside on either side and must leave
    // both picture and amount alone.
    const char* amount;
  } cases[] = {{0, "coin", "75"}, {1, "shard", "75"}, {2, "ai", "75"}, {3, "before", "before"}, {-1, "before", "before"}};
  for (const auto& c : cases) {
    open(oneLevel({titled("a"), titled("b"), titled("c")}, 75, c.type));
    // Markers put in before the panel is enabled, so an untouched field can be told from one that
    // was written.
    display->currencyImage->sprite = "before";
    display->currencyText->text = "before";
    showPanel(true);
    EXPECT_EQ(display->currencyImage->sprite, c.sprite) << c.type;
    EXPECT_EQ(display->currencyText->text, c.amount) << c.type;
  }
}

TEST_F(MissionDisplays, PanelIsASnapshotTakenEachTimeItIsEnabled) {
  open(oneLevel({titled("Fly", 8, 1), titled("b"), titled("c")}));
  showPanel(true);
  EXPECT_EQ(line(0), "Fly (12%)");
  Goal& g = tracker().levelGoal.levels[0].goals[0];
  g.progressValue = 8;
  // Brings the achieved mark up to date with 8 of 8, on which the strike-through after the next
  // enabling depends.
  g.UpdateTargetAchieved();
  frames(2);
  EXPECT_EQ(line(0), "Fly (12%)") << "it does not follow changes while it stays up";
  showPanel(false);
  showPanel(true);
  EXPECT_EQ(line(0), GoalDisplay::StrikeThrough("Fly"));
}

TEST_F(MissionDisplays, BeyondTheCataloguePanelChangesOnlyItsHeader) {
  // One level in the catalogue and a stored level of 2: there are no goals and no reward to show,
  // yet the header still gives the level.
  open(oneLevel({titled("a"), titled("b"), titled("c")}), 2);
  display->goalTexts[0]->text = "kept";
  display->currencyText->text = "kept too";
  showPanel(true);
  EXPECT_EQ(line(0), "kept");
  EXPECT_EQ(display->currencyText->text, "kept too");
  EXPECT_EQ(display->levelTexts->text, GoalDisplay::levelHeader(2));
}

TEST_F(MissionDisplays, PanelWithMoreGoalsThanLinesFillsTheLinesItHas) {
  std::vector<Goal> goals;
  // Far more goals than the three labels, so a loop bounded by the goals alone would run past
  // goalTexts.
  for (int i = 0; i < 64; ++i) goals.push_back(titled("g" + std::to_string(i)));
  open(oneLevel(std::move(goals)));
  showPanel(true);
  EXPECT_EQ(line(2), "g2");
}

namespace {

/// A stretch of time over which the reminder showed one text.
struct Shown {
  std::string text;
  // Seconds since the HUD came on, taken at the first and the last frame that showed the text.
  float from, to;
};

struct ReminderCase {
  const char* name;
  std::vector<bool> achieved;  // per goal; empty: the player is beyond the catalogue
  std::vector<Shown> expected;
  float offAt;
};

}  // namespace

TEST_F(MissionDisplays, ReminderShowsEachUnachievedGoalInTurnThenSwitchesOff) {
  // The times follow from three waits: 1 s before anything, 2 s for each text and 0.2 s after it.
  // With goals one and three open that gives 1 to 3, 3.2 to 5.2 and off at 5.4. Achieved goals
  // take no time, so with nothing to show the reminder goes off at 1 s.
  const ReminderCase cases[] = {
      {"goal 2 achieved", {false, true, false}, {{"one (20%)", 1.f, 3.f}, {"three (20%)", 3.2f, 5.2f}}, 5.4f},
      {"all achieved", {true, true, true}, {}, 1.f},
      {"none achieved",
       {false, false, false},
       {{"one (20%)", 1.f, 3.f}, {"two (20%)", 3.2f, 5.2f}, {"three (20%)", 5.4f, 7.4f}},
       7.6f},
      {"only the first three of four", {true, true, true, false}, {}, 1.f},
      {"beyond the catalogue", {}, {{ShowMissionDelayed::kNoMissionsText, 1.f, 3.f}}, 3.2f},
  };
  const char* titles[] = {"one", "two", "three", "four"};
  for (const auto& c : cases) {
    std::vector<Goal> goals;
    for (std::size_t i = 0; i < c.achieved.size(); ++i) goals.push_back(titled(titles[i], 10, 2, c.achieved[i]));
    // Being beyond the catalogue still needs a level 1 to be beyond, so goals are filled in here
    // and the stored level becomes 2.
    if (goals.empty()) goals = {titled("x"), titled("y"), titled("z")};
    open(oneLevel(goals), c.achieved.empty() ? 2 : 1);
    frames(30);  // the run comes later than the scene
    hud->setActive(true);

    std::vector<Shown> seen;
    float offAt = -1.f;
    engine::GameObject& object = reminder->gameObject();
    engine::Image* bg = reminder->bgImage.get();
    engine::Label* text = reminder->missionText.get();
    // Nine seconds outlast the longest case, 7.6. If the reminder never switches off, offAt stays
    // at -1 and fails the check after the loop.
    for (int f = 1; f <= 9 * 60 && offAt < 0.f; ++f) {
      frames(1);
      float t = static_cast<float>(f) * kFrame;
      if (!object.activeSelf()) {
        offAt = t;
        break;
      }
      EXPECT_EQ(bg->enabled(), !text->text.empty()) << c.name << " at " << t;
      if (text->text.empty()) continue;
      // A new entry begins when the text changes or comes back after more than two frames, so the
      // same text shown twice would count as two.
      if (seen.empty() || seen.back().text != text->text || seen.back().to + 2 * kFrame < t)
        seen.push_back({text->text, t, t});
      seen.back().to = t;
    }
    // Each wait ends on the frame at or after its moment, so a moment may lag by up to a
    // frame for every wait before it (the first delay, then a show and a gap per line).
    auto slack = [](std::size_t waits) { return static_cast<float>(waits + 1) * kFrame; };
    // The switch-off lies behind one delay and two waits per text: two texts make five waits,
    // hence six frames or 0.1 s of slack, still under the 0.2 s gap.
    EXPECT_NEAR(offAt, c.offAt, slack(1 + 2 * c.expected.size())) << c.name;
    ASSERT_EQ(seen.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].text, c.expected[i].text) << c.name;
      EXPECT_NEAR(seen[i].from, c.expected[i].from, slack(1 + 2 * i)) << c.name << " " << seen[i].text;
      // The end of a text has one more wait behind it than its start: its own time on show.
      EXPECT_NEAR(seen[i].to, c.expected[i].to, slack(2 + 2 * i)) << c.name << " " << seen[i].text;
    }
  }
}

TEST_F(MissionDisplays, ReminderRunsOnceInItsLifeAndWaitsOnGameTime) {
  open(oneLevel({titled("one"), titled("two", 10, 0, true), titled("three", 10, 0, true)}));
  hud->setActive(true);
  world().setTimeScale(0.f);  // a pause before the first second is up holds it
  frames(120);
  EXPECT_EQ(reminder->missionText->text, "");
  world().setTimeScale(1.f);
  // About 1.17 s, past the first delay. The goal has no progress, so its title stands without a
  // percentage.
  frames(70);
  EXPECT_EQ(reminder->missionText->text, "one");
  // Some 3.67 s of game time in all, beyond the 3.2 s at which a single text is over.
  frames(150);
  EXPECT_FALSE(reminder->gameObject().activeSelf());
  reminder->gameObject().setActive(true);
  // A repeat would take 3.2 s and be over within these 3.33 s, leaving the text empty as well. It
  // would also have switched the object off, so activeSelf staying true is the telling check.
  frames(200);
  EXPECT_EQ(reminder->missionText->text, "") << "switched on again, it does not repeat";
  EXPECT_TRUE(reminder->gameObject().activeSelf());
}

TEST_F(MissionDisplays, LevelCaptionReadsTheStoredLevelOnceAtFirstActivation) {
  const struct {
    std::int32_t stored;
    const char* shown;
  } cases[] = {{7, "Level: 7"}, {1, "Level: 1"}, {-3, "Level: 1"}};
  for (const auto& c : cases) {
    open(oneLevel({titled("a"), titled("b"), titled("c")}), c.stored);
    // Activation fills the text at once, without a frame in between.
    caption->gameObject().setActive(true);
    EXPECT_EQ(caption->text, c.shown) << c.stored;
    // With 9 now stored, a caption that read the store on each activation would change below.
    rt->prefs().setInt("PlayerLevel", 9);
    caption->gameObject().setActive(false);
    caption->gameObject().setActive(true);
    EXPECT_EQ(caption->text, c.shown) << "no refresh later";
  }
}

// The real game: the missions panel on the home screen and the reminder at a run's start.
class MissionsInTheGame : public testing_support::GameFixture {};

TEST_F(MissionsInTheGame, PanelShowsTheLevelAndARunOpensWithItsGoals) {
  toMainScene();
  const LevelGoal& first = game::CurrentGoalHandler::Instance->levelGoal.levels[0];
  press("MissionsButton");
  seconds(1.f);
  // Finds pass over inactive objects, so a result means that the press has opened the panel.
  auto* panel = world().findObjectOfType<GoalDisplay>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->levelTexts->text, GoalDisplay::levelHeader(1));
  // Bare titles are expected, as goals without progress show no percentage.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(panel->goalTexts[i]->text, first.goals[i].title);
  EXPECT_EQ(panel->currencyText->text, std::to_string(first.rewardCoins));
  press("CloseMissionsPanel");
  seconds(1.f);

  press("StartButton");
  auto* reminder = world().findObjectOfType<ShowMissionDelayed>();
  ASSERT_NE(reminder, nullptr);
  EXPECT_EQ(reminder->missionText->text, "");
  // Just past the reminder's first delay of 1 s and well before the first text ends at 3 s.
  seconds(1.2f);
  // The percentage is asked for at this moment, since the run may already have moved the goal
  // forward.
  EXPECT_EQ(reminder->missionText->text, first.goals[0].title + first.goals[0].getProgressPercent());
}
