/*
 * Checks how the stored frame rate and graphics quality reach the display, first at boot and then
 * through the settings screen. The boot test fills the preference store, loads a hand-built scene
 * and steps frames until another scene is active, so one run covers both the applied values and
 * the timing of the switch. The dropdown tests open the real settings scene and compare three
 * places: the dropdown's index, the store and the display. Showing a choice must leave the store
 * untouched, while making one must change store and display together.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/audio_settings/display_settings.h"
#include "platform/core/display.h"
#include "platform/runtime/runtime.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// An empty optional leaves its key out of the store, which is how a first launch looks; that
// differs from storing 0 or an empty text.
struct BootCase {
  const char* what;
  std::optional<int> storedRate;
  std::optional<const char*> storedQuality;
  int policy;
  int rate;
  float scale;
  const char* scene;
  friend void PrintTo(const BootCase& c, std::ostream* os) { *os << c.what; }
};

class BootupTest : public ::testing::TestWithParam<BootCase> {};

}  // namespace

// A small boot scene of its own: Bootup with its defaults and a loader with no cover.
TEST_P(BootupTest, AppliesTheStoredSettingsAndGoesThroughTheGateAfterItsDelay) {
  const BootCase& c = GetParam();
  engine::Runtime rt(nullptr, nullptr, 1);
  // The store is filled before the scene loads, because the display is checked after a single
  // frame.
  if (c.storedRate) rt.prefs().setInt("FrameRate", *c.storedRate);
  if (c.storedQuality) rt.prefs().setString("GraphicQuality", *c.storedQuality);
  rt.prefs().setInt("PrivacyPolicy", c.policy);
  // Both possible targets are stubs, so the test sees which name was chosen without building the
  // real scenes.
  for (const char* name : {"PrivacyPolicy", "MainGameScene"})
    rt.world().registerScene(name, [](engine::World& w) { w.createObject("Arrived"); });
  rt.world().registerScene("Boot", [](engine::World& w) {
    auto& loader = w.createObject("SceneLoader").addComponent<game::SceneLoader>();
    w.createObject("Boot").addComponent<game::Bootup>().objSceneLoader = &loader;
  });
  rt.world().loadSceneNow("Boot");
  rt.frame(kFrame);
  EXPECT_EQ(rt.display().targetFrameRate, c.rate);
  EXPECT_FLOAT_EQ(rt.display().resolutionScale, c.scale);

  // The default delay of 3 s, then the loader's 0.5 s.
  float switched = -1.f;
  // One frame has already run, so at index i the clock stands at i + 1 frames. The loop gives up
  // after 300 frames (5 s) and leaves switched at -1, which fails the check below.
  for (int i = 1; i < 300 && switched < 0.f; ++i) {
    rt.frame(kFrame);
    if (rt.world().activeSceneName() != "Boot") switched = static_cast<float>(i + 1) * kFrame;
  }
  // 3.5 s is 210 frames; the tolerance accepts 208 to 212, for steps that begin on the next frame.
  EXPECT_NEAR(switched, 3.5f, 2.5f * kFrame);
  EXPECT_EQ(rt.world().activeSceneName(), c.scene);
}

// Tests are named by index, because the descriptions hold spaces and punctuation that gtest does
// not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootupTest,
    ::testing::Values(
        BootCase{"first launch: 60, full resolution, the policy", {}, {}, 0, 60, 1.f, "PrivacyPolicy"},
        BootCase{"agreed: the game", {}, {}, 1, 60, 1.f, "MainGameScene"},
        BootCase{"any non-zero agreement counts", {}, {}, 7, 60, 1.f, "MainGameScene"},
        BootCase{"medium quality", 30, "mediumQuality", 1, 30, 0.75f, "MainGameScene"},
        BootCase{"low quality", 60, "lowQuality", 1, 60, 0.5f, "MainGameScene"},
        BootCase{"a case-only difference is not a name", {}, "HighQuality", 1, 60, 1.f, "MainGameScene"},
        BootCase{"an unknown text is high", {}, "ultra", 1, 60, 1.f, "MainGameScene"},
        // The display bounds what it cannot pace; the stored number is passed on as it is.
        BootCase{"a rate of 0 is passed on", 0, {}, 1, 0, 1.f, "MainGameScene"},
        BootCase{"a negative rate is passed on", -5, {}, 0, -5, 1.f, "PrivacyPolicy"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The settings screen's two dropdowns, through the real "Settings" scene.
class DropdownTest : public testing_support::GameFixture {
 protected:
  // Looked up afresh on each call, since every openSettings() replaces the scene and its
  // dropdowns.
  engine::Dropdown& dropdown(const char* name) {
    engine::GameObject* o = world().find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->getComponent<engine::Dropdown>();
  }
  void openSettings() {
    world().loadSceneNow("Settings");
    frames(2);
  }
};

TEST_F(DropdownTest, ShowTheStoredChoiceWithoutStoringIt) {
  struct Case {
    std::optional<int> rate;
    int rateIndex;
    std::optional<const char*> quality;
    int qualityIndex;
  };
  // All rows share one store, and a row only writes the keys it has. The row with nothing stored
  // must therefore stay first; further down it would see its predecessor's values.
  const Case cases[] = {
      {{}, 1, {}, 0},                          // fresh: 60 and high
      {60, 1, "highQuality", 0},  {30, 0, "mediumQuality", 1},
      {45, 0, "lowQuality", 2},   {0, 0, "HighQuality", 0},  // case differs: not a name
      {120, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rate " << c.rate.value_or(-999) << " quality " << c.quality.value_or("(none)"));
    if (c.rate) rt->prefs().setInt("FrameRate", *c.rate);
    if (c.quality) rt->prefs().setString("GraphicQuality", *c.quality);
    openSettings();
    EXPECT_EQ(dropdown("FrameRateDropdown").value(), c.rateIndex);
    EXPECT_EQ(dropdown("GraphicsQualityDropdown").value(), c.qualityIndex);
    // Showing a rate set by hand (45) must not turn it into 30.
    EXPECT_EQ(rt->prefs().getInt("FrameRate", -1), c.rate.value_or(-1));
    // The "(none)" fallback tells a key that is still absent from one that holds an empty text.
    EXPECT_EQ(rt->prefs().getString("GraphicQuality", "(none)"), c.quality.value_or("(none)"));
  }
}

TEST_F(DropdownTest, AChoiceIsStoredAndAppliedAtOnce) {
  openSettings();
  struct Case {
    int index;
    int rate;
    const char* quality;
    float scale;
  };
  // The quality dropdown starts at 0 on a fresh store, so the order 2, 1, 0 makes each setValue a
  // real change.
  const Case cases[] = {{2, 30, "lowQuality", 0.5f}, {1, 60, "mediumQuality", 0.75f}, {0, 30, "highQuality", 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Through the handlers, as the dropdowns' value-changed event calls them; index 2 is no
    // frame-rate option and counts as the low one.
    world().findObjectOfType<game::csFPSDropDownHandler>()->ValChange(c.index);
    dropdown("GraphicsQualityDropdown").setValue(c.index);
    EXPECT_EQ(rt->prefs().getInt("FrameRate", -1), c.rate);
    EXPECT_EQ(rt->display().targetFrameRate, c.rate);
    EXPECT_EQ(rt->prefs().getString("GraphicQuality", ""), c.quality);
    EXPECT_FLOAT_EQ(rt->display().resolutionScale, c.scale);
  }
}

TEST_F(DropdownTest, PickingAnOptionWithTheFingerChangesTheFrameRate) {
  openSettings();
  // The first press opens the list and the second picks from it. A fresh store shows index 1 (60),
  // so option 0 is a change to 30.
  press("FrameRateDropdown");
  ASSERT_TRUE(dropdown("FrameRateDropdown").isOpen());
  press("Option 0");
  EXPECT_EQ(rt->prefs().getInt("FrameRate", -1), 30);
  EXPECT_EQ(rt->display().targetFrameRate, 30);
  EXPECT_EQ(dropdown("FrameRateDropdown").value(), 0);
}
