// Every balance shows in full up to the largest value the store holds (ten digits), measured
// with the game's own font: the label's font shrinks to its room rather than the number
// being cut ("10..." at 10,000 on the power-ups screen).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "content/scenes/scenes.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class BalancesInFull : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  void TearDown() override {
    TTF_Quit();
    GameFixture::TearDown();
  }
  /// The text's width in pixels drawn at `size`, as the renderer draws it.
  static int measured(const std::string& text, float size, bool bold) {
    TTF_Font* font = TTF_OpenFont(bold ? kFontBold : kFontRegular, static_cast<int>(std::lround(size)));
    EXPECT_NE(font, nullptr) << TTF_GetError();
    if (!font) return 1 << 20;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    TTF_CloseFont(font);
    return w;
  }
};

TEST_F(BalancesInFull, TheLargestBalancesFitEveryScreenThatShowsThem) {
  const std::string largest = std::to_string(INT_MAX);
  for (const char* key : {"TotalCoin", "TotalAICoin", "TotalShards"}) rt->prefs().setInt(key, INT_MAX);
  toMainScene();
  for (const auto& [screenW, screenH] : {std::pair{1920, 1080}, std::pair{720, 1280}, std::pair{2560, 1080}})
  for (const std::string& scene : {std::string(content::kMainGameScene), std::string("PowerUps"), std::string("Vehicles"), std::string("Shop")}) {
    SCOPED_TRACE(scene + " at " + std::to_string(screenW) + "x" + std::to_string(screenH));
    rt->display().width = screenW;
    rt->display().height = screenH;
    world().loadSceneNow(scene);
    frames(3);
    int seen = 0;
    for (engine::Label* label : world().findObjectsOfTypeView<engine::Label>()) {
      if (!label->isLive() || label->text != largest) continue;
      const auto* rect = label->gameObject().getComponent<engine::UIRect>();
      const float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
      const engine::Rect room = rect->screenRect(w, h);
      const float scale = room.w / rect->canvasRect(w, h).w;
      SCOPED_TRACE(label->gameObject().name() + " in " + label->gameObject().transform.parent()->name());
      ++seen;
      EXPECT_LE(static_cast<float>(measured(label->text, label->fontSize * scale, label->bold)), room.w);
      EXPECT_GE(label->fontSize, 30.f) << "still readable";
    }
    EXPECT_GE(seen, 1);
  }
}

// A small balance keeps the size the label was built with.
TEST_F(BalancesInFull, ASmallBalanceKeepsItsFullSize) {
  rt->prefs().setInt("TotalCoin", 150);
  toMainScene();
  world().loadSceneNow("PowerUps");
  frames(3);
  engine::GameObject* pill = world().find("CoinBalance");
  ASSERT_NE(pill, nullptr);
  const auto* amount = pill->transform.child(1)->getComponent<engine::Label>();
  EXPECT_EQ(amount->text, "150");
  EXPECT_FLOAT_EQ(amount->fontSize, 46.f);
}

}  // namespace
