#pragma once
// The two display settings, frame rate and graphics quality: applied at boot (with the
// privacy gate's choice of the next scene) and changed from the settings screen.
#include <string_view>

#include "game/frontend/scene_loader.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

/// The resolution factors of the three quality names.
struct QualityFactors {
  float lowQuality = 0.5f;
  float mediumQuality = 0.75f;
  float highQuality = 1.f;

  /// The factor of a stored quality text, matched exactly; any other text is high quality.
  float factorOf(std::string_view quality) const;
};

/// The settings dropdown's index of a stored quality text: medium 1, low 2, else 0.
int qualityIndex(std::string_view quality);

class Bootup : public engine::Component {
 public:
  engine::Ref<SceneLoader> objSceneLoader;
  float delay = 3.f;
  float lowQuality = 0.5f;
  float mediumQuality = 0.75f;
  float highQuality = 1.f;

  void start() override;

 private:
  void changeScene();
};

class csFPSDropDownHandler : public engine::Component {
 public:
  engine::Ref<engine::Dropdown> _dropdown;
  int lowFPS = 30;
  int highFPS = 60;

  void start() override;
  void ValChange(int val);
};

class csGraphicsQualityDropDownHandler : public engine::Component {
 public:
  engine::Ref<engine::Dropdown> _dropdown;
  float lowQuality = 0.5f;
  float mediumQuality = 0.75f;
  float highQuality = 1.f;

  void start() override;
  void ValChange(int val);
};

}  // namespace game
