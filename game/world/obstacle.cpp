#include "game/world/obstacle.h"

#include <cmath>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/player.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render_components.h"

namespace game {

namespace {

void playSound(engine::World& world, std::string_view name) {
  if (auto* audio = world.findObjectOfType<csAudioManager>()) audio->PlaySound(name);
}

Player* playerOf(engine::GameObject* balloon) { return balloon ? balloon->getComponent<Player>() : nullptr; }

// A piece whose range the border already took is gone, even while it waits for the frame's end.
bool groupRemoved(const engine::GameObject& piece) {
  for (const engine::GameObject* o = &piece; o; o = o->transform.parent())
    if (auto* group = o->getComponent<ObstacleGroupManager>(); group && group->isRemoved()) return true;
  return false;
}

}  // namespace

void ObstacleContact::start() { player_ = world().findWithTag("Player"); }

void ObstacleContact::onTriggerEnter(engine::Collider2D& other) {
  // Destruction waits for the frame's end; later contacts in the same frame must not count twice.
  if (finished_ || groupRemoved(gameObject())) return;
  const engine::GameObject& o = other.gameObject();
  if (o.compareTag("Border")) {
    finished_ = true;
    world().destroy(&gameObject());
    return;
  }
  if (o.compareTag("Player")) {
    finished_ = true;
    if (Player* p = playerOf(player_.get())) p->killPlayer(objectType());
    destroyByContact();
    return;
  }
  // The barrier's field reaches further than the shield's, so it meets every obstacle first:
  // while the timed shield is up it takes the hit, and the one-hit barrier waits for later.
  Player* balloon = playerOf(player_.get());
  const bool shieldTakesIt = o.name() == "Shield" || (o.name() == "Barrier" && balloon && balloon->isShieldUp());
  if (shieldTakesIt) {
    finished_ = true;
    if (auto* tracker = world().findObjectOfType<CurrentGoalHandler>()) tracker->destroyWithShield(objectType());
    destroyByContact();
    return;
  }
  if (o.name() == "Barrier") {
    finished_ = true;
    if (auto* tracker = world().findObjectOfType<CurrentGoalHandler>()) tracker->destroyWithBarrier(objectType());
    engine::instantiate(world(), explosion, gameObject().transform.position(), gameObject().transform.rotation());
    if (balloon) balloon->removeBarrierLayer();
    if (playsDestroySound()) playSound(world(), "rockdestroy");
    world().destroy(&gameObject());
  }
}

void ObstacleContact::clearAway() {
  if (finished_ || groupRemoved(gameObject())) return;
  finished_ = true;
  destroyByContact();
}

void ObstacleContact::destroyByContact() {
  engine::instantiate(world(), explosion, gameObject().transform.position(), gameObject().transform.rotation());
  if (playsDestroySound()) playSound(world(), "rockdestroy");
  world().destroy(&gameObject());
}

void MeteorObstacle::update() {
  // Drawn every frame, so the spin jitters.
  const int rate = world().random().range(20, 50);
  if (engine::GameObject* s = objectSprite.get()) s->transform.localRotation += static_cast<float>(rate) * time().deltaTime;
}

void ShurikenObstacle::update() {
  if (engine::GameObject* s = objectSprite.get()) s->transform.localRotation += kSpinDegreesPerSecond * time().deltaTime;
}

void WitchObstacle::start() {
  ObstacleContact::start();
  pos_ = gameObject().transform.position();
  playSound(world(), "witch");
}

void WitchObstacle::update() {
  engine::Transform& t = gameObject().transform;
  pos_ = pos_ - t.right() * (time().deltaTime * moveSpeed);
  // The absolute clock keeps every witch in step.
  const float bob = static_cast<float>(std::sin(world().clock() * static_cast<double>(frequency))) * magnitude;
  t.setPosition(pos_ + t.up() * bob);
}

void ObstacleGroupManager::onTriggerEnter(engine::Collider2D& other) {
  if (removed_ || !other.gameObject().compareTag("Border")) return;
  removed_ = true;
  world().destroy(&gameObject());
}

void ExplosionBurst::start() {
  world().destroy(&gameObject(), lifetime);
  const auto& children = gameObject().transform.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::GameObject* c = children[i];
    // Each piece flies out along where it sits; a fixed pattern keeps the game's random draws untouched.
    engine::Vec2 dir = c->transform.localPosition.normalized();
    if (dir == engine::Vec2{}) dir = {0.f, 1.f};
    const float pace = 0.7f + 0.15f * static_cast<float>(i % 4);
    const float spin = (i % 2 == 0 ? 1.f : -1.f) * (180.f + 60.f * static_cast<float>(i % 3));
    pieces_.push_back({c, dir * (speed * pace), spin});
  }
}

void ExplosionBurst::update() {
  const float dt = time().deltaTime;
  age_ += dt;
  const float fade = lifetime > 0.f ? engine::clamp01(1.f - age_ / lifetime) : 0.f;
  for (Piece& p : pieces_) {
    engine::GameObject* o = p.object.get();
    if (!o) continue;
    p.velocity.y -= gravity * dt;
    o->transform.localPosition += p.velocity * dt;
    o->transform.localRotation += p.spin * dt;
    if (auto* r = o->getComponent<engine::SpriteRenderer>()) r->color.a = fade;
  }
}

}  // namespace game
