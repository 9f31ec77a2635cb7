// The keyboard and pad focus of the UI router: moving it among the controls a tap could
// reach, pressing the focused one, and pressing a button by name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

/// A 3 × 2 grid of buttons on a 1920 × 1080 screen:   A B C
///                                                    D E F
class FocusFixture : public ::testing::Test {
 protected:
  Runtime rt{nullptr, nullptr, 1};
  World& w = rt.world();
  // Set by SetUp before the first call of button(), which hangs a new object under it when no
  // parent is given.
  GameObject* canvas = nullptr;
  // Raw pointers keyed by object name; building a second button under the same name would replace
  // the first one here.
  std::map<std::string, Button*> buttons;
  std::vector<std::string> clicks;

  void SetUp() override {
    rt.display().width = 1920;
    rt.display().height = 1080;
    w.build([&] {
      canvas = &w.createObject("Canvas");
      canvas->addComponent<Canvas>();
      const char* names[] = {"A", "B", "C", "D", "E", "F"};
      // The column is i % 3 and the row i / 3: i = 4, button E, has column 1 and row 1, so it is
      // placed at (900, 700).
      for (int i = 0; i < 6; ++i) button(names[i], {400.f + 500.f * static_cast<float>(i % 3), 300.f + 400.f * static_cast<float>(i / 3)});
    });
  }
  Button& button(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = w.createObject(name, parent ? parent : canvas);
    o.addComponent<UIRect>().place({0.f, 0.f}, at, {300.f, 150.f});
    o.addComponent<Image>();
    Button& b = o.addComponent<Button>();
    // The name is captured by value because the listener runs long after this call has returned.
    // Each press appends an entry, so a button pressed twice would show up twice.
    b.addListener([this, name] { clicks.push_back(name); });
    buttons[name] = &b;
    return b;
  }
  // The input is given before the step, so the same frame handles it. With no function passed, the
  // frame runs with no new input.
  void frame(std::function<void(Input&)> f = nullptr) {
    if (f) f(rt.input());
    rt.frame(1.f / 60.f);
  }
  // An empty string stands for no focus.
  std::string focus() {
    Selectable* s = rt.ui().focused();
    return s ? s->gameObject().name() : "";
  }
  std::string move(NavMove m) {
    frame([m](Input& in) { in.navigate(m); });
    return focus();
  }
};

TEST_F(FocusFixture, NoFocusUntilAKeyThenTabCyclesAndArrowsGoTheirWay) {
  frame();
  EXPECT_EQ(focus(), "");
  frame([](Input& in) { in.submit(); });
  EXPECT_TRUE(clicks.empty()) << "Enter with no focus presses nothing";

  // Each step starts where the one before it left the focus, so the order of the rows matters.
  // Previous wraps from A to F, but the arrows stop at the edge: the second Up stays on B with
  // nothing above it, and Right from F stays on F.
  struct Step {
    NavMove move;
    const char* to;
  } steps[] = {
      {NavMove::Next, "A"},  {NavMove::Next, "B"},     {NavMove::Previous, "A"}, {NavMove::Previous, "F"},  // wraps
      {NavMove::Left, "E"},  {NavMove::Up, "B"},       {NavMove::Up, "B"},       {NavMove::Right, "C"},
      {NavMove::Down, "F"},  {NavMove::Right, "F"},    {NavMove::Left, "E"},     {NavMove::Left, "D"},
  };
  for (const Step& s : steps) EXPECT_EQ(move(s.move), s.to);
  EXPECT_TRUE(buttons["D"]->focused());
  EXPECT_FALSE(buttons["E"]->focused()) << "one control holds the focus";
  frame([](Input& in) { in.submit(); });
  EXPECT_EQ(clicks, std::vector<std::string>{"D"});
}

// Tab goes as a page is read, whatever order the controls were made in: rows top to bottom
// (a taller or slightly lower control still in its row), each left to right.
TEST(ReadingOrder, RowsTopToBottomEachLeftToRight) {
  // The second case is the one that a plain sort by top edge would fail: the tops are Tall 60,
  // Icon 100 and Low 130, yet the three overlap in height and so read by x, 100, 700, 1100. Wide
  // starts at 400, below Tall's bottom edge at 340, and so makes a row of its own.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Rect>> built;  // in build order
    std::vector<std::string> read;
  } cases[] = {
      {"a grid built column by column",
       {{"C", {1000, 100, 300, 150}}, {"F", {1000, 500, 300, 150}}, {"A", {100, 100, 300, 150}},
        {"D", {100, 500, 300, 150}}, {"B", {550, 100, 300, 150}}, {"E", {550, 500, 300, 150}}},
       {"A", "B", "C", "D", "E", "F"}},
      {"a row of uneven heights, then a wide button under it",
       {{"Wide", {100, 400, 1200, 120}}, {"Tall", {700, 60, 200, 280}}, {"Low", {1100, 130, 200, 100}},
        {"Icon", {100, 100, 120, 120}}},
       {"Icon", "Tall", "Low", "Wide"}},
      {"a column built bottom up", {{"3", {0, 600, 100, 100}}, {"2", {0, 300, 100, 100}}, {"1", {0, 0, 100, 100}}},
       {"1", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime rt{nullptr, nullptr, 1};
    std::vector<Selectable*> controls;
    // Gives each control its name and rectangle. The objects have no UIRect, so the order depends
    // on these rectangles alone and no layout has to run first.
    std::map<const Selectable*, std::pair<std::string, Rect>> of;
    rt.world().build([&] {
      for (const auto& [name, rect] : c.built) {
        Button& b = rt.world().createObject(name).addComponent<Button>();
        controls.push_back(&b);
        of[&b] = {name, rect};
      }
    });
    // Reorders the vector in place, asking the callback for each control's rectangle.
    readingOrder(controls, [&](const Selectable* s) { return of[s].second; });
    std::vector<std::string> read;
    for (const Selectable* s : controls) read.push_back(of[s].first);
    EXPECT_EQ(read, c.read);
  }
}

// A layer's own button answers Enter before any focus shows, and the focus starts there.
TEST_F(FocusFixture, EnterPressesTheFrontMostDefaultButton) {
  frame();
  buttons["E"]->enterDefault = true;
  frame([](Input& in) { in.submit(); });
  EXPECT_EQ(clicks, std::vector<std::string>{"E"});
  EXPECT_EQ(focus(), "") << "no focus shown by Enter alone";
  // With no focus yet, Next would otherwise start at A, the first in reading order; the default
  // button takes that place.
  EXPECT_EQ(move(NavMove::Next), "E");
  buttons["E"]->gameObject().setActive(false);
  frame();
  // Drops the E recorded by the first Enter, so the check below sees only what the second one
  // does.
  clicks.clear();
  frame([](Input& in) { in.submit(); });
  EXPECT_TRUE(clicks.empty()) << "gone, it is not pressed";
}

TEST_F(FocusFixture, OnlyControlsATapCouldReachTakeTheFocus) {
  buttons["B"]->interactable = false;
  buttons["C"]->gameObject().setActive(false);
  // A panel over D and E takes their taps, so the keys cannot reach them either.
  w.build([&] {
    // Made after the buttons on the same canvas, so it lies in front of them. It is centred on
    // (650, 700) and 900 wide, spanning x 200 to 1100: that covers D (250 to 550) and E (750 to
    // 1050) but leaves F, from 1250, free.
    GameObject& cover = w.createObject("Cover", canvas);
    cover.addComponent<UIRect>().place({0.f, 0.f}, {650.f, 700.f}, {900.f, 300.f});
    cover.addComponent<Image>();
  });
  std::vector<std::string> seen;
  // Only A and F are left, so the third Next has to wrap back to A.
  for (int i = 0; i < 3; ++i) seen.push_back(move(NavMove::Next));
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "F", "A"}));
}

TEST_F(FocusFixture, FocusGoesWhenItsControlDoesOrATouchBegins) {
  move(NavMove::Next);
  ASSERT_EQ(focus(), "A");
  buttons["A"]->gameObject().setActive(false);
  frame();
  EXPECT_EQ(focus(), "");
  EXPECT_FALSE(buttons["A"]->focused());
  frame([](Input& in) { in.submit(); });
  EXPECT_TRUE(clicks.empty());

  // The focus was dropped, not handed on, so Next starts afresh at the first control left in
  // reading order.
  EXPECT_EQ(move(NavMove::Next), "B");
  GameObject* popup = nullptr;
  w.build([&] {
    popup = &w.createObject("Popup", canvas);
    popup->addComponent<UIRect>().stretch();
    popup->addComponent<Image>();
  });
  frame();
  EXPECT_EQ(focus(), "") << "a popup over the focused control takes the focus away";
  w.destroy(popup);
  frame();

  // B again shows that the focus did not return by itself when the popup went: from a focused B,
  // Next would have gone on to C.
  EXPECT_EQ(move(NavMove::Next), "B");
  // The point is clear of every button, F ending at (1550, 775), so it is the touch itself that
  // ends the focus and not a press on some control.
  frame([](Input& in) { in.pressDown(0, {1800.f, 1000.f}); });
  EXPECT_EQ(focus(), "") << "pointing again hides the key focus";
  frame([](Input& in) { in.release(0, {1800.f, 1000.f}); });
}

TEST_F(FocusFixture, SlidersStepSidewaysAndDropdownsOpenOntoTheirChoice) {
  Slider* slider = nullptr;
  Dropdown* dropdown = nullptr;
  int picked = -1;
  w.build([&] {
    // Takes the grid out of reach, leaving the slider and the dropdown as the only places for the
    // focus to go.
    for (auto& [name, b] : buttons) b->gameObject().setActive(false);
    GameObject& s = w.createObject("Volume", canvas);
    s.addComponent<UIRect>().place({0.f, 0.f}, {900.f, 300.f}, {800.f, 60.f});
    s.addComponent<Image>();
    slider = &s.addComponent<Slider>();
    GameObject& d = w.createObject("Quality", canvas);
    d.addComponent<UIRect>().place({0.f, 0.f}, {900.f, 500.f}, {500.f, 90.f});
    d.addComponent<Image>();
    dropdown = &d.addComponent<Dropdown>();
    dropdown->options = {"Low", "Medium", "High"};
  });
  slider->setValueWithoutNotify(0.5f);
  dropdown->setValueWithoutNotify(1);
  dropdown->addListener([&](int v) { picked = v; });

  EXPECT_EQ(move(NavMove::Next), "Volume");
  move(NavMove::Right);
  EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
  // From 0.6 in steps of 0.1, six moves reach 0 and the other three must change nothing. The focus
  // stays on the slider throughout, which the Down below relies on.
  for (int i = 0; i < 9; ++i) move(NavMove::Left);
  EXPECT_FLOAT_EQ(slider->value(), 0.f) << "held to its range";

  EXPECT_EQ(move(NavMove::Down), "Quality");
  frame([](Input& in) { in.submit(); });
  ASSERT_TRUE(dropdown->isOpen());
  // Options are named by index from 0, so value 1, Medium, is Option 1.
  EXPECT_EQ(focus(), "Option 1") << "the list opens at the option now chosen";
  EXPECT_EQ(move(NavMove::Down), "Option 2");
  frame([](Input& in) { in.submit(); });
  EXPECT_FALSE(dropdown->isOpen());
  // picked started at -1, which is no option's index, so 2 proves that the listener ran with the
  // new choice, High.
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(focus(), "Quality") << "the focus comes back to the dropdown";
}

TEST_F(FocusFixture, ButtonsPressedByNameOnlyWhenActiveAndInteractable) {
  buttons["B"]->interactable = false;
  buttons["C"]->gameObject().setActive(false);
  // All four names go into one frame: B is not interactable, C is inactive and Nobody matches no
  // object, and none of them stops A from being pressed.
  frame([](Input& in) {
    for (const char* name : {"A", "B", "C", "Nobody"}) in.pressButton(name);
  });
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
  frame();
  EXPECT_EQ(clicks.size(), 1u) << "a press lasts one frame";
}

TEST_F(FocusFixture, TheHeldKeyFingerIsNeverOverTheUi) {
  // Even straight over a button, the keys' touch flies the balloon and presses nothing.
  frame([](Input& in) { in.pressDown(Input::kHeldKeyFinger, {550.f, 375.f}); });
  EXPECT_FALSE(rt.input().isPointerOverUI(Input::kHeldKeyFinger));
  EXPECT_FALSE(buttons["A"]->pressed());
  frame([](Input& in) { in.release(Input::kHeldKeyFinger, {550.f, 375.f}); });
  // One more frame after the release, so that a click arriving late would be caught too.
  frame();
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace engine
