#pragma once
// A whole game in a test: the real content on a headless runtime with a recording audio
// device and an in-memory store (or a given one).
#include <gtest/gtest.h>

#include <memory>

#include "app/game_app.h"
#include "content/scenes/scenes.h"
#include "game/audio_settings/cs_audio_manager.h"
#include "game/run/game_state_manager.h"
#include "platform/audio/simulated_audio_device.h"
#include "platform/runtime/runtime.h"

namespace testing_support {

class GameFixture : public ::testing::Test {
 protected:
  engine::RecordingAudioDevice* audio = nullptr;
  std::unique_ptr<engine::Runtime> rt;
  bool agreedToPolicy = true;

  void SetUp() override { boot(nullptr); }

  void boot(std::unique_ptr<engine::PrefStore> store) {
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    audio = device.get();
    rt = std::make_unique<engine::Runtime>(std::move(store), std::move(device), 1);
    rt->display().width = 1920;
    rt->display().height = 1080;
    // Most suites play the game: the player has agreed to the policy on an earlier launch.
    if (agreedToPolicy) rt->prefs().setInt("PrivacyPolicy", 1);
    content::registerContent(rt->world());
  }

  engine::World& world() { return rt->world(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(app::kHeadlessFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s / app::kHeadlessFrame + 0.5f)); }

  /// Boots and runs until the game scene has started.
  void toMainScene() {
    world().loadSceneNow(content::kBootScene);
    for (int i = 0; i < 600 && world().activeSceneName() != content::kMainGameScene; ++i) frames(1);
    frames(2);
  }

  /// Taps the centre of a named UI control, as a finger would: after a run-end screen's
  /// first moments, which take no press.
  void press(const std::string& name) {
    for (int i = 0; i < 60 && world().find("RunEndPressShield"); ++i) frames(1);
    engine::GameObject* o = world().find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* r = o->getComponent<engine::UIRect>();
    ASSERT_NE(r, nullptr) << name;
    engine::Vec2 c = r->screenRect(1920.f, 1080.f).center();
    rt->input().pressDown(5, c);
    frames(1);
    rt->input().release(5, c);
    frames(1);
  }

  game::GameStateManager* state() { return world().findObjectOfType<game::GameStateManager>(); }
  game::csAudioManager* manager() { return game::csAudioManager::Instance.get(); }

  engine::AudioSource* musicSource(const std::string& name) {
    const game::Sound* s = manager() ? manager()->findMusic(name) : nullptr;
    return s ? s->source.get() : nullptr;
  }
  engine::AudioSource* soundSource(const std::string& name) {
    const game::Sound* s = manager() ? manager()->findSound(name) : nullptr;
    return s ? s->source.get() : nullptr;
  }
  bool musicPlaying(const std::string& name) {
    auto* s = musicSource(name);
    return s && s->isPlaying();
  }
};

}  // namespace testing_support
