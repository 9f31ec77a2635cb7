#pragma once
// Retained UI: a canvas of reference pixels scaled to the screen, anchored rectangles, and
// the controls (image, label, button, slider, dropdown). UI coordinates have y pointing down.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"

namespace engine {

class Input;
class World;
struct Touch;

/// The root of a UI tree; its reference size is scaled to fit the screen's safe area (the
/// display's `safeRect`: the screen less a phone's notch and corners).
class Canvas : public Component {
 public:
  float referenceWidth = 1920.f;
  float referenceHeight = 1080.f;
  int sortingOrder = 0;

  float scaleFactor(float screenW, float screenH) const;
  /// The safe area of a screen of this size in screen pixels (the whole screen when the
  /// display sets no insets).
  Rect safeScreenRect(float screenW, float screenH) const;
};

/// An anchored rectangle inside its parent's (for a top-level control, the canvas's safe
/// area). Anchors and pivot are fractions of the parent, (0,0) its top-left corner.
class UIRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;  // pivot offset from its anchor point, reference pixels
  Vec2 sizeDelta{100.f, 100.f};
  /// A backdrop (a dim, a blur, a cover) reaches past the safe area to the screen's edges,
  /// under a notch too; its children are still laid out as if it did not.
  bool fillScreen = false;

  /// Fixed size at an anchor point.
  UIRect& place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
  }
  /// Stretches over the whole parent, inset by `margin`.
  UIRect& stretch(float margin = 0.f) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    anchoredPosition = {};
    sizeDelta = {-2.f * margin, -2.f * margin};
    return *this;
  }

  /// A backdrop: stretches over the whole parent and on past the safe area to the screen's
  /// edges.
  UIRect& stretchToScreen() {
    stretch();
    fillScreen = true;
    return *this;
  }

  /// This rectangle's scale times that of every UI ancestor (text is drawn at that size).
  Vec2 accumulatedScale() const;
  /// The rectangle in canvas units, and on the screen in pixels.
  Rect canvasRect(float screenW, float screenH) const;
  Rect screenRect(float screenW, float screenH) const;
  Canvas* canvas() const;

 private:
  /// The rectangle its children are laid out in, in canvas units: its own, before a
  /// backdrop's growth to the screen's edges.
  Rect childArea(float screenW, float screenH) const;
  Rect placeIn(Rect parent, Vec2 inherited) const;
};

class Image : public Component {
 public:
  std::string sprite;  // empty: a plain rectangle of `color`
  Color color = Color::white();
  bool raycastTarget = true;
  bool preserveAspect = false;
  /// Horizontal fill from the left, 0..1 (countdown bars).
  float fillAmount = 1.f;
  float cornerRadius = 0.f;  // plain rectangles only
  /// When set, the image's rectangle is drawn with this material (a Blur backdrop, a sky
  /// ramp), tinted by `color`; unset keeps the sprite or plain rectangle.
  std::shared_ptr<Material> material;
};

class Label : public Component {
 public:
  enum class Align { Start, Center, End };
  std::string text;
  float fontSize = 48.f;  // reference pixels
  Color color = Color::white();
  Align horizontal = Align::Center;
  Align vertical = Align::Center;
  bool bold = false;
  bool shadow = true;
  bool raycastTarget = false;
};

/// Shared by the controls a touch can take hold of.
class Selectable : public Component {
 public:
  bool interactable = true;
  Color normalTint = Color::white();
  Color pressedTint = Color::rgb(200, 200, 200);
  Color disabledTint = Color::rgb(150, 150, 150, 180);
  bool pressed() const { return pressed_; }
  /// Holds the keyboard or pad focus (drawn with a highlight).
  bool focused() const { return focused_; }

 protected:
  friend class UISystem;
  bool pressed_ = false;
  bool focused_ = false;
};

class Button : public Selectable {
 public:
  std::vector<std::function<void()>> onClick;
  /// The layer's own answer to Enter: while no control holds the focus, Enter presses the
  /// front-most such button a tap could reach, and the first key move starts on it.
  bool enterDefault = false;

  void addListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
  /// What a tap does: runs the handlers when the button is live and interactable.
  void click();
};

class Slider : public Selectable {
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  std::vector<std::function<void(float)>> onValueChanged;
  Ref<UIRect> fillRect;    // stretched from the left to the value
  Ref<UIRect> handleRect;  // centred on the value

  float value() const { return value_; }
  float normalizedValue() const;
  /// Clamps, and tells the listeners when the value changed.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void addListener(std::function<void(float)> f) { onValueChanged.push_back(std::move(f)); }
  void lateUpdate() override;

 private:
  float clampValue(float v) const;
  float value_ = 0.f;
};

/// A choice among option texts; a tap opens the list, a tap on an option picks it.
class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  std::vector<std::function<void(int)>> onValueChanged;
  Ref<Label> captionLabel;

  int value() const { return value_; }
  void setValue(int index);
  void setValueWithoutNotify(int index);
  void addListener(std::function<void(int)> f) { onValueChanged.push_back(std::move(f)); }
  bool isOpen() const { return static_cast<bool>(list_); }
  void open();
  void close();
  void lateUpdate() override;
  void onDisable() override { close(); }

 private:
  int value_ = 0;
  Ref<GameObject> list_;
};

/// A viewport that scrolls its `content` (a child anchored at its top-left corner, pivot
/// (0, 0)): a drag moves it and lets it glide on when let go, the wheel steps it, and it is
/// held between its ends. What lies outside the viewport is neither drawn nor hit. A press
/// on a button inside stays a tap until it moves `dragThreshold`; past that it scrolls and
/// the button lets go without a click.
class ScrollView : public Component {
 public:
  Ref<UIRect> content;
  bool horizontal = false;
  bool vertical = true;
  /// The share of the gliding speed that is left after a second.
  float decelerationRate = 0.135f;
  /// Reference pixels a press may wander and still be a tap.
  float dragThreshold = 14.f;
  /// Reference pixels one wheel notch scrolls.
  float wheelStep = 160.f;
  bool clipContent = true;

  /// How far the content is scrolled from its start, in the content's reference pixels
  /// (positive: the content moved up or left).
  Vec2 offset() const { return offset_; }
  /// Scrolls to `offset`, held between the ends; stops a glide.
  void setOffset(Vec2 offset);
  /// The furthest the content scrolls: its size beyond the viewport's, 0 when it fits.
  Vec2 maxOffset() const;
  Vec2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  /// Scrolls the least that brings `rect` (inside the content) into view.
  void reveal(const UIRect& rect);

  /// The intersection of the viewports that clip `o` (every clipping scroll view above it),
  /// in screen pixels; false when none does.
  static bool clipRect(const GameObject& o, float screenW, float screenH, Rect& out);

  void update() override;

 private:
  friend class UISystem;
  void setScreen(float w, float h) {
    screenW_ = w;
    screenH_ = h;
  }
  /// Screen pixels per content reference pixel.
  float pixelScale() const;
  void beginDrag();
  void dragBy(Vec2 screenDelta);
  void endDrag();
  void scrollWheel(Vec2 notches);
  void apply();
  Vec2 offset_;
  Vec2 velocity_;
  bool dragging_ = false;
  float screenW_ = 1920.f, screenH_ = 1080.f;
};

/// Sorts controls as a page is read: rows top to bottom (a row is what lies level with its
/// highest control), each left to right. The key focus steps through them in this order.
void readingOrder(std::vector<Selectable*>& controls, const std::function<Rect(const Selectable*)>& rectOf);

/// What the back key does while this layer is the front-most one that answers it: the UI
/// runs the front-most live one (in draw order) and keeps the key from everything below. An
/// empty action swallows the key (a clip that cannot be left).
class BackAction : public Component {
 public:
  std::function<void()> onBack;
};

/// Routes touches to the controls before the game sees them: a touch that begins on a
/// control marks its finger as over the UI, buttons click on release over themselves,
/// sliders follow the finger. Keys and the pad move a focus among the controls a tap could
/// reach (none until a key is used; a touch hides it again) and press the focused one.
class UISystem {
 public:
  void process(World& world, Input& input, float screenW, float screenH);

  /// Called for every button that clicks, however it was pressed, before its own handlers:
  /// the one place the game gives every button its sound.
  std::function<void(Button&)> onButtonClick;
  /// Called when a player works a control that is not a button: a dropdown opened or closed
  /// by a tap or Enter, a slider let go after a drag or stepped by a key (the game clicks
  /// then too, and a sound slider's click sounds at the level just chosen).
  std::function<void(Selectable&)> onControlUsed;

  /// The control holding the keyboard or pad focus, or null.
  Selectable* focused() const { return focus_.get(); }

  /// The visible controls of every canvas, back to front (the order they are drawn in).
  static std::vector<GameObject*> drawOrder(World& world);
  /// Fills `out` the same way, reusing its storage.
  static void drawOrder(World& world, std::vector<GameObject*>& out);
  /// The front-most raycast target under a screen point, or nullptr.
  static GameObject* hitTest(World& world, Vec2 screenPoint, float screenW, float screenH);

 private:
  static GameObject* hitTestIn(const std::vector<GameObject*>& order, Vec2 p, float screenW, float screenH);
  void pressNamed(World& world, const Input& input);
  void routeBack(Input& input);
  void routeKeys(const Input& input, float screenW, float screenH);
  /// The live, interactable controls a tap at their centre would reach, in reading order.
  void collectFocusable(float screenW, float screenH);
  bool reachable(Selectable& s, float screenW, float screenH) const;
  void setFocus(Selectable* s);
  /// The front-most reachable button marked `enterDefault`, or null (after collectFocusable).
  Button* enterDefault() const;
  void used(Selectable& s) {
    if (onControlUsed) onControlUsed(s);
  }
  /// A press that began over a scroll view: a tap until it moves far enough, then a drag.
  struct Press {
    Ref<ScrollView> view;
    Vec2 start;
    bool scrolling = false;
  };
  void routeScroll(const Touch& t, GameObject* hit);
  std::map<int, Ref<Selectable>> captured_;
  std::map<int, Press> scrollPresses_;
  Ref<Selectable> focus_;
  std::vector<Selectable*> focusable_;
  std::vector<GameObject*> order_;  // kept between frames so a held touch allocates nothing
};

}  // namespace engine
