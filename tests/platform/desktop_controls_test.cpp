// The desktop's keys, mouse and game controller fed as SDL events into the game's input:
// the burner held by any of them, back, pause, focus moves and the device in use.
#include "platform/desktop/desktop_controls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

/// The key with the keycode a US layout gives it (SDL's key map needs a video driver).
SDL_Event keyEvent(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE) {
  struct Key {
    SDL_Scancode code;
    SDL_Keycode sym;
  } static constexpr kKeys[] = {{SDL_SCANCODE_SPACE, SDLK_SPACE}, {SDL_SCANCODE_W, SDLK_w},         {SDL_SCANCODE_UP, SDLK_UP},
                                {SDL_SCANCODE_RIGHT, SDLK_RIGHT}, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, {SDL_SCANCODE_P, SDLK_p},
                                {SDL_SCANCODE_TAB, SDLK_TAB},     {SDL_SCANCODE_RETURN, SDLK_RETURN}};
  // A scancode without a row in the table leaves the keycode at SDLK_UNKNOWN, so a test that sends
  // a new key needs a row for it first.
  SDL_Keycode sym = SDLK_UNKNOWN;
  for (const Key& k : kKeys)
    if (k.code == code) sym = k.sym;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// The default point (1700, 900) lies clear of the fixture's three buttons, the rightmost of which
// ends at x = 1460, so a default press counts as the burner and not as a click on a control.
SDL_Event mouseEvent(bool down, int x = 1700, int y = 900) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The default pad id is the same as in padRemoved(), so an unplug event names the very pad whose
// button was pressed.
SDL_Event padEvent(Uint8 button, bool down, SDL_JoystickID pad = 3) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// In a removal event SDL puts the joystick's instance id in `which`, the same kind of id that
// button events carry, so the two can be matched.
SDL_Event padRemoved(SDL_JoystickID pad = 3) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// SDL gives finger positions as fractions of the window: 0.9 of 1920 by 1080 is (1728, 972), again
// off every button.
SDL_Event fingerDown() {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 5;
  e.tfinger.x = 0.9f;
  e.tfinger.y = 0.9f;
  return e;
}

// Runs the controls against a whole Runtime without a window. Each test hands SDL events to
// frame(), which passes them through the controls and runs the game once, then the test reads
// `flying`, `clicks` or the runtime's own state.
class DesktopControlsTest : public ::testing::Test {
 protected:
  Runtime rt{nullptr, nullptr, 1};
  // Must stay below `rt`: members are initialised in the order they are declared, and this one is
  // built from parts of the runtime.
  DesktopControls controls{rt.input(), rt.display(), rt.ui()};
  bool flying = false;  // as the balloon reads the touches: the last one to begin or end decides
  // Names of the buttons pressed, oldest first. It grows until a test clears it.
  std::vector<std::string> clicks;

  void SetUp() override {
    rt.display().width = 1920;
    rt.display().height = 1080;
    // There is no window to ask, so the output size is given here, equal to the display size set
    // above.
    controls.outputSize = [] { return std::pair<float, float>{1920.f, 1080.f}; };
    World& w = rt.world();
    w.build([&] {
      GameObject& canvas = w.createObject("Canvas");
      canvas.addComponent<Canvas>();
      // A button in the very middle, where the keys' touch is placed.
      // Off to the left, the pause menu's resume, shown only while paused.
      for (const char* name : {"PauseButton", "Other", "ResumeButton"}) {
        const std::string n = name;
        GameObject& o = w.createObject(name, &canvas);
        // With the anchor in the middle, the centres are x = 960 for PauseButton, 1360 for Other
        // and 560 for ResumeButton. At 200 wide they leave gaps of 200, so no point belongs to two
        // buttons.
        o.addComponent<UIRect>().place({0.5f, 0.5f}, {n == "Other" ? 400.f : n == "ResumeButton" ? -400.f : 0.f, 0.f}, {200.f, 120.f});
        o.addComponent<Image>();
        // The listener outlives this loop, so it copies `name`, a pointer to a string literal.
        // Capturing the local `n` by reference would leave it dangling.
        o.addComponent<Button>().addListener([this, name] { clicks.push_back(name); });
        if (n == "ResumeButton") o.setActive(false);
      }
    });
  }

  // Plays one frame: the events, the controls' own step, the game's frame, and then a reading of
  // the touches as the balloon would do it. The touches are read last because their phases
  // describe the frame just run.
  void frame(std::vector<SDL_Event> events = {}) {
    // The whole list is handled before the frame starts, so a press and its release in one list
    // fall inside a single frame.
    for (const SDL_Event& e : events) controls.handle(e);
    controls.beforeFrame();
    rt.frame(1.f / 60.f);
    for (const Touch& t : rt.input().touches()) {
      // A touch over the UI does not fly the balloon. The keys' touch sits on PauseButton, so
      // `flying` can only turn true for a key if that touch is not reported as over the UI.
      if (rt.input().isPointerOverUI(t.fingerId)) continue;
      if (t.phase == TouchPhase::Began) flying = true;
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) flying = false;
    }
  }
};

TEST_F(DesktopControlsTest, AnyHeldBurnerKeepsTheBalloonFlyingUntilTheLastLetsGo) {
  const SDL_Event space = keyEvent(SDL_SCANCODE_SPACE, true), spaceUp = keyEvent(SDL_SCANCODE_SPACE, false);
  const SDL_Event w = keyEvent(SDL_SCANCODE_W, true), wUp = keyEvent(SDL_SCANCODE_W, false);
  const SDL_Event up = keyEvent(SDL_SCANCODE_UP, true), upUp = keyEvent(SDL_SCANCODE_UP, false);
  const SDL_Event mouse = mouseEvent(true), mouseUp = mouseEvent(false);
  const SDL_Event a = padEvent(SDL_CONTROLLER_BUTTON_A, true), aUp = padEvent(SDL_CONTROLLER_BUTTON_A, false);
  struct Case {
    const char* name;
    // The outer list is frames and the inner one is the events within that frame; an empty inner
    // list is a frame in which nothing changes. For "up and the pad's A", Up starts the flight, A
    // joins, Up lets go while A still holds, and only A's release in the fourth frame ends it.
    std::vector<std::vector<SDL_Event>> frames;
    std::vector<bool> flying;  // after each frame
  } cases[] = {
      {"space", {{space}, {}, {spaceUp}, {}}, {true, true, false, false}},
      {"a tap inside a frame", {{space, spaceUp}, {}, {}}, {false, false, false}},
      {"space then w, space let go first", {{space}, {w}, {spaceUp}, {wUp}}, {true, true, true, false}},
      {"up and the pad's A", {{up}, {a}, {upUp}, {aUp}}, {true, true, true, false}},
      {"key, then the mouse, key let go first", {{space}, {mouse}, {spaceUp}, {mouseUp}}, {true, true, true, false}},
      {"key, then the mouse, mouse let go first", {{space}, {mouse}, {mouseUp}, {}, {spaceUp}}, {true, true, true, true, false}},
      {"mouse, then a key, mouse let go first", {{mouse}, {space}, {mouseUp}, {}, {spaceUp}}, {true, true, true, true, false}},
      {"a mouse click inside a frame while a key is held", {{space}, {mouse, mouseUp}, {}, {}, {spaceUp}},
       {true, true, true, true, false}},
      {"the pad unplugged while A is held", {{a}, {padRemoved()}, {}}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> seen;
    for (const auto& events : c.frames) {
      frame(events);
      seen.push_back(flying);
    }
    // Comparing the whole history at once shows in a failure at which frame the flight went wrong.
    EXPECT_EQ(seen, c.flying);
    // The cases share one fixture, so whatever is still held is dropped here. The two frames let
    // an ended touch be reported once and then disappear before the next case begins.
    controls.cancelAll();
    frame();
    frame();
  }
  EXPECT_TRUE(clicks.empty()) << "the keys' touch never presses the button it is over";
}

TEST_F(DesktopControlsTest, BackPauseAndTheDeviceInUse) {
  struct Case {
    const char* name;
    SDL_Event event;
    InputDevice device;
    bool back;
    std::vector<std::string> clicks;
  } cases[] = {
      {"Escape", keyEvent(SDL_SCANCODE_ESCAPE, true), InputDevice::Keyboard, true, {}},
      {"P", keyEvent(SDL_SCANCODE_P, true), InputDevice::Keyboard, false, {"PauseButton"}},
      {"the mouse", mouseEvent(true), InputDevice::Mouse, false, {}},
      {"B", padEvent(SDL_CONTROLLER_BUTTON_B, true), InputDevice::Gamepad, true, {}},
      {"a touch", fingerDown(), InputDevice::Touch, false, {}},
      {"Start", padEvent(SDL_CONTROLLER_BUTTON_START, true), InputDevice::Gamepad, false, {"PauseButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture keeps clicks from earlier cases, so each case starts with an empty list.
    clicks.clear();
    frame({c.event});
    EXPECT_EQ(rt.input().lastDevice(), c.device);
    // A back press lasts one frame, so it has to be read before the next frame() call.
    EXPECT_EQ(rt.input().backPressed(), c.back);
    EXPECT_EQ(clicks, c.clicks);
    // The cases send presses without releases; this lets go of them so that none carries over into
    // the next case.
    controls.cancelAll();
    frame();
  }
  // Paused, the pause button is off and the menu's resume shows: P and Start resume.
  GameObject* resume = rt.world().find("PauseButton")->transform.parent()->transform.child(2);
  // The button stays active and in the tree, only not interactable, so P has to pass over a button
  // that exists but cannot be pressed. `resume` is child 2 because ResumeButton is created third
  // in SetUp().
  rt.world().find("PauseButton")->getComponent<Button>()->interactable = false;
  resume->setActive(true);
  for (const SDL_Event& e : {keyEvent(SDL_SCANCODE_P, true), padEvent(SDL_CONTROLLER_BUTTON_START, true)}) {
    clicks.clear();
    frame({e});
    EXPECT_EQ(clicks, std::vector<std::string>{"ResumeButton"});
    controls.cancelAll();
    frame();
  }
  // Neither there: P presses nothing.
  clicks.clear();
  // PauseButton is still not interactable from above, so with the resume button hidden too there
  // is nothing left to press.
  resume->setActive(false);
  frame({keyEvent(SDL_SCANCODE_P, true)});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(DesktopControlsTest, KeysAndThePadMoveTheFocusAndPressIt) {
  frame({keyEvent(SDL_SCANCODE_TAB, true)});
  // Fatal, because the lines below dereference the focused control.
  ASSERT_NE(rt.ui().focused(), nullptr);
  EXPECT_EQ(rt.ui().focused()->gameObject().name(), "PauseButton");
  frame({keyEvent(SDL_SCANCODE_RIGHT, true)});
  EXPECT_EQ(rt.ui().focused()->gameObject().name(), "Other");
  // Shift turns Tab round: the focus goes from Other back to PauseButton.
  frame({keyEvent(SDL_SCANCODE_TAB, true, KMOD_LSHIFT)});
  EXPECT_EQ(rt.ui().focused()->gameObject().name(), "PauseButton");
  frame({padEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
  EXPECT_EQ(rt.ui().focused()->gameObject().name(), "Other");
  // With a focus showing, A presses it instead of firing the burner, and Up moves it.
  frame({padEvent(SDL_CONTROLLER_BUTTON_A, true)});
  frame({padEvent(SDL_CONTROLLER_BUTTON_A, false)});
  frame({keyEvent(SDL_SCANCODE_RETURN, true)});
  // One click comes from the pad's A and one from Return; A's release adds none.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Other", "Other"}));
  frame({keyEvent(SDL_SCANCODE_UP, true)});
  EXPECT_FALSE(flying);
  // Up is released and Space pressed in the same frame, so the flight that follows can only come
  // from Space.
  frame({keyEvent(SDL_SCANCODE_UP, false), keyEvent(SDL_SCANCODE_SPACE, true)});
  EXPECT_TRUE(flying) << "Space flies whatever has the focus";
}

}  // namespace
}  // namespace engine
