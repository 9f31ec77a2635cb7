#pragma once
// CPU particle emitters: rain, snow, stars, bursts. An emitter may have child emitters on its
// child objects; play and stop can include them. Particles live in a pool sized once, so a
// running emitter never allocates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec2 position;  // world units; world space unless `localSpace`
    Vec2 velocity;
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.1f;
    float rotation = 0.f;     // degrees
    float spin = 0.f;         // degrees per second
    Color color = Color::white();
    float swayPhase = 0.f;    // radians, so flakes do not wobble in step
  };

  // Settings (scene data).
  std::string sprite;              // a sprite name as SpriteRenderer takes; empty draws a soft dot
  int maxParticles = 200;          // pool size, fixed at awake
  float emissionRate = 10.f;       // particles per second while emitting
  bool playOnAwake = false;
  bool looping = true;             // false: emit for `duration` seconds, then stop emitting
  float duration = 1.f;
  Vec2 lifetime{1.f, 1.f};         // min, max seconds
  Vec2 speed{1.f, 1.f};            // min, max units/s along `direction` ± `spreadDegrees`/2
  Vec2 direction{0.f, 1.f};
  float spreadDegrees = 0.f;
  Vec2 sizeRange{0.1f, 0.1f};
  Vec2 spinRange{0.f, 0.f};
  Vec2 gravity{0.f, 0.f};          // units/s²
  Vec2 shapeExtents{0.f, 0.f};     // emission box half-extents around the object
  Color startColor = Color::white();
  Color endColor = Color::white();  // colour at the end of life (alpha fades with it)
  float sway = 0.f;                 // sideways wobble amplitude (snow), units/s
  bool localSpace = false;          // particles follow the object (stars on the camera)
  bool useUnscaledTime = false;
  int sortingLayer = 0;
  int sortingOrder = 0;
  bool additive = false;

  void play(bool withChildren = true);
  /// Stops emitting; particles in flight finish their life.
  void stop(bool withChildren = true);
  /// Emits `count` particles now, playing or not.
  void emit(int count);
  void clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_; }
  int particleCount() const { return static_cast<int>(alive_); }
  /// Live particles, [0, particleCount()).
  const Particle* particles() const { return pool_.data(); }
  /// Where a live particle is in the world (a local-space particle rides on the object's position).
  Vec2 worldPosition(const Particle& p) const;
  /// Pool size once awake (0 before).
  int capacity() const { return static_cast<int>(pool_.size()); }

  void awake() override;
  void update() override;

 private:
  void spawnOne();
  template <class F>
  void forTree(bool withChildren, F&& f);
  std::vector<Particle> pool_;
  Random random_;  // its own source: the world's one drives the spawner and must stay untouched
  std::size_t alive_ = 0;
  bool playing_ = false;
  float emitAccumulator_ = 0.f;
  float playTime_ = 0.f;
};

}  // namespace engine
