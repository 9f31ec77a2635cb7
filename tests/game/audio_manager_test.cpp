/*
 * Checks game::csAudioManager by what reaches a recording audio device: which clips start, at what
 * volume and from what position. Some tests call the manager directly in a bare scene, others work
 * the shipped game's buttons, sliders and dropdowns, and one inspects the boot scene's manager
 * without a fixture. A volume can be read in two places, on the source and on the device voice
 * behind it, and the chosen levels are also kept in the preference store under MusicLvl and
 * SoundLvl. Tests that count starts take the count before and after an action, because set-up can
 * make sounds of its own.
 */
#include <gtest/gtest.h>

#include "content/screens/screens.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "tests/support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// A bare scene with one manager and hand-made entries.
void managerScene(engine::World& w, std::vector<game::Sound> sounds, std::vector<game::Sound> music) {
  // The entries are assigned in the same build callback that creates the component, so the manager
  // already holds them when the build returns.
  w.build([&] {
    auto& m = w.createObject("AudioManager").addComponent<game::csAudioManager>();
    m.sounds = std::move(sounds);
    m.music = std::move(music);
  });
}

engine::ClipPtr clip(const std::string& name, float seconds) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  // Length is seconds times 44100, so 0.5 s gives 22050 samples and 4 s gives 176400. The samples
  // are a constant non-zero value because the tests look at position and volume, never at the
  // waveform.
  c->samples.assign(static_cast<std::size_t>(seconds * 44100), 1000);
  return c;
}

}  // namespace

// The shipped game, in a run, with its buttons.
class UiSounds : public GameFixture {
 protected:
  // The button test calls this again in mid-test to get back to a fresh, unpaused run, so it has
  // to work more than once per fixture object.
  void SetUp() override {
    GameFixture::SetUp();
    toMainScene();
    press("StartButton");
  }
};

// Both sound entries are named "coin" but carry clips with different names. The device counts
// starts by clip name, so a test can tell which entry was chosen.
class AudioManager : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    managerScene(world(), {{"coin", clip("coin", 0.5f), 1.f, false, {}}, {"coin", clip("coin-second", 0.5f), 1.f, false, {}}},
                 {{"Idle", clip("idle", 4.f), 1.f, true, {}}, {"InGame", clip("ingame", 4.f), 1.f, true, {}}});
    frames(1);
  }
  // Reads the volume the device holds for this source's voice, where src->volume() is the source's
  // own figure. Comparing the two shows that a change got through to the device.
  float deviceVolume(engine::AudioSource* s) { return audio->volume(s->voiceId()); }
};

TEST_F(AudioManager, UnknownNamesWarnAndPlayNothing) {
  engine::log::Capture log;
  // Drops whatever set-up recorded, so that the zero count of Play events at the end speaks for
  // these four calls alone.
  audio->clearEvents();
  manager()->PlaySound("nope");
  manager()->PlayMusic("silence");
  manager()->PauseMusic("silence");
  manager()->SetLoopGain("roar", 0.5f);
  EXPECT_TRUE(log.contains("Sound: roar not found!"));
  EXPECT_TRUE(log.contains("Sound: nope not found!"));
  EXPECT_TRUE(log.contains("Music: silence not found!"));
  EXPECT_EQ(audio->count(engine::RecordingAudioDevice::Kind::Play), 0u);
}

TEST_F(AudioManager, FirstEntryOfANameWinsAndReplayRestarts) {
  manager()->PlaySound("coin");
  EXPECT_EQ(audio->playCount("coin"), 1u);
  EXPECT_EQ(audio->playCount("coin-second"), 0u);
  // 0.2 s lies inside the 0.5 s clip, so the sound is still under way when it is played again. The
  // position must then fall from above 0.1 s to almost zero on the same source.
  seconds(0.2f);
  auto* src = soundSource("coin");
  EXPECT_GT(audio->position(src->voiceId()), 0.1f);
  manager()->PlaySound("coin");
  EXPECT_EQ(audio->playCount("coin"), 2u);
  EXPECT_LT(audio->position(src->voiceId()), 0.01f) << "a second pickup starts the sound over";
}

TEST_F(AudioManager, ALoopsGainIsAShareOfTheSoundLevelAndZeroStopsIt) {
  // With the level at 0.4, a gain of 0.5 gives 0.4 * 0.5 = 0.2 and a gain of 0.25 gives 0.1. A
  // gain of 3 is held to 1 and gives 0.4. No frame runs between the calls, so each change must
  // take effect at once.
  manager()->SetSoundValue(0.4f);
  auto* src = soundSource("coin");
  manager()->SetLoopGain("coin", 0.5f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->volume(), 0.2f);
  manager()->SetLoopGain("coin", 0.25f);
  EXPECT_FLOAT_EQ(src->volume(), 0.1f);
  EXPECT_EQ(audio->playCount("coin"), 1u) << "a change of gain carries on, it does not restart";
  manager()->SetLoopGain("coin", 3.f);
  EXPECT_FLOAT_EQ(src->volume(), 0.4f) << "never above the sound level";
  manager()->SetLoopGain("coin", 0.f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioManager, FreshStorePlaysAtFullVolume) {
  manager()->PlaySound("coin");
  manager()->PlayMusic("Idle");
  EXPECT_FLOAT_EQ(deviceVolume(soundSource("coin")), 1.f);
  EXPECT_FLOAT_EQ(deviceVolume(musicSource("Idle")), 1.f);
}

TEST_F(AudioManager, MusicSliderValueIsAppliedStoredAndReadNextStart) {
  manager()->PlayMusic("Idle");
  manager()->SetMusicValue(0.4f);
  EXPECT_FLOAT_EQ(deviceVolume(musicSource("Idle")), 0.4f);
  // InGame has not been started, so its volume is read from the source instead of a device voice.
  // It must follow the slider too, or it would begin at the old level later.
  EXPECT_FLOAT_EQ(musicSource("InGame")->volume(), 0.4f);
  EXPECT_FLOAT_EQ(rt->prefs().getFloat("MusicLvl", 1.f), 0.4f);

  // The next launch reads it back.
  auto store = std::make_unique<engine::PrefStore>();
  // The store is filled before boot takes it over, and the manager scene is built again after it.
  // No frame runs before the two reads below, so the levels must be loaded by the time the build
  // returns.
  store->setFloat("MusicLvl", 0.4f);
  store->setFloat("SoundLvl", 7.f);  // out of range: held to full volume
  boot(std::move(store));
  managerScene(world(), {{"coin", clip("coin", 0.5f), 1.f, false, {}}}, {{"Idle", clip("idle", 4.f), 1.f, true, {}}});
  EXPECT_FLOAT_EQ(manager()->GetMusicValue(), 0.4f);
  EXPECT_FLOAT_EQ(manager()->GetSoundValue(), 1.f);
}

TEST_F(AudioManager, GameOverFadeLowersToAFifthAndPlayMusicRestores) {
  // A fifth of 0.5 is 0.1, the value the fade must reach. At 1.5 s the volume is still between the
  // two, and by 3.1 s it has arrived.
  manager()->SetMusicValue(0.5f);
  manager()->PlayMusic("Idle");
  manager()->GameOverLowerMusic();
  seconds(1.5f);
  float mid = deviceVolume(musicSource("Idle"));
  EXPECT_LT(mid, 0.5f);
  EXPECT_GT(mid, 0.1f);
  seconds(1.6f);
  EXPECT_NEAR(deviceVolume(musicSource("Idle")), 0.1f, 1e-4f);
  EXPECT_NEAR(musicSource("InGame")->volume(), 0.1f, 1e-4f) << "every music source, even a silent one";
  EXPECT_FLOAT_EQ(manager()->GetMusicValue(), 0.5f) << "the fade leaves the level and the store alone";
  EXPECT_FLOAT_EQ(rt->prefs().getFloat("MusicLvl", 1.f), 0.5f);

  // The track is stopped first so that IfNotPlayingStart really has to start it. That path leaves
  // the faded 0.1 in place, while PlayMusic below goes back to the chosen 0.5.
  manager()->StopMusic("Idle");
  manager()->IfNotPlayingStart("Idle");
  EXPECT_NEAR(deviceVolume(musicSource("Idle")), 0.1f, 1e-4f) << "IfNotPlayingStart keeps the lowered volume";
  manager()->PlayMusic("InGame");
  EXPECT_FLOAT_EQ(deviceVolume(musicSource("InGame")), 0.5f);
}

// A restart within the game-over fade used to leave the next run's music at a fifth for good.
TEST_F(AudioManager, PlayMusicEndsAFadeStillRunning) {
  manager()->SetMusicValue(0.8f);
  manager()->PlayMusic("Idle");
  manager()->GameOverLowerMusic();
  seconds(1.f);
  manager()->PlayMusic("InGame");
  EXPECT_FLOAT_EQ(deviceVolume(musicSource("InGame")), 0.8f);
  // This brings the time since the fade began to 3.5 s, past its end. A fade still running would
  // have drawn the volume down to 0.8 / 5 = 0.16 by now.
  seconds(2.5f);
  EXPECT_FLOAT_EQ(deviceVolume(musicSource("InGame")), 0.8f) << "the fade is over";
  EXPECT_FLOAT_EQ(musicSource("Idle")->volume(), deviceVolume(musicSource("Idle")));
}

TEST_F(AudioManager, PauseThenPlayContinuesWhereItPaused) {
  manager()->PlayMusic("InGame");
  seconds(1.f);
  manager()->PauseMusic("InGame");
  // The position is taken right after the pause, about 1 s into a 4 s clip, so looping cannot blur
  // the comparison. The further second of waiting would show up as drift if the voice were still
  // moving.
  float at = audio->position(musicSource("InGame")->voiceId());
  seconds(1.f);
  EXPECT_FALSE(musicPlaying("InGame"));
  manager()->PlayMusic("InGame");
  EXPECT_TRUE(musicPlaying("InGame"));
  EXPECT_NEAR(audio->position(musicSource("InGame")->voiceId()), at, 1e-3f);
}

TEST_F(AudioManager, SecondManagerRemovesItselfAndFirstKeepsPlaying) {
  world().registerScene("WithManager", [](engine::World& w) {
    managerScene(w, {}, {{"Idle", clip("other", 4.f), 1.f, true, {}}});
  });
  manager()->SetMusicValue(0.3f);
  manager()->PlayMusic("Idle");
  // The pointer is kept from before the load, so equality afterwards shows that the same object
  // outlived the scene change. A surviving newcomer would bring the "other" clip and a second
  // entry in the type search.
  game::csAudioManager* first = manager();
  world().loadScene("WithManager");
  frames(2);
  EXPECT_EQ(manager(), first);
  EXPECT_EQ(world().findObjectsOfType<game::csAudioManager>().size(), 1u);
  EXPECT_TRUE(musicPlaying("Idle"));
  EXPECT_FLOAT_EQ(manager()->GetMusicValue(), 0.3f);
}

TEST_F(AudioManager, SliderHandlersShowTheLevelWithoutWritingIt) {
  manager()->SetSoundValue(0.25f);
  // The manager holds 0.25 and the store 0.9 on purpose. The slider must show the manager's figure
  // and leave the store alone until setValue stands in for the player's move.
  rt->prefs().setFloat("SoundLvl", 0.9f);  // a write by the handler's first value would show here
  engine::Slider* slider = nullptr;
  world().build([&] {
    auto& o = world().createObject("SoundSlider");
    slider = &o.addComponent<engine::Slider>();
    o.addComponent<game::csSoundSliderHandler>()._slider = slider;
  });
  frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_FLOAT_EQ(rt->prefs().getFloat("SoundLvl", 1.f), 0.9f);
  slider->setValue(0.6f);
  EXPECT_FLOAT_EQ(manager()->GetSoundValue(), 0.6f);
  EXPECT_FLOAT_EQ(rt->prefs().getFloat("SoundLvl", 1.f), 0.6f);
}

TEST(SoundContent, ShippedManagerHasEveryNameTheGamePlays) {
  engine::Runtime rt(nullptr, nullptr, 1);
  content::registerContent(rt.world());
  rt.world().loadSceneNow(content::kBootScene);
  auto* m = game::csAudioManager::Instance.get();
  ASSERT_NE(m, nullptr);
  for (const char* name :
       {"coin_pick_1", "mission_complete", "powerup", "rockdestroy", "witch", "gameover", "click", "levelup"}) {
    // This has to be an ASSERT, since the next two lines dereference the result. These sounds must
    // not loop, while the burner, checked apart below, must.
    ASSERT_NE(m->findSound(name), nullptr) << name;
    EXPECT_NE(m->findSound(name)->clip, nullptr) << name;
    EXPECT_FALSE(m->findSound(name)->loop) << name;
  }
  for (const char* name : {"Idle", "InGame"}) {
    ASSERT_NE(m->findMusic(name), nullptr) << name;
    EXPECT_TRUE(m->findMusic(name)->loop) << name;
  }
  ASSERT_NE(m->findSound("burner"), nullptr);
  EXPECT_TRUE(m->findSound("burner")->loop);
}

TEST_F(UiSounds, EveryButtonClicksOnceHoweverItIsPressed) {
  // Looked up anew at each use, because SetUp runs between the cases and a pointer from an earlier
  // pass could be stale.
  auto pauseButton = [&] { return world().find("PauseButton")->getComponent<engine::Button>(); };
  struct Way {
    const char* what;
    std::function<void()> press;
  };
  const Way ways[] = {
      {"a tap", [&] { press("PauseButton"); }},
      {"a key or the pad", [&] { rt->input().pressButton("PauseButton"); frames(1); }},
      {"from code", [&] { pauseButton()->click(); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    SetUp();
    // Counted after SetUp, so that its own press of StartButton stays out of the difference.
    const std::size_t before = audio->playCount("click");
    w.press();
    EXPECT_EQ(audio->playCount("click"), before + 1);
    EXPECT_EQ(state()->GetState(), game::ProcessState::Paused) << "and the button did its own work";
  }
  SetUp();
  const std::size_t clicks = audio->playCount("click");
  pauseButton()->interactable = false;
  pauseButton()->click();
  rt->input().pressDown(0, {900.f, 600.f});  // the play field
  frames(2);
  rt->input().release(0, {900.f, 600.f});
  frames(2);
  EXPECT_EQ(audio->playCount("click"), clicks) << "no click from a disabled button or the play field";
}

// Sliders and dropdowns click like buttons: a slider when let go or stepped by a key (at the
// sound level just chosen), a dropdown when a tap or Enter opens or closes it.
TEST_F(UiSounds, SlidersAndDropdownsClickWhenWorked) {
  world().loadSceneNow(content::sceneName(content::Screen::Settings));
  frames(3);
  // Returns a value, and a gtest ASSERT needs a void function. Hence the EXPECT and the zero
  // vector as a fallback for a missing object.
  auto centre = [&](const char* name) {
    engine::GameObject* o = world().find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f).center() : engine::Vec2{};
  };
  auto focusOn = [&](const char* name) {
    // Focus is tested before each step, so a control that already has it needs no navigation. The
    // limit of 40 turns an unreachable name into a failure instead of an endless loop.
    for (int i = 0; i < 40; ++i) {
      engine::Selectable* f = rt->ui().focused();
      if (f && f->gameObject().name() == name) return;
      rt->input().navigate(engine::NavMove::Next);
      frames(1);
    }
    ADD_FAILURE() << "no focus reached " << name;
  };
  struct Way {
    const char* what;
    std::function<void()> work;
  };
  const Way ways[] = {
      {"a drag of the sound slider",
       [&] {
         engine::Vec2 c = centre("SettingsSoundSlider");
         rt->input().pressDown(3, c);
         frames(1);
         rt->input().moveTo(3, {c.x - 120.f, c.y});
         frames(1);
         // Let go 200 units away from the slider's line: a drag that ends off the control still
         // has to click once.
         rt->input().release(3, {c.x - 120.f, c.y + 200.f});
         frames(1);
       }},
      {"a key on the music slider",
       [&] {
         focusOn("SettingsMusicSlider");
         rt->input().navigate(engine::NavMove::Left);
         frames(1);
       }},
      {"a tap opening the frame-rate dropdown", [&] { press("FrameRateDropdown"); }},
      {"a tap closing it", [&] { press("FrameRateDropdown"); }},
      {"Enter on the picture dropdown",
       [&] {
         focusOn("GraphicsQualityDropdown");
         rt->input().submit();
         frames(1);
       }},
  };
  // The cases share one scene and depend on their order: the second tap on FrameRateDropdown
  // closes what the first one opened.
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    const std::size_t before = audio->playCount("click");
    w.work();
    EXPECT_EQ(audio->playCount("click"), before + 1);
  }
  EXPECT_LT(manager()->GetSoundValue(), 1.f) << "the drag moved the slider";
}
