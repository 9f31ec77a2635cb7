// One file past the usual size: every step of the Impl below (Box2D's callbacks, the sync of
// bodies and colliders, the write-back, contact delivery) works on the same owner bookkeeping.
#include "platform/physics/box2d_physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box2d_shapes.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

namespace engine {

namespace {

using namespace box2d_shapes;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// A pose read back through the transform hierarchy.
bool samePose(Vec2 a, Vec2 b) { return near(a, b, 1e-6f); }
bool samePose(float degreesA, float degreesB) { return near(degreesA, degreesB, 1e-6f); }

struct Owner;

/// What a fixture's user pointer points at; it lives exactly as long as its fixture.
struct FixtureTag {
  Ref<Collider2D> collider;
  Ref<GameObject> bodyObject;  // the object carrying the collider's rigid body; null without one
  const Owner* owner = nullptr;
  int layer = 0;
  bool trigger = false;
};

FixtureTag* tagOf(b2Fixture* f) { return reinterpret_cast<FixtureTag*>(f->GetUserData().pointer); }

struct ColliderEntry {
  Ref<Collider2D> collider;
  const Collider2D* raw = nullptr;
  Owner* owner = nullptr;
  b2Fixture* fixture = nullptr;
  std::unique_ptr<FixtureTag> tag;
  ShapeKey key;
  bool keyed = false;
  bool dead = false;
};

/// An object whose Box2D bodies carry fixtures: one with a live Rigidbody2D, or a collider's
/// object with no rigid body up its tree (moved by its transform).
struct Owner {
  Ref<GameObject> object;
  const GameObject* raw = nullptr;
  bool rigid = false;
  Ref<Rigidbody2D> rigidbody;
  Rigidbody2D::BodyType type = Rigidbody2D::BodyType::Static;
  // Box2D only makes contacts when a dynamic body is involved, so the triggers of a body that
  // is not dynamic ride on a weightless dynamic body of their own, placed with it every step.
  b2Body* main = nullptr;
  b2Body* sensors = nullptr;
  std::vector<ColliderEntry*> colliders;
  Vec2 position;
  float degrees = 0.f;
  bool placed = false;
  bool massDirty = true;
  float appliedMass = -1.f;
  float appliedGravityScale = 1.f;
  b2Vec2 positionBeforeStep;
  float angleBeforeStep = 0.f;
  bool sweeping = false;  // a kinematic movePosition: the velocity is borrowed for one step
  b2Vec2 keptVelocity;
  bool dead = false;

  bool dynamic() const { return rigid && type == Rigidbody2D::BodyType::Dynamic; }
  b2BodyType mainType() const {
    if (!rigid) return b2_staticBody;
    switch (type) {
      case Rigidbody2D::BodyType::Dynamic:
        return b2_dynamicBody;
      case Rigidbody2D::BodyType::Kinematic:
        return b2_kinematicBody;
      case Rigidbody2D::BodyType::Static:
        break;
    }
    return b2_staticBody;
  }
};

struct BegunContact {
  Ref<Collider2D> a, b;
  Ref<GameObject> bodyA, bodyB;
};

class Waker : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    if (fixture->GetBody()->GetType() == b2_dynamicBody) fixture->GetBody()->SetAwake(true);
    return true;
  }
};

}  // namespace

struct Box2DPhysics::Impl : b2ContactFilter, b2ContactListener {
  explicit Impl(Vec2 gravity) : world(toB2(gravity)) {
    world.SetContactFilter(this);
    world.SetContactListener(this);
  }

  // Declared before the world so that the world (and every fixture) goes first.
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::unordered_map<const Collider2D*, ColliderEntry*> colliderIndex;
  std::vector<std::unique_ptr<Owner>> owners;
  std::unordered_map<const GameObject*, Owner*> ownerIndex;
  std::vector<Ref<Collider2D>> pendingColliders;
  std::vector<Ref<Rigidbody2D>> pendingBodies;
  std::vector<BegunContact> begun;
  std::vector<BegunContact> delivering;  // the batch being delivered; storage reused with `begun`
  // Pairs that touched when a fixture was made again (new shape, scale or body): meeting again in
  // the coming step is the same contact, not a new one.
  std::vector<std::pair<const Collider2D*, const Collider2D*>> carried;
  const CollisionMatrix* matrix = nullptr;
  int matrixVersion = 0;
  bool adopted = false;
  b2World world;

  // --- Box2D callbacks (the world is locked: only look and note)

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const FixtureTag* a = tagOf(fa);
    const FixtureTag* b = tagOf(fb);
    if (!a || !b || a->owner == b->owner) return false;  // parts of one body never meet
    return !matrix || matrix->collides(a->layer, b->layer);
  }

  void BeginContact(b2Contact* contact) override {
    const FixtureTag* a = tagOf(contact->GetFixtureA());
    const FixtureTag* b = tagOf(contact->GetFixtureB());
    if (!a || !b || !(a->trigger || b->trigger)) return;  // solid against solid is the solver's business
    if (!carried.empty()) {
      const Collider2D *ca = a->collider.get(), *cb = b->collider.get();
      auto it = std::find_if(carried.begin(), carried.end(), [&](const auto& p) {
        return (p.first == ca && p.second == cb) || (p.first == cb && p.second == ca);
      });
      if (it != carried.end()) {
        carried.erase(it);
        return;
      }
    }
    begun.push_back({a->collider, b->collider, a->bodyObject, b->bodyObject});
  }

  // Notes the trigger contacts a fixture about to be made again is in.
  void carryContacts(b2Fixture* fixture) {
    const FixtureTag* self = tagOf(fixture);
    for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
      b2Contact* c = edge->contact;
      if (!c->IsTouching() || (c->GetFixtureA() != fixture && c->GetFixtureB() != fixture)) continue;
      const FixtureTag* other = tagOf(c->GetFixtureA() == fixture ? c->GetFixtureB() : c->GetFixtureA());
      if (self && other && (self->trigger || other->trigger) && self->collider && other->collider)
        carried.emplace_back(self->collider.get(), other->collider.get());
    }
  }

  // --- bookkeeping

  // Colliders and bodies that went live before this physics was set never enlisted.
  void adopt(World& w) {
    adopted = true;
    matrixVersion = w.collisionMatrix().version();
    for (GameObject* o : w.allObjects()) {
      if (!o->activeInHierarchy()) continue;
      for (std::size_t i = 0; i < o->componentCount(); ++i) {
        Component& c = o->componentAt(i);
        if (!c.isLive()) continue;
        if (auto* body = dynamic_cast<Rigidbody2D*>(&c)) pendingBodies.emplace_back(body);
        if (auto* collider = dynamic_cast<Collider2D*>(&c)) pendingColliders.emplace_back(collider);
      }
    }
  }

  Owner* findOwner(const GameObject* o) const {
    auto it = ownerIndex.find(o);
    return it != ownerIndex.end() && !it->second->dead && it->second->object.get() == o ? it->second : nullptr;
  }

  Owner& ownerFor(GameObject& o) {
    if (Owner* found = findOwner(&o)) return *found;
    auto owner = std::make_unique<Owner>();
    owner->object = &o;
    owner->raw = &o;
    Owner& ref = *owner;
    owners.push_back(std::move(owner));
    ownerIndex[&o] = &ref;
    return ref;
  }

  // The body a collider belongs to: the nearest live rigid body up its tree, else its own.
  Owner& ownerOf(Collider2D& c, Owner* current) {
    // A top-level object's body is its own, whether a rigid body or implicit: no look-up needed.
    if (current && !current->dead && current->raw == &c.gameObject() && !c.gameObject().transform.parent())
      return *current;
    for (const GameObject* o = &c.gameObject(); o; o = o->transform.parent())
      if (Owner* found = findOwner(o); found && found->rigid) return *found;
    return ownerFor(c.gameObject());
  }

  void destroyBody(b2Body*& body) {
    if (body) world.DestroyBody(body);
    body = nullptr;
  }

  // Drops the owner's Box2D bodies; its colliders get fixtures again when next synced.
  void resetBodies(Owner& owner) {
    for (ColliderEntry* e : owner.colliders)
      if (e->fixture) carryContacts(e->fixture);
    destroyBody(owner.main);
    destroyBody(owner.sensors);
    for (ColliderEntry* e : owner.colliders) {
      e->fixture = nullptr;
      e->tag.reset();
      e->keyed = false;
    }
    owner.placed = false;
    owner.massDirty = true;
    owner.sweeping = false;
  }

  void retire(Owner& owner) {
    resetBodies(owner);
    for (ColliderEntry* e : owner.colliders) e->owner = nullptr;
    owner.colliders.clear();
    owner.dead = true;
    if (auto it = ownerIndex.find(owner.raw); it != ownerIndex.end() && it->second == &owner) ownerIndex.erase(it);
  }

  void destroyFixture(ColliderEntry& e) {
    if (e.fixture) {
      b2Body* body = e.fixture->GetBody();
      body->DestroyFixture(e.fixture);
      if (e.owner && body == e.owner->main) e.owner->massDirty = true;
    }
    e.fixture = nullptr;
    e.tag.reset();
  }

  void detach(ColliderEntry& e) {
    destroyFixture(e);
    e.keyed = false;
    if (e.owner) std::erase(e.owner->colliders, &e);
    e.owner = nullptr;
  }

  b2Body& bodyFor(Owner& owner, bool trigger) {
    const bool onMain = !trigger || owner.dynamic();
    b2Body*& slot = onMain ? owner.main : owner.sensors;
    if (!slot) {
      const Transform& t = owner.object->transform;
      b2BodyDef def;
      def.type = onMain ? owner.mainType() : b2_dynamicBody;
      def.position = toB2(t.position());
      def.angle = t.rotation() / kDegreesPerRadian;
      if (!onMain) {
        def.gravityScale = 0.f;
        def.fixedRotation = true;
      }
      slot = world.CreateBody(&def);
      if (onMain) {
        owner.massDirty = true;
        owner.appliedGravityScale = def.gravityScale;
      }
    }
    return *slot;
  }

  // Static bodies never wake anything: whatever trigger may now touch a moved one must look.
  void wakeAround(b2Body& body) {
    Waker waker;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world.QueryAABB(&waker, f->GetAABB(i));
  }

  void wake(b2Body& body) {
    if (body.GetType() == b2_staticBody)
      wakeAround(body);
    else
      body.SetAwake(true);
  }

  void rebuild(ColliderEntry& e, const ShapeKey& key, int layer) {
    if (e.fixture) carryContacts(e.fixture);
    destroyFixture(e);
    e.key = key;
    e.keyed = true;
    Collider2D& c = *e.collider;
    if (key.problem) {
      log::error("physics: " + c.gameObject().name() + ": " + key.problem);
      return;
    }
    Owner& owner = *e.owner;
    b2Body& body = bodyFor(owner, key.trigger);
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2FixtureDef def;
    if (key.kind == ColliderOutline::Kind::Circle) {
      circle.m_p = toB2(key.points[0]);
      circle.m_radius = key.radius;
      def.shape = &circle;
    } else {
      std::array<b2Vec2, ColliderOutline::maxPoints> points;
      for (int i = 0; i < key.count; ++i)
        points[static_cast<std::size_t>(i)] = toB2(key.points[static_cast<std::size_t>(i)]);
      polygon.Set(points.data(), key.count);
      def.shape = &polygon;
    }
    e.tag = std::make_unique<FixtureTag>();
    e.tag->collider = e.collider;
    if (owner.rigid) e.tag->bodyObject = owner.object;
    e.tag->owner = &owner;
    e.tag->layer = layer;
    e.tag->trigger = key.trigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(e.tag.get());
    def.isSensor = key.trigger;
    def.density = key.trigger ? 0.f : 1.f;  // the rigid body's mass is spread over its solid shapes
    def.friction = 0.4f;
    e.fixture = body.CreateFixture(&def);
    if (&body == owner.main) owner.massDirty = true;
    wake(body);
  }

  // --- the sync before each step

  void syncBodies() {
    for (auto& owner : owners) {
      if (owner->dead) continue;
      if (!owner->object) {
        retire(*owner);
        continue;
      }
      if (!owner->rigid) continue;
      Rigidbody2D* rb = owner->rigidbody.get();
      if (!rb || !rb->isLive()) {
        if (rb) rb->simulated_ = false;
        resetBodies(*owner);
        owner->rigid = false;
        owner->rigidbody.reset();
      } else if (rb->bodyType != owner->type) {
        resetBodies(*owner);  // triggers move between the main and the sensor body
        owner->type = rb->bodyType;
      }
    }
    std::vector<Ref<Rigidbody2D>> batch;
    batch.swap(pendingBodies);
    for (auto& ref : batch) {
      Rigidbody2D* rb = ref.get();
      if (!rb || !rb->isLive()) continue;
      Owner& owner = ownerFor(rb->gameObject());
      if (owner.rigid) continue;
      resetBodies(owner);
      owner.rigid = true;
      owner.rigidbody = rb;
      owner.type = rb->bodyType;
    }
  }

  void syncColliders() {
    std::vector<Ref<Collider2D>> batch;
    batch.swap(pendingColliders);
    for (auto& ref : batch) {
      Collider2D* c = ref.get();
      if (!c || !c->isLive()) continue;
      auto [it, added] = colliderIndex.try_emplace(c, nullptr);
      if (!added && it->second->collider.get() == c) continue;
      if (!added) it->second->collider.reset();  // a dead one at the same address
      auto entry = std::make_unique<ColliderEntry>();
      entry->collider = c;
      entry->raw = c;
      it->second = entry.get();
      colliders.push_back(std::move(entry));
    }

    for (auto& entry : colliders) {
      ColliderEntry& e = *entry;
      Collider2D* c = e.collider.get();
      if (!c || !c->isLive()) {
        detach(e);
        e.dead = true;
        if (auto it = colliderIndex.find(e.raw); it != colliderIndex.end() && it->second == &e) colliderIndex.erase(it);
        continue;
      }
      Owner& owner = ownerOf(*c, e.owner);
      if (e.owner != &owner) {
        detach(e);
        e.owner = &owner;
        owner.colliders.push_back(&e);
      }
      const ShapeKey key = makeKey(*c, *owner.object);
      const int layer = c->gameObject().layer();
      if (!e.keyed || !key.sameAs(e.key)) {
        rebuild(e, key, layer);
      } else if (e.tag && e.tag->layer != layer) {
        e.tag->layer = layer;
        e.fixture->Refilter();
        wake(*e.fixture->GetBody());
        pairAtNextStep(*e.fixture->GetBody());
      }
    }
    std::erase_if(colliders, [](const auto& e) { return e->dead; });
  }

  void place(Owner& owner, Vec2 position, float degrees) {
    for (b2Body* body : {owner.main, owner.sensors}) {
      if (!body) continue;
      body->SetTransform(toB2(position), degrees / kDegreesPerRadian);
      wake(*body);
    }
    owner.position = position;
    owner.degrees = degrees;
    owner.placed = true;
  }

  void applyMass(Owner& owner, float mass) {
    b2Body& body = *owner.main;
    body.ResetMassData();
    b2MassData data;
    body.GetMassData(&data);
    mass = std::max(mass, 1e-4f);
    if (data.mass > 0.f) {
      data.I *= mass / data.mass;  // inertia grows with density, as the mass does
    } else {
      data.center.SetZero();
      data.I = 0.f;
    }
    data.mass = mass;
    body.SetMassData(&data);
    owner.appliedMass = mass;
    owner.massDirty = false;
  }

  void applyRigid(Owner& owner, Rigidbody2D& rb, float dt) {
    b2Body& body = *owner.main;
    if (owner.dynamic()) {
      if (rb.gravityScale != owner.appliedGravityScale) {
        body.SetGravityScale(rb.gravityScale);
        body.SetAwake(true);
        owner.appliedGravityScale = rb.gravityScale;
      }
      body.SetLinearDamping(std::max(0.f, rb.linearDrag));
      body.SetAngularDamping(std::max(0.f, rb.angularDrag));
      if (body.IsFixedRotation() != rb.freezeRotation) {
        body.SetFixedRotation(rb.freezeRotation);
        owner.massDirty = true;
      }
      if (owner.massDirty || rb.mass != owner.appliedMass) applyMass(owner, rb.mass);
    }
    if (rb.moveRequested_) {
      rb.moveRequested_ = false;
      if (owner.type == Rigidbody2D::BodyType::Kinematic) {
        owner.sweeping = true;
        owner.keptVelocity = body.GetLinearVelocity();
        body.SetLinearVelocity(toB2((rb.moveTarget_ - fromB2(body.GetPosition())) / dt));
      } else {
        owner.object->transform.setPosition(rb.moveTarget_);
        place(owner, rb.moveTarget_, owner.degrees);
      }
    }
    if (rb.velocityChanged_) {
      rb.velocityChanged_ = false;
      if (owner.sweeping)
        owner.keptVelocity = toB2(rb.velocity_);
      else
        body.SetLinearVelocity(toB2(rb.velocity_));
    }
    if (owner.dynamic() && (rb.force_.x != 0.f || rb.force_.y != 0.f)) body.ApplyForceToCenter(toB2(rb.force_), true);
    rb.force_ = {};
    if (owner.sensors) {
      owner.sensors->SetLinearVelocity(body.GetLinearVelocity());
      owner.sensors->SetAngularVelocity(body.GetAngularVelocity());
    }
  }

  void syncOwners(float dt) {
    for (auto& entry : owners) {
      Owner& owner = *entry;
      if (owner.dead) continue;
      if (!owner.rigid && owner.colliders.empty()) {
        retire(owner);
        continue;
      }
      if (owner.sensors && !owner.sensors->GetFixtureList()) destroyBody(owner.sensors);
      if (!owner.rigid && owner.main && !owner.main->GetFixtureList()) destroyBody(owner.main);
      if (owner.rigid && !owner.main) bodyFor(owner, false);
      const Transform& t = owner.object->transform;
      const Vec2 position = t.position();
      const float degrees = t.rotation();
      if (!owner.placed || !samePose(position, owner.position) || !samePose(degrees, owner.degrees))
        place(owner, position, degrees);
      if (owner.rigid) applyRigid(owner, *owner.rigidbody, dt);
      if (owner.main) {
        owner.positionBeforeStep = owner.main->GetPosition();
        owner.angleBeforeStep = owner.main->GetAngle();
      }
    }
    std::erase_if(owners, [](const auto& o) { return o->dead; });
  }

  // Box2D pairs refiltered proxies only at the end of the next step, one step late, unless a
  // body was placed since the last one: placing one where it is makes the step start with it.
  static void pairAtNextStep(b2Body& body) { body.SetTransform(body.GetPosition(), body.GetAngle()); }

  // A switched pair must stop (or restart) contacts that already exist, triggers included.
  void syncFilter() {
    if (matrix->version() == matrixVersion) return;
    matrixVersion = matrix->version();
    for (auto& e : colliders)
      if (e->fixture) e->fixture->Refilter();
    for (auto& owner : owners) {
      if (owner->main) owner->main->SetAwake(true);
      if (owner->sensors) owner->sensors->SetAwake(true);
    }
    if (b2Body* any = world.GetBodyList()) pairAtNextStep(*any);
  }

  // --- after the step

  void writeBack() {
    for (auto& entry : owners) {
      Owner& owner = *entry;
      if (!owner.rigid || !owner.main) continue;
      Rigidbody2D& rb = *owner.rigidbody;
      b2Body& body = *owner.main;
      if (owner.type != Rigidbody2D::BodyType::Static) {
        const b2Vec2 p = body.GetPosition();
        const float angle = body.GetAngle();
        if (p != owner.positionBeforeStep || angle != owner.angleBeforeStep) {
          Transform& t = owner.object->transform;
          t.setPosition(fromB2(p));
          owner.position = fromB2(p);
          if (!rb.freezeRotation) {
            t.setRotation(angle * kDegreesPerRadian);
            owner.degrees = angle * kDegreesPerRadian;
          }
        }
        if (owner.sweeping) {
          owner.sweeping = false;
          body.SetLinearVelocity(owner.keptVelocity);
          if (owner.sensors) owner.sensors->SetLinearVelocity(owner.keptVelocity);
        }
        rb.velocity_ = fromB2(body.GetLinearVelocity());
      }
      rb.bodyPosition_ = fromB2(body.GetPosition());
      rb.simulated_ = true;
    }
  }

  // --- delivery

  static bool live(const Ref<Collider2D>& c) { return c && c->isLive(); }

  // Every live component of `target` hears of `other`, as long as both colliders stay live.
  static void notify(const Ref<GameObject>& target, const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
    GameObject* o = target.get();
    if (!o) return;
    // The list is taken first (a handler may add components); its storage is kept between
    // calls, one list per nesting depth, so a contact costs no allocation.
    static thread_local std::deque<std::vector<Ref<Component>>> lists;
    static thread_local std::size_t depth = 0;
    if (lists.size() <= depth) lists.resize(depth + 1);
    std::vector<Ref<Component>>& components = lists[depth];
    components.clear();
    for (std::size_t i = 0; i < o->componentCount(); ++i) components.emplace_back(&o->componentAt(i));
    ++depth;
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (!live(self) || !live(other)) break;
      if (Component* c = components[i].get(); c && c->isLive()) c->onTriggerEnter(*other);
    }
    --depth;
    components.clear();
  }

  static void notifySide(const Ref<Collider2D>& self, const Ref<GameObject>& bodyObject, const Ref<Collider2D>& other) {
    Ref<GameObject> own = &self->gameObject();
    notify(own, self, other);
    if (bodyObject && bodyObject.get() != own.get() && live(self)) notify(bodyObject, self, other);
  }
};

Box2DPhysics::Box2DPhysics(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}

Box2DPhysics::~Box2DPhysics() = default;

Box2DPhysics* Box2DPhysics::of(const World& world) { return dynamic_cast<Box2DPhysics*>(world.physics()); }

void Box2DPhysics::step(World& world, float dt) {
  Impl& m = *impl_;
  m.matrix = &world.collisionMatrix();
  if (!m.adopted) m.adopt(world);
  m.syncBodies();
  m.syncColliders();
  m.syncOwners(dt);
  m.syncFilter();
  m.begun.clear();
  m.world.Step(dt, kVelocityIterations, kPositionIterations);
  m.carried.clear();
  m.writeBack();
}

void Box2DPhysics::deliverContacts(World&) {
  // Handlers may deactivate, destroy or spawn; Box2D is left alone until the next step.
  std::vector<BegunContact>& batch = impl_->delivering;
  batch.clear();
  batch.swap(impl_->begun);
  for (const BegunContact& c : batch) {
    if (!Impl::live(c.a) || !Impl::live(c.b)) continue;
    Impl::notifySide(c.a, c.bodyA, c.b);
    if (!Impl::live(c.a) || !Impl::live(c.b)) continue;
    Impl::notifySide(c.b, c.bodyB, c.a);
  }
  batch.clear();
}

Vec2 Box2DPhysics::gravity() const { return fromB2(impl_->world.GetGravity()); }

void Box2DPhysics::setGravity(Vec2 gravity) { impl_->world.SetGravity(toB2(gravity)); }

int Box2DPhysics::bodyCount() const { return impl_->world.GetBodyCount(); }

int Box2DPhysics::fixtureCount() const {
  int n = 0;
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

void Box2DPhysics::enlist(Collider2D& collider) { impl_->pendingColliders.emplace_back(&collider); }

void Box2DPhysics::enlist(Rigidbody2D& body) { impl_->pendingBodies.emplace_back(&body); }

}  // namespace engine
