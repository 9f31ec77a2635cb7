#pragma once
// The burner's roar follows the burner: it swells in on a touch, loops quietly while held and
// fades out on release, in a pause and at the crash, never cut off mid-wave.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

class Player;
class csAudioManager;

class BurnerSound : public engine::Component {
 public:
  engine::Ref<Player> player;
  /// The loop's volume while held, as a share of the stored sound level.
  float volume = 0.35f;
  /// Seconds to swell in and to fade out.
  float attack = 0.05f;
  float release = 0.3f;

  void update() override;
  /// 0 silent .. 1 roaring, before `volume` and the sound level.
  float level() const { return level_; }

 private:
  engine::Ref<csAudioManager> audio_;
  float level_ = 0.f;
};

}  // namespace game
