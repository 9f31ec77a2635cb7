/*
 * Applies the stored frame rate and graphics quality to the display, at boot and again when a
 * settings dropdown changes. Bootup reads both settings and schedules the move to the next scene,
 * while each dropdown handler shows the stored choice in start and, in ValChange, stores the new
 * one and applies it at once. Quality travels as a text that factorOf turns into a resolution
 * scale and qualityIndex into a dropdown position. A missing display service makes applying a
 * no-op.
 */
#include "game/audio_settings/display_settings.h"

#include "game/run/stored_keys.h"
#include "platform/core/display.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

float QualityFactors::factorOf(std::string_view quality) const {
  if (quality == keys::HighQuality) return highQuality;
  if (quality == keys::MediumQuality) return mediumQuality;
  if (quality == keys::LowQuality) return lowQuality;
  return highQuality;
}

// Must stay the inverse of the mapping in csGraphicsQualityDropDownHandler::ValChange, or the
// dropdown would show a different choice from the one stored.
int qualityIndex(std::string_view quality) {
  if (quality == keys::MediumQuality) return 1;
  if (quality == keys::LowQuality) return 2;
  return 0;
}

namespace {

// The platform bounds a rate it cannot pace (zero, negative, absurd); the game passes the
// stored number on as it is.
void applyFrameRate(engine::World& w, int fps) {
  if (auto* display = w.services().display) display->targetFrameRate = fps;
}

void applyQuality(engine::World& w, float factor) {
  if (auto* display = w.services().display) display->resolutionScale = factor;
}

}  // namespace

void Bootup::start() {
  engine::World& w = world();
  engine::PrefStore* prefs = w.services().prefs;
  if (prefs) applyFrameRate(w, keys::read(*prefs, keys::FrameRate));
  // Tied to this game object and run after delay seconds, so the settings below are applied before
  // the scene changes.
  w.tweens().delayedCall(&gameObject(), delay, [this] { changeScene(); });
  std::string quality = prefs ? keys::read(*prefs, keys::GraphicQuality) : std::string(keys::HighQuality);
  applyQuality(w, QualityFactors{lowQuality, mediumQuality, highQuality}.factorOf(quality));
}

void Bootup::changeScene() {
  engine::PrefStore* prefs = world().services().prefs;
  // Without a store, consent counts as not given and the privacy scene comes first.
  bool agreed = prefs && keys::read(*prefs, keys::PrivacyPolicy) != 0;
  if (SceneLoader* loader = objSceneLoader.get()) loader->LoadScene(agreed ? "MainGameScene" : "PrivacyPolicy");
}

void csFPSDropDownHandler::start() {
  engine::PrefStore* prefs = world().services().prefs;
  // A missing entry counts as highFPS. With the default rates, a stored 45 shows as index 0 but
  // stays 45 until the player picks something.
  int stored = prefs ? prefs->getInt(keys::FrameRate.name, highFPS) : highFPS;
  // Showing the stored choice must not store it again: a rate set by hand stays as it is.
  if (auto* d = _dropdown.get()) d->setValueWithoutNotify(stored == highFPS ? 1 : 0);
}

void csFPSDropDownHandler::ValChange(int val) {
  int fps = val == 1 ? highFPS : lowFPS;
  if (auto* prefs = world().services().prefs) prefs->setInt(keys::FrameRate.name, fps);
  applyFrameRate(world(), fps);
}

void csGraphicsQualityDropDownHandler::start() {
  engine::PrefStore* prefs = world().services().prefs;
  std::string quality = prefs ? keys::read(*prefs, keys::GraphicQuality) : std::string(keys::HighQuality);
  if (auto* d = _dropdown.get()) d->setValueWithoutNotify(qualityIndex(quality));
}

void csGraphicsQualityDropDownHandler::ValChange(int val) {
  // Any index other than 1 or 2 means high. Index 1 stores the medium text, which factorOf turns
  // into 0.75 with the default factors.
  std::string_view quality = val == 1 ? keys::MediumQuality : val == 2 ? keys::LowQuality : keys::HighQuality;
  if (auto* prefs = world().services().prefs) prefs->setString(keys::GraphicQuality.name, quality);
  applyQuality(world(), QualityFactors{lowQuality, mediumQuality, highQuality}.factorOf(quality));
}

}  // namespace game
