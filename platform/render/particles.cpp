#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSwayHertz = 0.6f;  // a slow drift from side to side, like flakes in still air

std::uint64_t splitmix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

float between(Random& r, Vec2 range) { return range.x == range.y ? range.x : r.range(range.x, range.y); }

}  // namespace

template <class F>
void ParticleSystem::forTree(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  auto visit = [&](auto& self, const GameObject& o) -> void {
    for (GameObject* child : o.transform.children()) {
      for (std::size_t i = 0; i < child->componentCount(); ++i)
        if (auto* p = dynamic_cast<ParticleSystem*>(&child->componentAt(i))) f(*p);
      self(self, *child);
    }
  };
  visit(visit, gameObject());
}

void ParticleSystem::awake() {
  pool_.assign(static_cast<std::size_t>(std::max(0, maxParticles)), Particle{});
  alive_ = 0;
  // A copy of the world's source is read, never the source itself, so the spawner's draws
  // stay as they are; the serial keeps two emitters made at the same moment apart.
  Random base = world().random();
  std::uint64_t from = (static_cast<std::uint64_t>(base.nextU32()) << 32) | base.nextU32();
  random_.setSeed(splitmix(from ^ splitmix(serial())));
  if (playOnAwake) play(false);
}

void ParticleSystem::play(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    if (p.playing_) return;
    p.playing_ = true;
    p.playTime_ = 0.f;
    p.emitAccumulator_ = 0.f;
  });
}

void ParticleSystem::stop(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) {
    p.playing_ = false;
    p.emitAccumulator_ = 0.f;
  });
}

void ParticleSystem::clear(bool withChildren) {
  forTree(withChildren, [](ParticleSystem& p) { p.alive_ = 0; });
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count && alive_ < pool_.size(); ++i) spawnOne();
}

Vec2 ParticleSystem::worldPosition(const Particle& p) const {
  return localSpace ? gameObject().transform.position() + p.position : p.position;
}

void ParticleSystem::spawnOne() {
  if (alive_ >= pool_.size()) return;
  Particle& p = pool_[alive_++];
  // The draw order is fixed so a seed always gives the same particles.
  Vec2 offset{between(random_, {-shapeExtents.x, shapeExtents.x}), between(random_, {-shapeExtents.y, shapeExtents.y})};
  p.position = localSpace ? offset : gameObject().transform.position() + offset;
  float angle = std::atan2(direction.y, direction.x);
  if (spreadDegrees != 0.f) angle += between(random_, {-spreadDegrees / 2.f, spreadDegrees / 2.f}) * kPi / 180.f;
  float s = between(random_, speed);
  p.velocity = {std::cos(angle) * s, std::sin(angle) * s};
  p.lifetime = std::max(1e-4f, between(random_, lifetime));
  p.size = between(random_, sizeRange);
  p.spin = between(random_, spinRange);
  p.rotation = p.spin != 0.f ? random_.range(0.f, 360.f) : 0.f;
  p.swayPhase = sway != 0.f ? random_.range(0.f, 2.f * kPi) : 0.f;
  p.age = 0.f;
  p.color = startColor;
}

void ParticleSystem::update() {
  const float dt = useUnscaledTime ? time().unscaledDeltaTime : time().deltaTime;
  if (!(dt > 0.f)) return;

  Vec2 across = Vec2{-direction.y, direction.x}.normalized();
  if (across == Vec2{}) across = {1.f, 0.f};
  std::size_t kept = 0;
  for (std::size_t i = 0; i < alive_; ++i) {
    Particle p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    if (sway != 0.f) p.position += across * (sway * std::sin(2.f * kPi * kSwayHertz * p.age + p.swayPhase) * dt);
    p.rotation += p.spin * dt;
    p.color = lerp(startColor, endColor, p.age / p.lifetime);
    pool_[kept++] = p;  // in place and in order, so the drawing order of survivors holds
  }
  alive_ = kept;

  if (!playing_) return;
  float emitting = dt;
  if (!looping) {
    emitting = std::min(dt, std::max(0.f, duration - playTime_));
    playTime_ += dt;
  }
  emitAccumulator_ += std::max(0.f, emissionRate) * emitting;
  // A hair of slack: five steps of 0.2 must make one particle, not wait for a sixth.
  float due = std::floor(emitAccumulator_ + 1e-4f);
  if (due >= 1.f) {
    emitAccumulator_ -= due;
    if (!std::isfinite(emitAccumulator_)) emitAccumulator_ = 0.f;
    // A full pool drops the rest rather than saving them for a burst later.
    std::size_t room = pool_.size() - alive_;
    std::size_t n = due >= static_cast<float>(room) ? room : static_cast<std::size_t>(due);
    for (std::size_t i = 0; i < n; ++i) spawnOne();
  }
  if (!looping && playTime_ >= duration) {
    playing_ = false;
    emitAccumulator_ = 0.f;
  }
}

}  // namespace engine
