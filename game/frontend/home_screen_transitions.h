#pragma once
// The home screen's panels: each slides in from the right over the blurred game view while
// the main menu hides, and slides back out with the menu returning part-way.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace game {

class csHomeScreenTransitions : public engine::Component {
 public:
  static constexpr engine::Vec2 kClosedPosition{1000.f, 0.f};
  static constexpr engine::Vec2 kOpenPosition{0.f, 0.f};
  static constexpr float kOpenDelay = 0.2f;
  static constexpr float kSlideTime = 0.7f;
  static constexpr float kMasterBackAfter = 0.3f;

  engine::Ref<engine::GameObject> masterPanel;
  engine::Ref<engine::GameObject> missionsPanel;
  engine::Ref<engine::GameObject> messagePanel;
  engine::Ref<engine::GameObject> settingsPanel;
  engine::Ref<engine::GameObject> shopPanel;
  engine::Ref<engine::GameObject> powerupPanel;
  engine::Ref<engine::GameObject> bgBlur;

  void EnableMissionssPanel() { openPanel(missionsPanel); }
  void DisableMissionsPanel() { closePanel(missionsPanel); }
  void EnableMessagePanel() { openPanel(messagePanel); }
  void DisableMessagePanel() { closePanel(messagePanel); }
  void EnableSettingsPanel() { openPanel(settingsPanel); }
  void DisableSettingsPanel() { closePanel(settingsPanel); }
  void EnableShopPanel() { openPanel(shopPanel); }
  void DisableShopPanel() { closePanel(shopPanel); }
  void EnablePowerUpPanel() { openPanel(powerupPanel); }
  void DisablePowerUpPanel() { closePanel(powerupPanel); }

  /// Closes the panel opened last, if it has not been closed since; false when none is open.
  bool closeOpenPanel();

 private:
  void openPanel(const engine::Ref<engine::GameObject>& panel);
  void closePanel(const engine::Ref<engine::GameObject>& panel);
  engine::Ref<engine::GameObject> lastOpened_;
};

}  // namespace game
