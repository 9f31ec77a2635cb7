#include "game/run/burner_sound.h"

#include <algorithm>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/run/player.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace game {

void BurnerSound::update() {
  const Player* p = player.get();
  // A pause stops the burner's force, so its sound goes quiet too; the fade runs on real time.
  const bool roaring = p && p->addForce && world().timeScale() > 0.f;
  const float dt = time().unscaledDeltaTime;
  const float before = level_;
  level_ = roaring ? std::min(1.f, level_ + dt / std::max(attack, 1e-3f))
                   : std::max(0.f, level_ - dt / std::max(release, 1e-3f));
  if (level_ == 0.f && before == 0.f) return;
  if (!audio_) audio_ = world().findObjectOfType<csAudioManager>();
  if (csAudioManager* audio = audio_.get()) audio->SetLoopGain("burner", level_ * volume);
}

}  // namespace game
