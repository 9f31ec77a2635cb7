/*
 * Plays sounds and music by name, each entry through an audio source of its own, and keeps the two
 * levels in the preferences. Awake reads the levels and creates the sources, so both lists must be
 * filled before it runs; the playing methods then look an entry up and act on its source. The
 * levels and the sources' volumes are separate: a fade changes only the volumes, so the level is
 * still there to go back to. The slider handlers reach the manager through Instance.
 */
#include "game/audio_settings/cs_audio_manager.h"

#include <algorithm>

#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

thread_local engine::Ref<csAudioManager> csAudioManager::Instance;

namespace {

// Returns the first match, or null when there is none. The pointer leads into the vector, so
// adding or removing entries can leave it dangling.
const Sound* findIn(const std::vector<Sound>& list, std::string_view name) {
  for (const Sound& s : list)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

void csAudioManager::awake() {
  if (!Instance) {
    Instance = this;
    world().dontDestroyOnLoad(gameObject());
  } else {
    // Out of sight at once, so no search finds the duplicate before it is gone.
    gameObject().setActive(false);
    world().destroy(&gameObject());
  }
  engine::PrefStore& prefs = *world().services().prefs;
  // Out-of-range stored volumes are held to 0..1 so no source is driven past full scale.
  soundLevel = keys::readClamped(prefs, keys::SoundLvl);
  musicLevel = keys::readClamped(prefs, keys::MusicLvl);
  auto makeSources = [this](std::vector<Sound>& list, float level) {
    for (Sound& s : list) {
      // One source per entry, even where two entries share a clip, so each keeps its own volume,
      // pitch and loop setting. Nothing starts playing here.
      auto& src = gameObject().addComponent<engine::AudioSource>();
      src.clip = s.clip;
      src.setVolume(level);
      src.pitch = s.pitch;
      src.loop = s.loop;
      s.source = &src;
    }
  };
  makeSources(sounds, soundLevel);
  makeSources(music, musicLevel);
}

const Sound* csAudioManager::findSound(std::string_view name) const { return findIn(sounds, name); }
const Sound* csAudioManager::findMusic(std::string_view name) const { return findIn(music, name); }

// Null means either an unknown name, which is logged, or an entry whose source is gone, which is
// not; callers only need the one check.
engine::AudioSource* csAudioManager::musicSource(std::string_view name) {
  const Sound* s = findMusic(name);
  if (!s) {
    engine::log::warning("Music: " + std::string(name) + " not found!");
    return nullptr;
  }
  return s->source.get();
}

void csAudioManager::PlaySound(std::string_view name) {
  const Sound* s = findSound(name);
  if (!s) {
    engine::log::warning("Sound: " + std::string(name) + " not found!");
    return;
  }
  if (engine::AudioSource* src = s->source.get()) {
    // Set on every play, because SetLoopGain may have left this source quieter than the sound
    // level.
    src->setVolume(soundLevel);
    src->play();  // one source per entry: asking again starts it over, never overlapping
  }
}

void csAudioManager::SetLoopGain(std::string_view name, float gain) {
  const Sound* s = findSound(name);
  if (!s) {
    engine::log::warning("Sound: " + std::string(name) + " not found!");
    return;
  }
  engine::AudioSource* src = s->source.get();
  if (!src) return;
  // Written as a negation so that NaN, which fails every comparison, stops the sound just as zero
  // and negative gains do.
  if (!(gain > 0.f)) {
    if (src->isPlaying()) src->stop();
    return;
  }
  // At a sound level of 0.8 a gain of 0.5 gives 0.4, and a gain of 3 is held to 0.8. A source
  // already playing is not started again, so repeated calls change only the volume.
  src->setVolume(soundLevel * std::min(gain, 1.f));
  if (!src->isPlaying()) src->play();
}

void csAudioManager::PlayMusic(std::string_view name) {
  // The fade rides on this surviving object: left running it would lower the next run too.
  world().tweens().cancel(fade_);
  fade_ = 0;
  // Only the named track goes back to the stored level here; RestoreMusicVolume does that for all
  // of them.
  if (engine::AudioSource* src = musicSource(name)) {
    src->setVolume(musicLevel);
    src->play();
  }
}

void csAudioManager::PauseMusic(std::string_view name) {
  if (engine::AudioSource* src = musicSource(name)) src->pause();
}

void csAudioManager::StopMusic(std::string_view name) {
  if (engine::AudioSource* src = musicSource(name); src && src->isPlaying()) src->stop();
}

// Leaves a running track where it is instead of starting it over. Unlike PlayMusic it neither ends
// a fade nor sets the volume.
void csAudioManager::IfNotPlayingStart(std::string_view name) {
  if (engine::AudioSource* src = musicSource(name); src && !src->isPlaying()) src->play();
}

void csAudioManager::RestoreMusicVolume() {
  // Cancelled before the volumes are set, or the fade's next step would lower them again.
  world().tweens().cancel(fade_);
  fade_ = 0;
  stopMusic(musicLevel);
}

void csAudioManager::IfPausedStart(std::string_view name) { IfNotPlayingStart(name); }

// Applies the value to sources already playing too, so a change is heard at once, then saves it
// for the next awake to read.
void csAudioManager::SetSoundValue(float value) {
  for (Sound& s : sounds)
    if (auto* src = s.source.get()) src->setVolume(value);
  soundLevel = value;
  world().services().prefs->setFloat(keys::SoundLvl.name, value);
}

void csAudioManager::SetMusicValue(float value) {
  for (Sound& s : music)
    if (auto* src = s.source.get()) src->setVolume(value);
  musicLevel = value;
  world().services().prefs->setFloat(keys::MusicLvl.name, value);
}

void csAudioManager::GameOverLowerMusic() {
  engine::Ref<csAudioManager> self(this);
  // Ends an earlier fade first, so two tweens never write the same volumes. With musicLevel at 0.5
  // the new one runs from 0.5 down to 0.1.
  world().tweens().cancel(fade_);
  fade_ = world()
      .tweens()
      .value(&gameObject(), musicLevel, musicLevel * 0.2f, 3.f)
      .setEase(engine::Ease::InOutExpo)
      .onUpdate([self](float v) {
        if (csAudioManager* m = self.get()) m->stopMusic(v);
      })
      .id();
}

// Sets the volume of every track and leaves playback running; musicLevel stays as it was.
void csAudioManager::stopMusic(float volume) {
  for (Sound& s : music)
    if (auto* src = s.source.get()) src->setVolume(volume);
}

void csMusicSliderHandler::start() {
  csAudioManager* m = csAudioManager::Instance.get();
  engine::Slider* slider = _slider.get();
  if (!m || !slider) return;
  // Set before the listener is added, so showing the current level does not come back as a change
  // and get saved. This runs in start because the manager sets Instance in awake.
  slider->setValue(m->musicLevel);
  slider->addListener([](float v) {
    if (csAudioManager* mgr = csAudioManager::Instance.get()) mgr->SetMusicValue(v);
  });
}

void csSoundSliderHandler::start() {
  csAudioManager* m = csAudioManager::Instance.get();
  engine::Slider* slider = _slider.get();
  if (!m || !slider) return;
  slider->setValue(m->soundLevel);
  // Looks the manager up on each change instead of keeping `m`, which could be gone by then.
  slider->addListener([](float v) {
    if (csAudioManager* mgr = csAudioManager::Instance.get()) mgr->SetSoundValue(v);
  });
}

}  // namespace game
