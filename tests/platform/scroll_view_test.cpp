// The scroll view: drags, the glide after a flick, the ends, taps that stay taps, the wheel,
// what its viewport hides from touches and how the key focus brings an item into view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

/// A 400 × 300 viewport at (100, 100) on a 1920 × 1080 screen holding a column of ten
/// 100-pixel rows, so the content scrolls 700 pixels; each row is a button.
class ScrollFixture : public ::testing::Test {
 protected:
  Runtime rt{nullptr, nullptr, 1};
  World& w = rt.world();
  // Set in SetUp and owned by the world, like every object the tests look up.
  ScrollView* view = nullptr;
  // Names of the clicked rows in order. Tests that click repeatedly clear it themselves.
  std::vector<std::string> clicks;

  void SetUp() override {
    rt.display().width = 1920;
    rt.display().height = 1080;
    w.build([&] {
      GameObject& canvas = w.createObject("Canvas");
      canvas.addComponent<Canvas>();
      GameObject& port = w.createObject("View", &canvas);
      // The place() call gives the centre and the size: x 300 ± 200 and y 250 ± 150 make the box
      // 100..500 by 100..400.
      port.addComponent<UIRect>().place({0.f, 0.f}, {300.f, 250.f}, {400.f, 300.f});
      view = &port.addComponent<ScrollView>();
      GameObject& content = w.createObject("Content", &port);
      auto& c = content.addComponent<UIRect>();
      // Anchors and pivot at the top left make the content start at the viewport's top when the
      // offset is 0. Its 1000 pixels less the 300 visible ones leave the 700 to scroll.
      c.anchorMin = c.anchorMax = c.pivot = {0.f, 0.f};
      c.sizeDelta = {400.f, 1000.f};
      view->content = &c;
      for (int i = 0; i < 10; ++i) {
        std::string name = "Row" + std::to_string(i);
        GameObject& row = w.createObject(name, &content);
        auto& r = row.addComponent<UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = {0.f, 0.f};
        r.anchoredPosition = {0.f, 100.f * static_cast<float>(i)};
        // Four pixels less than the row pitch, so there is a small gap between rows that belongs
        // to no button.
        r.sizeDelta = {400.f, 96.f};
        row.addComponent<Image>();
        // The name is captured by value because the loop's variable is gone long before a click
        // arrives.
        row.addComponent<Button>().addListener([this, name] { clicks.push_back(name); });
      }
    });
    frame();
  }
  // Input is queued first and the frame run after it, so the frame sees that input.
  void frame(std::function<void(Input&)> f = nullptr) {
    if (f) f(rt.input());
    rt.frame(1.f / 60.f);
  }
  /// A finger goes down at `from`, moves by `step` each frame for `moves` frames, then lifts.
  void drag(Vec2 from, Vec2 step, int moves, int holdFrames = 0) {
    // The press has a frame to itself, so a drag takes 1 + moves + holdFrames + 1 frames.
    frame([&](Input& in) { in.pressDown(0, from); });
    Vec2 at = from;
    for (int i = 0; i < moves; ++i) {
      at = at + step;
      frame([&](Input& in) { in.moveTo(0, at); });
    }
    for (int i = 0; i < holdFrames; ++i) frame();
    // Lifts where the last move ended, so the release adds no movement. Any speed left comes from
    // the moves, and holdFrames gives it time to die away.
    frame([&](Input& in) { in.release(0, at); });
  }
  // Top edge in screen pixels, which works out as 100 + 100 × i - offset: Row3 at offset 50 is at
  // 350.
  float rowTop(int i) {
    return w.find("Row" + std::to_string(i))->getComponent<UIRect>()->screenRect(1920.f, 1080.f).y;
  }
};

TEST_F(ScrollFixture, TheContentFollowsTheFingerAndStaysBetweenItsEnds) {
  EXPECT_EQ(view->maxOffset(), (Vec2{0.f, 700.f})) << "a vertical list scrolls only down its length";
  struct Case {
    const char* what;
    float startOffset;
    float dy;  // the drag's whole length, in five moves
    float expected;
  } cases[] = {
      {"up by 200", 0.f, -200.f, 200.f},
      {"back down by 100", 300.f, 100.f, 200.f},
      {"down from the top", 0.f, 250.f, 0.f},
      {"past the bottom", 600.f, -400.f, 700.f},
  };
  // The offset moves against the finger, expected = start - dy held to 0..700: 300 - 100 = 200,
  // while 600 + 400 is held at 700. The upward drags also leave the viewport, so the list must
  // keep following a finger that began inside it.
  for (const Case& c : cases) {
    view->setOffset({0.f, c.startOffset});
    drag({300.f, 250.f}, {0.f, c.dy / 5.f}, 5, 20);  // held still, so it does not glide
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(view->offset().y, c.expected, 0.5f) << c.what;
    EXPECT_FLOAT_EQ(view->offset().x, 0.f) << c.what << ": a vertical list never moves sideways";
    EXPECT_NEAR(rowTop(0), 100.f - c.expected, 0.5f) << c.what << ": the rows move with it";
    EXPECT_TRUE(clicks.empty()) << c.what << ": a drag clicks nothing";
  }
}

TEST_F(ScrollFixture, AFlickGlidesOnSlowingDownAndStopsAtTheEnd) {
  // The lifting frame may add up to 1200 / 60 = 20 px of glide to the finger's 100, hence the 110
  // ± 10 below.
  drag({300.f, 350.f}, {0.f, -20.f}, 5);  // 100 px at 1200 px/s, let go while moving
  float atRelease = view->offset().y;
  EXPECT_NEAR(atRelease, 110.f, 10.f) << "the finger's 100 px and the first frame of the glide";
  EXPECT_GT(view->velocity().y, 300.f);
  std::vector<float> steps;
  float last = atRelease;
  // Four seconds of frames, long enough for the speed to reach exactly zero and not merely become
  // small.
  for (int i = 0; i < 240; ++i) {
    frame();
    steps.push_back(view->offset().y - last);
    last = view->offset().y;
  }
  EXPECT_GT(last, atRelease + 50.f) << "the content glides on after the finger lifts";
  EXPECT_GT(steps[0], steps[30]) << "and slows down";
  EXPECT_FLOAT_EQ(view->velocity().y, 0.f) << "until it stops";
  EXPECT_LE(last, 700.f);

  view->setOffset({0.f, 600.f});
  // Asks for 120 px where only 100 are left, so the end is reached with speed still in hand. That
  // speed has to be dropped as well, or the view would keep pushing against its end.
  drag({300.f, 350.f}, {0.f, -40.f}, 3);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_FLOAT_EQ(view->offset().y, 700.f) << "a glide ends at the end of the content";
  EXPECT_FLOAT_EQ(view->velocity().y, 0.f);
}

TEST_F(ScrollFixture, APressThatBarelyMovesIsATapAndOneThatMovesFurtherScrolls) {
  struct Case {
    Vec2 move;
    bool clicks;
  } cases[] = {{{0.f, 0.f}, true}, {{4.f, -6.f}, true}, {{0.f, -13.f}, true}, {{0.f, -30.f}, false}, {{30.f, 0.f}, false}};
  // Even after the longest move the finger is still on Row0 (150 - 30 = 120), so a missing click
  // is due to the distance and not to leaving the row. Sideways movement counts too, although this
  // list cannot scroll that way.
  for (const Case& c : cases) {
    view->setOffset({});
    clicks.clear();
    drag({300.f, 150.f}, c.move, 1, 10);  // on Row0
    EXPECT_EQ(!clicks.empty(), c.clicks) << c.move.x << "," << c.move.y;
    if (c.clicks) {
      EXPECT_EQ(clicks, std::vector<std::string>{"Row0"});
    }
    EXPECT_FALSE(w.find("Row0")->getComponent<Button>()->pressed()) << "no row stays held";
  }
  // Holds for the last case, the sideways one, since the offset is set back before each.
  EXPECT_FLOAT_EQ(view->offset().y, 0.f) << "a sideways drag does not move a vertical list";
}

TEST_F(ScrollFixture, WhatTheViewportHidesCannotBeTouched) {
  view->setOffset({0.f, 50.f});  // Row3 reaches from 350 to 446, the viewport ends at 400
  frame();
  // Both points lie within Row3's own rectangle, but only 380 is inside the viewport as well.
  for (float y : {420.f, 380.f}) {
    clicks.clear();
    frame([&](Input& in) { in.pressDown(0, {300.f, y}); });
    // Read between press and release, while the pointer is still down.
    bool over = rt.input().isPointerOverUI(0);
    frame([&](Input& in) { in.release(0, {300.f, y}); });
    if (y > 400.f) {
      EXPECT_TRUE(clicks.empty()) << "the row's hidden part is not there";
      EXPECT_FALSE(over) << "and the touch reaches the game";
    } else {
      EXPECT_EQ(clicks, std::vector<std::string>{"Row3"});
    }
  }
}

TEST_F(ScrollFixture, TheWheelStepsTheListUnderThePointer) {
  // The wheel goes by the pointer position given with the turn, with no finger down.
  frame([](Input& in) { in.turnWheel({300.f, 250.f}, {0.f, -1.f}); });
  EXPECT_FLOAT_EQ(view->offset().y, view->wheelStep) << "towards the player scrolls down";
  frame([](Input& in) { in.turnWheel({1500.f, 800.f}, {0.f, -1.f}); });
  EXPECT_FLOAT_EQ(view->offset().y, view->wheelStep) << "away from the list the wheel does nothing";
  frame([](Input& in) { in.turnWheel({300.f, 250.f}, {0.f, 3.f}); });
  EXPECT_FLOAT_EQ(view->offset().y, 0.f) << "held at the top";
  // An extreme turn has to land exactly on the limit, so the result is clamped however large the
  // step is.
  frame([](Input& in) { in.turnWheel({300.f, 250.f}, {0.f, -1e30f}); });
  EXPECT_FLOAT_EQ(view->offset().y, 700.f) << "and at the bottom";
}

TEST_F(ScrollFixture, TheKeyFocusScrollsTheRowItLandsOnIntoView) {
  // The first press puts the focus on Row0 and the other five move it to Row5. That row starts at
  // 600, and needs an offset between 296 and 500 to fit fully between 100 and 400.
  for (int i = 0; i < 6; ++i) frame([](Input& in) { in.navigate(NavMove::Down); });
  ASSERT_NE(rt.ui().focused(), nullptr);
  EXPECT_EQ(rt.ui().focused()->gameObject().name(), "Row5") << "rows out of view are reached too";
  EXPECT_GE(rowTop(5), 100.f);
  EXPECT_LE(rowTop(5) + 96.f, 400.5f) << "and scrolled into view";
  frame([](Input& in) { in.submit(); });
  EXPECT_EQ(clicks, std::vector<std::string>{"Row5"});
}

}  // namespace
}  // namespace engine
