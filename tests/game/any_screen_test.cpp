// Every window from 21:9 landscape to 9:21 portrait plays: the balloon and what comes at it
// are in view, and the controls keep to the screen and to a phone's safe area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_app.h"
#include "app/options.h"
#include "content/scenes/balloon_rig.h"
#include "content/scenes/scenes.h"
#include "game/run/game_state_manager.h"
#include "game/run/player.h"
#include "game/world/obstacle.h"
#include "platform/render/render_components.h"
#include "platform/render/view_fit.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

namespace {

struct Screen {
  int w, h;
};

// Phones upright (720x1280, a 9:20 phone), a tablet, a 21:9 monitor, and the usual 16:9.
const Screen kScreens[] = {{720, 1280}, {1080, 2400}, {1024, 768}, {2560, 1080}, {1280, 720}, {900, 2100}};

std::string nameOf(const Screen& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

/// How far a 16:9 screen sees ahead of the balloon, the least any screen must.
constexpr float kLookAhead = content::kPlayHalfWidth - (-4.5f);

struct View {
  const engine::Camera* camera;
  float w, h;
  bool sees(engine::Vec2 p, float margin = 0.f) const {
    const engine::Vec2 s = camera->worldToScreen(p, w, h);
    return s.x >= -margin && s.x <= w + margin && s.y >= -margin && s.y <= h + margin;
  }
};

class AnyScreen : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Runtime> rt;

  void boot(const Screen& s, std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--headless", "--width", std::to_string(s.w), "--height", std::to_string(s.h)});
    rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 3);
    const app::Options o = app::parseOptions(args);
    rt->display().width = o.width;
    rt->display().height = o.height;
    rt->display().safeArea = {static_cast<float>(o.safeArea[0]), static_cast<float>(o.safeArea[1]),
                              static_cast<float>(o.safeArea[2]), static_cast<float>(o.safeArea[3])};
    ASSERT_TRUE(app::bootToGameScene(*rt));
  }
  engine::World& world() { return rt->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(app::kHeadlessFrame);
  }
  View view() {
    engine::GameObject* cam = world().findWithTag("MainCamera");
    return {cam ? cam->getComponent<engine::Camera>() : nullptr, static_cast<float>(rt->display().width),
            static_cast<float>(rt->display().height)};
  }
  void press(const std::string& name) {
    engine::GameObject* o = world().find(name);
    ASSERT_NE(o, nullptr) << name;
    const engine::Vec2 c = o->getComponent<engine::UIRect>()->screenRect(rt->display().width, rt->display().height).center();
    rt->input().pressDown(5, c);
    frames(1);
    rt->input().release(5, c);
    frames(1);
  }

  /// Every control a player can see and press, and every label with text, lies inside the
  /// safe part of the screen (half a pixel of rounding allowed).
  void expectControlsInsideTheSafeArea(const std::string& where) {
    const float w = static_cast<float>(rt->display().width), h = static_cast<float>(rt->display().height);
    const engine::Rect safe = rt->display().safeRect(w, h);
    int seen = 0;
    for (engine::GameObject* o : engine::UISystem::drawOrder(world())) {
      const auto* label = o->getComponent<engine::Label>();
      const bool control = o->getComponent<engine::Selectable>() != nullptr;
      if (!control && !(label && !label->text.empty())) continue;
      const engine::Rect r = o->getComponent<engine::UIRect>()->screenRect(w, h);
      if (r.w <= 0.f || r.h <= 0.f) continue;  // a popup shrunk to nothing
      ++seen;
      EXPECT_GE(r.x, safe.x - 0.5f) << where << ": " << o->name() << " past the left";
      EXPECT_GE(r.y, safe.y - 0.5f) << where << ": " << o->name() << " past the top";
      EXPECT_LE(r.x + r.w, safe.x + safe.w + 0.5f) << where << ": " << o->name() << " past the right";
      EXPECT_LE(r.y + r.h, safe.y + safe.h + 0.5f) << where << ": " << o->name() << " past the bottom";
    }
    EXPECT_GT(seen, 2) << where << ": the screen shows its controls";
  }
};

TEST(ViewFitRule, KeepsTheRectangleWholeAndNoMore) {
  const engine::Vec2 keep{8.f, 5.f};
  const struct {
    float aspect, half;
  } cases[] = {{16.f / 10.f, 5.f}, {21.f / 9.f, 5.f}, {1.f, 8.f}, {0.5f, 16.f}, {0.f, 5.f}, {-1.f, 5.f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(engine::ViewFit::halfHeightFor(keep, c.aspect), c.half) << c.aspect;
  EXPECT_FLOAT_EQ(engine::ViewFit::halfHeightFor({0.f, 5.f}, 0.5f), 5.f) << "no width to keep";
  EXPECT_FLOAT_EQ(engine::ViewFit::halfHeightFor({content::kPlayHalfWidth, content::kViewHalfHeight}, 1280.f / 720.f),
                  content::kViewHalfHeight)
      << "a 16:9 screen sees what it always did";
}

TEST_F(AnyScreen, TheBalloonTheBandAndTheNextObstacleAreInView) {
  int firstScreensObstacles = -1;
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(nameOf(s));
    boot(s);
    engine::GameObject* balloon = world().findWithTag("Player");
    ASSERT_NE(balloon, nullptr);
    View v = view();
    ASSERT_NE(v.camera, nullptr);
    EXPECT_TRUE(v.sees(balloon->transform.position())) << "the home screen shows the balloon";

    world().createObject("Autopilot").addComponent<app::Autopilot>();
    int obstaclesSeen = 0;
    for (int frame = 0; frame < 40 * 60; ++frame) {
      frames(1);
      balloon = world().findWithTag("Player");
      v = view();
      if (!balloon || !v.camera) continue;  // between two runs
      const engine::Vec2 at = balloon->transform.position();
      const engine::Vec2 centre = v.camera->gameObject().transform.position();
      ASSERT_TRUE(v.sees(at)) << "frame " << frame << ": the balloon at " << at.x << ", " << at.y;
      // The ceiling and the floor the balloon is held between are on screen too.
      ASSERT_TRUE(v.sees({at.x, centre.y + content::kViewHalfHeight}, 1.f)) << "frame " << frame;
      ASSERT_TRUE(v.sees({at.x, centre.y - content::kViewHalfHeight}, 1.f)) << "frame " << frame;
      const float halfWidth = v.camera->halfWidth(v.w / v.h);
      ASSERT_GE(centre.x + halfWidth - at.x, kLookAhead - 1e-3f) << "as far ahead as 16:9 sees";

      // The obstacle coming next, once it is as near as a 16:9 screen first shows it, is on
      // screen wherever it reaches into the band.
      std::vector<app::Span> spans;
      app::collectSpans<game::Obstacle>(world(), spans, at.x, at.x + kLookAhead);
      const app::Span* next = nullptr;
      for (const app::Span& sp : spans)
        if (sp.x1 > at.x && (!next || sp.x0 < next->x0)) next = &sp;
      if (!next) continue;
      const float y0 = std::max(next->y0, centre.y - content::kViewHalfHeight);
      const float y1 = std::min(next->y1, centre.y + content::kViewHalfHeight);
      if (y0 > y1) continue;
      const float x = std::max(next->x0, at.x);
      ASSERT_TRUE(v.sees({x, y0}) && v.sees({x, y1}))
          << "frame " << frame << ": an obstacle at " << next->x0 << " spanning " << y0 << ".." << y1;
      ++obstaclesSeen;
    }
    EXPECT_GT(obstaclesSeen, 0) << "the run met obstacles";
    if (firstScreensObstacles < 0) firstScreensObstacles = obstaclesSeen;
    EXPECT_EQ(obstaclesSeen, firstScreensObstacles) << "the same seed flies the same run on every screen";
  }
}

TEST_F(AnyScreen, ControlsKeepToTheScreenAndToAPhonesSafeArea) {
  for (const Screen& s : kScreens) {
    // None, and a phone's: a notch and a bar on the long sides of the screen.
    const bool upright = s.h > s.w;
    for (const std::string& insets : {std::string("0,0,0,0"), std::string(upright ? "0,96,0,60" : "96,0,96,48")}) {
      SCOPED_TRACE(nameOf(s) + " safe area " + insets);
      boot(s, {"--safe-area", insets});
      frames(30);  // a new player's: the tutorial offer shows among the menu's buttons
      expectControlsInsideTheSafeArea("home");

      world().findObjectOfType<game::GameStateManager>()->StartGame();
      frames(60);
      expectControlsInsideTheSafeArea("run");

      world().findObjectOfType<game::Player>()->killPlayer();
      frames(60);
      expectControlsInsideTheSafeArea("revive offer");
      press("NoThanks");
      frames(90);
      ASSERT_TRUE(world().find("GameOverPanel") && world().find("GameOverPanel")->activeInHierarchy());
      expectControlsInsideTheSafeArea("game over");
    }
  }
}

}  // namespace
