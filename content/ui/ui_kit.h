#pragma once
// The look of the game's UI in one place: panels, buttons, labels and sliders built the same
// way everywhere. Call these inside a World::build scope.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace content::ui {

namespace palette {
inline constexpr engine::Color ink = engine::Color::rgb(38, 46, 78);
inline constexpr engine::Color cream = engine::Color::rgb(255, 250, 240);
inline constexpr engine::Color gold = engine::Color::rgb(255, 204, 77);
/// Gold for text on cream and white, where the bright gold does not read.
inline constexpr engine::Color amber = engine::Color::rgb(150, 84, 0);
/// Behind text drawn over the sky and hills, which may be bright or dark.
inline constexpr engine::Color plate = engine::Color::rgb(20, 28, 56, 210);
inline constexpr engine::Color dim = engine::Color::rgb(10, 16, 40, 140);
}  // namespace palette

engine::GameObject& canvas(engine::World& w, const std::string& name, int sortingOrder = 0);

/// An empty rectangle to group controls.
engine::GameObject& group(engine::World& w, engine::GameObject& parent, const std::string& name);

engine::GameObject& image(engine::World& w, engine::GameObject& parent, const std::string& name,
                          const std::string& sprite, engine::Color color = engine::Color::white());

engine::Label& label(engine::World& w, engine::GameObject& parent, const std::string& name, const std::string& text,
                     float fontSize, engine::Color color = engine::Color::white());

/// A dark rounded plate that lets touches through, behind text over the sky and hills; placed
/// as UIRect::place does.
engine::GameObject& textPlate(engine::World& w, engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                              engine::Vec2 position, engine::Vec2 size);

/// Keeps a text plate, anchored at its parent's top-left, as wide as its widest line of
/// figures with `pad` to its right, its left edge fixed.
class PlateFit : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Label>> lines;
  float left = 0.f, pad = 24.f;
  void update() override;
};

/// A picture that keeps its aspect and lets touches through (icons on cards and pills).
engine::GameObject& picture(engine::World& w, engine::GameObject& parent, const std::string& name,
                            const std::string& sprite);

/// A balance pill: the currency's icon on the left and the amount, returned, on the right.
/// Its size is set; the caller places it.
engine::Label& balancePill(engine::World& w, engine::GameObject& parent, const std::string& name,
                           const std::string& icon);

/// A pill button with a caption; `sprite` picks its colour ("ui/button_green.svg", ...).
engine::Button& button(engine::World& w, engine::GameObject& parent, const std::string& name, const std::string& caption,
                       const std::string& sprite, std::function<void()> onClick);

/// A round icon button ("ui/icon_pause.svg").
engine::Button& iconButton(engine::World& w, engine::GameObject& parent, const std::string& name,
                           const std::string& icon, std::function<void()> onClick);

/// A horizontal slider 0..1 with a track, a fill and a knob, and a caption to its left.
engine::Slider& slider(engine::World& w, engine::GameObject& parent, const std::string& name, const std::string& caption,
                       const std::string& icon);

/// The red ribbon across the top edge of a card, with its title.
engine::Label& banner(engine::World& w, engine::GameObject& card, const std::string& text, float width = 820.f);

/// A caption on the left and a white box on the right that opens the list of `options`.
/// The row is named "NAME Row", the dropdown itself `name`.
engine::Dropdown& dropdown(engine::World& w, engine::GameObject& parent, const std::string& name,
                           const std::string& caption, std::vector<std::string> options);

/// A white pill for the quiet choices; its caption is dark so it reads on white.
engine::Button& plainButton(engine::World& w, engine::GameObject& parent, const std::string& name,
                            const std::string& caption, std::function<void()> onClick);

engine::UIRect& rectOf(engine::GameObject& o);

}  // namespace content::ui
