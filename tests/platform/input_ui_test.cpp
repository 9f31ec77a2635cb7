/*
 * Tests the path from raw presses to the controls they work. Presses, moves and releases are
 * queued on Input between frames, and starting a frame turns them into touch phases that hold for
 * that frame. The UI tests run whole Runtime frames over a small canvas, where the same touches
 * click a button, drag a slider or reach the game. Others check how rectangles follow screen size,
 * safe area and parent scale, and the last ones cover the text scripts that replay input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/touch_script.h"
#include "platform/ui/ui.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Runs one step before each frame and notes the phase of the first touch once the frame has begun.
// An empty step is a quiet frame, and Canceled stands for "no touch" in the result.
std::vector<TouchPhase> phasesOverFrames(Input& in, const std::vector<std::function<void()>>& perFrame) {
  std::vector<TouchPhase> out;
  for (auto& f : perFrame) {
    // A nullptr in the list becomes an empty std::function, and calling one of those throws.
    if (f) f();
    in.beginFrame();
    out.push_back(in.touchCount() ? in.getTouch(0).phase : TouchPhase::Canceled);
  }
  return out;
}

}  // namespace

TEST(Input, PhasesOfOneTouch) {
  Input in;
  auto phases = phasesOverFrames(in, {[&] { in.pressDown(0, {10, 10}); }, nullptr, [&] { in.moveTo(0, {20, 10}); },
                                      nullptr, [&] { in.release(0, {20, 10}); }});
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                             TouchPhase::Stationary, TouchPhase::Ended}));
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0) << "an ended touch is gone the frame after";
}

// Both calls arrive before the frame, yet the release is held back for one frame, so code that
// looks once a frame still sees the touch begin.
TEST(Input, TapWithinOneFrameIsSeenAsBeganThenEnded) {
  Input in;
  in.pressDown(0, {5, 5});
  in.release(0, {5, 5});
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
}

TEST(Input, TwoFingersAreIndependentAndBackLastsOneFrame) {
  Input in;
  in.pressDown(0, {1, 1});
  in.pressDown(1, {2, 2});
  in.pressBack();
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_TRUE(in.backPressed());
  in.release(1, {2, 2});
  in.beginFrame();
  EXPECT_FALSE(in.backPressed());
  // The lifted finger is still listed in the frame where it ends, so the count stays at two.
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Ended);
}

// --- UI routing

class UiFixture : public ::testing::Test {
 protected:
  engine::Runtime rt{nullptr, nullptr, 1};
  // Refers into `rt`, so it has to be declared after it.
  engine::World& w = rt.world();
  int clicks = 0;
  // Set in SetUp(); this pointer and the slider's refer to components that live in the world's
  // objects.
  engine::Button* button = nullptr;
  engine::Slider* slider = nullptr;

  void SetUp() override {
    // At this size one canvas unit is one pixel, so the touch positions in the tests can be read
    // straight against the rectangles below.
    rt.display().width = 1920;
    rt.display().height = 1080;
    w.build([&] {
      auto& canvas = w.createObject("Canvas");
      canvas.addComponent<engine::Canvas>();
      auto& b = w.createObject("Button", &canvas);
      // The place is that of the centre: (100, 100) with a size of 200 by 100 gives the range
      // noted here.
      b.addComponent<engine::UIRect>().place({0.f, 0.f}, {100.f, 100.f}, {200.f, 100.f});  // 0..200 x 50..150
      b.addComponent<engine::Image>();
      button = &b.addComponent<engine::Button>();
      button->addListener([this] { ++clicks; });
      auto& s = w.createObject("Slider", &canvas);
      s.addComponent<engine::UIRect>().place({0.f, 0.f}, {1000.f, 500.f}, {1000.f, 50.f});  // x 500..1500
      s.addComponent<engine::Image>();
      slider = &s.addComponent<engine::Slider>();
    });
  }
  // Queues the input first and then runs the frame, so its effect is visible when this returns.
  void frameWith(std::function<void()> f = nullptr) {
    if (f) f();
    rt.frame(1.f / 60.f);
  }
};

TEST_F(UiFixture, ButtonClicksOnReleaseOverItself) {
  frameWith([&] { rt.input().pressDown(0, {100, 100}); });
  EXPECT_TRUE(rt.input().isPointerOverUI(0));
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(clicks, 0) << "nothing happens on the way down";
  // The finger slipped 10 pixels but is still within 0..200, so it counts as a click.
  frameWith([&] { rt.input().release(0, {110, 100}); });
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ReleaseElsewhereOrDisabledButtonDoesNotClick) {
  frameWith([&] { rt.input().pressDown(0, {100, 100}); });
  // (900, 900) is off the button and also below the slider, which ends at y = 525.
  frameWith([&] { rt.input().moveTo(0, {900, 900}); });
  frameWith([&] { rt.input().release(0, {900, 900}); });
  EXPECT_EQ(clicks, 0);
  button->interactable = false;
  frameWith([&] { rt.input().pressDown(0, {100, 100}); });
  frameWith([&] { rt.input().release(0, {100, 100}); });
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(rt.input().isPointerOverUI(0)) << "a disabled control still covers the game";
}

TEST_F(UiFixture, OverTheUiFollowsTheFinger) {
  // (1800, 1000) is clear of both controls, so this touch starts out belonging to the game.
  frameWith([&] { rt.input().pressDown(0, {1800, 1000}); });
  EXPECT_FALSE(rt.input().isPointerOverUI(0));
  frameWith([&] { rt.input().moveTo(0, {100, 100}); });
  EXPECT_TRUE(rt.input().isPointerOverUI(0)) << "a touch lifted over a control is over the UI";
  frameWith([&] { rt.input().release(0, {100, 100}); });
  EXPECT_TRUE(rt.input().isPointerOverUI(0));
  EXPECT_EQ(clicks, 0) << "a touch that began off the button does not click it";
}

TEST_F(UiFixture, TouchOffTheUiReachesTheGame) {
  frameWith([&] { rt.input().pressDown(0, {1800, 1000}); });
  EXPECT_FALSE(rt.input().isPointerOverUI(0));
}

TEST_F(UiFixture, SliderFollowsTheFingerAndNotifies) {
  std::vector<float> seen;
  slider->addListener([&](float v) { seen.push_back(v); });
  frameWith([&] { rt.input().pressDown(0, {750, 500}); });
  // The slider runs from x = 500 to 1500, so a press at 750 gives (750 - 500) / 1000 = 0.25.
  EXPECT_NEAR(slider->value(), 0.25f, 1e-3f);
  // Past the right end, where the unclamped value would be 1.5.
  frameWith([&] { rt.input().moveTo(0, {2000, 500}); });
  EXPECT_FLOAT_EQ(slider->value(), 1.f) << "held to its range";
  // One call for the press and one for the move. It is fatal because the count is the baseline for
  // the silent change that follows.
  ASSERT_EQ(seen.size(), 2u);
  slider->setValueWithoutNotify(0.5f);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiFixture, CanvasScalesToScreen) {
  rt.display().width = 960;
  rt.display().height = 540;
  // Half the screen size halves everything: the top edge goes from 50 to 25 and the width from 200
  // to 100.
  auto r = button->gameObject().getComponent<engine::UIRect>()->screenRect(960, 540);
  EXPECT_FLOAT_EQ(r.x, 0.f);
  EXPECT_FLOAT_EQ(r.y, 25.f);
  EXPECT_FLOAT_EQ(r.w, 100.f);
}

TEST_F(UiFixture, SafeAreaHoldsTheControlsAndBackdropsStillFillTheScreen) {
  engine::UIRect* backdrop = nullptr;
  engine::UIRect* card = nullptr;
  engine::UIRect* corner = nullptr;
  // Builds a chain under the canvas: Dim fills the screen, Card is placed in Dim, and Corner is
  // placed in Card. That shows where the safe area stops applying and where it starts again.
  w.build([&] {
    auto& dim = w.createObject("Dim", w.find("Canvas"));
    backdrop = &dim.addComponent<engine::UIRect>().stretchToScreen();
    auto& c = w.createObject("Card", &dim);
    card = &c.addComponent<engine::UIRect>().place({0.5f, 0.f}, {0.f, 50.f}, {200.f, 100.f});
    auto& k = w.createObject("Corner", &c);
    corner = &k.addComponent<engine::UIRect>().place({0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f});
  });
  auto* buttonRect = button->gameObject().getComponent<engine::UIRect>();
  // A notch on the left of a phone held sideways and a bar at the bottom: the safe part is
  // 1920 - 120 - 60 = 1740 by 1080 - 40 = 1040, so the canvas scales by 1740 / 1920.
  rt.display().safeArea = {120.f, 0.f, 60.f, 40.f};
  // About 0.906. The height would allow 1040 / 1080, about 0.963, so the width is the tighter
  // limit. The top inset is 0, so the button's top is just 50 times this.
  const float s = 1740.f / 1920.f;
  auto r = buttonRect->screenRect(1920, 1080);
  EXPECT_FLOAT_EQ(r.x, 120.f) << "the top-left control moves off the notch";
  EXPECT_FLOAT_EQ(r.y, 50.f * s);
  EXPECT_FLOAT_EQ(r.w, 200.f * s);
  auto b = backdrop->screenRect(1920, 1080);
  EXPECT_NEAR(b.x, 0.f, 1e-3f);
  EXPECT_NEAR(b.y, 0.f, 1e-3f);
  EXPECT_NEAR(b.w, 1920.f, 1e-2f) << "the dim reaches under the notch";
  EXPECT_NEAR(b.h, 1080.f, 1e-2f);
  auto c = card->screenRect(1920, 1080);
  EXPECT_NEAR(c.center().x, 120.f + 1740.f / 2.f, 1e-2f) << "the card is centred on the safe part, not the screen";
  EXPECT_NEAR(c.center().y, 50.f * s, 1e-2f);
  auto k = corner->screenRect(1920, 1080);
  // Corner is centred on its parent's top-left point, so its centre must lie on the card's left
  // edge, wherever the safe area has moved the card.
  EXPECT_NEAR(k.center().x, c.x, 1e-2f) << "a backdrop's grandchildren follow its children";

  // Hostile insets: negative or not a number count as none, and together they keep half.
  rt.display().safeArea = {-50.f, std::nanf(""), 5000.f, 5000.f};
  // The left and top insets count as 0. The right and bottom ones, 5000 each, are cut to half the
  // screen, 960 and 540, which leaves 960 by 540 at the origin.
  const engine::Rect safe = rt.display().safeRect(1920, 1080);
  EXPECT_FLOAT_EQ(safe.x, 0.f);
  EXPECT_FLOAT_EQ(safe.y, 0.f);
  EXPECT_FLOAT_EQ(safe.w, 960.f);
  EXPECT_FLOAT_EQ(safe.h, 540.f);
  rt.display().safeArea = {3000.f, 0.f, 1000.f, 0.f};
  // Left and right ask for 4000 together but may take only 960, so both are multiplied by 0.24:
  // 3000 becomes 720 and 1000 becomes 240.
  EXPECT_FLOAT_EQ(rt.display().safeRect(1920, 1080).x, 720.f) << "shrunk in proportion";
  EXPECT_FLOAT_EQ(rt.display().safeRect(1920, 1080).w, 960.f);

  rt.display().safeArea = {};
  EXPECT_FLOAT_EQ(buttonRect->screenRect(1920, 1080).x, 0.f) << "no insets, the whole screen as before";
}

TEST_F(UiFixture, ScaledParentScalesItsChildrenAboutItsPivot) {
  engine::GameObject* box = nullptr;
  engine::GameObject* child = nullptr;
  w.build([&] {
    box = &w.createObject("Box", w.find("Canvas"));
    box->addComponent<engine::UIRect>().place({0.5f, 0.5f}, {}, {800.f, 400.f});  // 560..1360 x 340..740
    child = &w.createObject("Child", box);
    child->addComponent<engine::UIRect>().place({0.5f, 1.f}, {0.f, -100.f}, {200.f, 100.f});
  });
  // Set after the layout is built, so the rectangles have to be worked out from the current scale
  // when they are asked for.
  box->transform.localScale = {0.5f, 0.5f};
  auto r = child->getComponent<engine::UIRect>()->canvasRect(1920, 1080);
  // Half size about the box's centre (960, 540): the box spans 760..1160 x 440..640.
  EXPECT_FLOAT_EQ(r.w, 100.f);
  EXPECT_FLOAT_EQ(r.h, 50.f);
  EXPECT_FLOAT_EQ(r.center().x, 960.f);
  // Unscaled, the child's centre is at 740 - 100 = 640, which is 100 below the box's centre. Half
  // of that is 50, so it lands at 540 + 50 = 590.
  EXPECT_FLOAT_EQ(r.center().y, 640.f - 50.f);
  EXPECT_FLOAT_EQ(child->getComponent<engine::UIRect>()->accumulatedScale().y, 0.5f);
  box->transform.localScale = {0.f, 0.f};
  r = child->getComponent<engine::UIRect>()->canvasRect(1920, 1080);
  EXPECT_FLOAT_EQ(r.w, 0.f) << "a popup at scale 0 shows none of its contents";
}

TEST_F(UiFixture, ScriptedPressTapsTheNamedControl) {
  engine::ScriptPlayer player(engine::parseTouchScript("0 press Button\n"));
  // One press line stands for both a press and a release, so several frames are run to let the
  // whole tap reach the button.
  for (int i = 0; i < 3; ++i) {
    player.feed(rt, i / 60.0);
    rt.frame(1.f / 60.f);
  }
  EXPECT_EQ(clicks, 1);
}

// --- touch scripts

TEST(TouchScript, ParsesEveryAction) {
  auto events = engine::parseTouchScript(
      "# a comment\n"
      "0.5 down 10 20\n"
      "\n"
      "0.75 move 11 21 2   # finger 2\n"
      "1 up 11 21\n"
      "2 press Start Button\n"
      "3 back\n"
      "4 device gamepad\n");
  // Comments and blank lines give no events, so eight lines of script make six.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].kind, engine::ScriptEvent::Kind::Down);
  EXPECT_EQ(events[0].position, (Vec2{10, 20}));
  EXPECT_EQ(events[1].finger, 2);
  // The name runs to the end of the line, spaces included.
  EXPECT_EQ(events[3].target, "Start Button");
  EXPECT_EQ(events[4].kind, engine::ScriptEvent::Kind::Back);
  EXPECT_EQ(events[4].line, 7);
  EXPECT_EQ(events[5].kind, engine::ScriptEvent::Kind::Device);
  EXPECT_EQ(events[5].device, engine::InputDevice::Gamepad);
}

TEST_F(UiFixture, TheDeviceInUseIsTouchUntilAScriptSaysOtherwise) {
  EXPECT_EQ(rt.input().lastDevice(), engine::InputDevice::Touch);
  engine::ScriptPlayer player(engine::parseTouchScript("0.02 device keyboard\n"));
  // The event is due at 0.02, so feeding time 0 must leave the device alone; feeding 0.05 passes
  // that time and applies it.
  player.feed(rt, 0.0);
  EXPECT_EQ(rt.input().lastDevice(), engine::InputDevice::Touch);
  player.feed(rt, 0.05);
  EXPECT_EQ(rt.input().lastDevice(), engine::InputDevice::Keyboard);
}

TEST(TouchScript, RejectsBadLinesNamingThem) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"x down 1 2\n", 1},         {"1 jump 1 2\n", 1},       {"1 down 1\n", 1},
      {"1 down a b\n", 1},         {"1 press\n", 1},          {"0 back\n2 down 1 2\n1 up 1 2\n", 3},
      {"1 down 1 2 -1\n", 1},      {"-1 back\n", 1},          {"ok\n", 1},
      {"1 back now\n", 1},         {"0 down 1 2\n0 down nan 2\n", 2},
      {"1 device\n", 1},           {"1 device joystick\n", 1}, {"1 device mouse touch\n", 1},
  };
  for (const Case& c : cases) {
    try {
      engine::parseTouchScript(c.text);
      // Reached only if the parser did not throw. It is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::ScriptError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      // The number must be in the message as well as in the field, so that whoever reads the error
      // text can find the line.
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos) << e.what();
    }
  }
}
