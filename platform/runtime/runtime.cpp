#include "platform/runtime/runtime.h"

#include "platform/audio/simulated_audio_device.h"
#include "platform/physics/box2d_physics.h"

namespace engine {

Runtime::Runtime(std::unique_ptr<PrefStore> prefs, std::unique_ptr<AudioDevice> audio, std::uint64_t seed)
    : prefs_(prefs ? std::move(prefs) : std::make_unique<PrefStore>()),
      audio_(audio ? std::move(audio) : std::make_unique<SimulatedAudioDevice>()) {
  Services s;
  s.prefs = prefs_.get();
  s.audio = audio_.get();
  s.input = &input_;
  s.display = &display_;
  s.platform = &services_;
  s.ads = &ads_;
  s.review = &review_;
  s.updates = &updates_;
  s.notifications = &notifications_;
  s.ui = &ui_;
  world_ = std::make_unique<World>(s, seed);
  world_->setPhysics(std::make_unique<Box2DPhysics>());
  world_->onInputPhase = [this](World& w) {
    input_.beginFrame();
    ui_.process(w, input_, static_cast<float>(display_.width), static_cast<float>(display_.height));
    // After the UI, so a SKIP pressed this frame ends the clip this frame; unscaled, since
    // the game behind may be paused.
    ads_.advance(w.time().unscaledDeltaTime);
    review_.advance(w.time().unscaledDeltaTime);
    updates_.advance(w.time().unscaledDeltaTime);
    notifications_.advance();
    linkNotice_.advance(display_);
  };
  ads_.attach(world_.get());
  review_.attach(world_.get());
  linkNotice_.attach(world_.get());
  ads_.initialize(services_.isIOS() ? kAdsGameIdIOS : kAdsGameIdAndroid, kAdsTestMode);
}

Runtime::~Runtime() {
  // Objects go first: their hooks still reach the store and the audio device.
  world_->clear();
}

void Runtime::frame(float realSeconds) {
  audio_->update(realSeconds);
  world_->frame(realSeconds);
}

}  // namespace engine
