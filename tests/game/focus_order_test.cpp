// Tab walks the real screens as a page is read (rows top to bottom, each left to right), not
// in the order their controls were built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/scenes.h"
#include "tests/support/game_fixture.h"

namespace {

class FocusOrder : public testing_support::GameFixture {};

TEST_F(FocusOrder, TabGoesInReadingOrderOnTheHomeScreenAndTheSettings) {
  struct Case {
    std::string scene;
    std::vector<std::string> order;
  } cases[] = {
      {std::string(content::kMainGameScene),
       {"MissionsButton", "TutorialOfferButton", "ShopButton", "MessagesButton", "TutorialOfferDecline", "PowerUpsButton",
        "SettingsButton", "VehiclesSceneButton", "StartButton"}},
      {"Settings",
       {"HomeButton", "SettingsSoundSlider", "FrameRateDropdown", "SettingsMusicSlider", "GraphicsQualityDropdown",
        "HowToFlyButton", "PrivacyLinkButton", "FeedbackButton"}},
  };
  toMainScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    world().loadSceneNow(c.scene);
    seconds(1.5f);
    std::vector<std::string> seen;
    for (std::size_t i = 0; i <= c.order.size(); ++i) {
      rt->input().navigate(engine::NavMove::Next);
      frames(1);
      const engine::Selectable* f = rt->ui().focused();
      seen.push_back(f ? f->gameObject().name() : "");
    }
    std::vector<std::string> expected = c.order;
    expected.push_back(c.order.front());  // and round again
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
