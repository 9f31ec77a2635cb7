#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/game_app.h"
#include "content/scenes/scenes.h"
#include "game/frontend/scene_loaders.h"
#include "game/run/game_state_manager.h"
#include "game/run/stored_keys.h"
#include "game/world/coin.h"
#include "game/world/diamond.h"
#include "game/powerups/power_up_pickups.h"
#include "game/run/player.h"
#include "game/world/obstacle.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/runtime.h"

namespace app {

Span boundsOf(const engine::Collider2D& c) {
  const engine::Transform& t = c.gameObject().transform;
  engine::ColliderOutline o = c.outline();
  Span s{1e9f, -1e9f, 1e9f, -1e9f};
  auto grow = [&](engine::Vec2 p, float r) {
    s.x0 = std::min(s.x0, p.x - r);
    s.x1 = std::max(s.x1, p.x + r);
    s.y0 = std::min(s.y0, p.y - r);
    s.y1 = std::max(s.y1, p.y + r);
  };
  if (o.kind == engine::ColliderOutline::Kind::Circle) {
    engine::Vec2 scale = t.lossyScale();
    grow(t.transformPoint(o.center), o.radius * std::max(std::abs(scale.x), std::abs(scale.y)));
  } else {
    for (int i = 0; i < o.count; ++i) grow(t.transformPoint(o.points[static_cast<std::size_t>(i)]), 0.f);
  }
  return s;
}

void collectTree(const engine::GameObject& o, std::vector<Span>& out, float from, float to) {
  if (!o.activeInHierarchy()) return;
  for (engine::Collider2D* c : o.getComponents<engine::Collider2D>()) {
    Span s = boundsOf(*c);
    if (s.x1 >= from && s.x0 <= to) out.push_back(s);
  }
  for (const engine::GameObject* child : o.transform.children()) collectTree(*child, out, from, to);
}

namespace {

/// Calls `f` with the position of every coin and diamond (what the coin goals count).
template <class F>
void forEachCoinOrDiamond(engine::World& w, F f) {
  for (game::Coin* c : w.findObjectsOfTypeView<game::Coin>()) f(c->gameObject().transform.position());
  for (game::Diamond* d : w.findObjectsOfTypeView<game::Diamond>()) f(d->gameObject().transform.position());
}

/// Within the free band [y0, y1], the height the pickups ask for.
float steerForPickups(engine::World& w, engine::Vec2 balloon, float y0, float y1, float aim, Pickups mode) {
  constexpr float kReach = 6.f;  // how far ahead a pickup matters
  if (mode == Pickups::Seek) {
    float nearest = kReach, target = aim;
    forEachCoinOrDiamond(w, [&](engine::Vec2 q) {
      float ahead = q.x - balloon.x;
      if (ahead > 0.2f && ahead < nearest && q.y > y0 && q.y < y1) nearest = ahead, target = q.y;
    });
    return target;
  }
  std::vector<float> heights;
  forEachCoinOrDiamond(w, [&](engine::Vec2 q) {
    if (q.x - balloon.x > -0.8f && q.x - balloon.x < kReach) heights.push_back(q.y);
  });
  if (heights.empty()) return aim;
  // The height in the band farthest from every pickup ahead, the aim breaking ties.
  float best = aim, bestScore = -1e9f;
  for (int i = 0; i <= 20; ++i) {
    float y = y0 + (y1 - y0) * static_cast<float>(i) / 20.f;
    float clear = 1e9f;
    for (float h : heights) clear = std::min(clear, std::fabs(y - h));
    float score = std::min(clear, 1.6f) - 0.05f * std::fabs(y - aim);
    if (score > bestScore) bestScore = score, best = y;
  }
  return best;
}

}  // namespace

namespace {

struct Band {
  float width = -1.f, mid = 0.f, y0 = 0.f, y1 = 0.f;
};

/// Scans the view's height in small bands: the free run nearest the balloon among the widest.
Band widestFreeBand(const std::vector<Span>& blocks, engine::Vec2 balloon) {
  const float top = 4.f, bottom = -4.f;
  Band best;
  best.mid = balloon.y;
  const int steps = 80;
  int runStart = -1;
  for (int i = 0; i <= steps; ++i) {
    float y = bottom + (top - bottom) * static_cast<float>(i) / steps;
    bool blocked = i == steps;
    for (const Span& b : blocks)
      if (y > b.y0 - 1.2f && y < b.y1 + 1.2f) blocked = true;  // the balloon's half height and a margin
    if (!blocked && runStart < 0) runStart = i;
    if (blocked && runStart >= 0) {
      float y0 = bottom + (top - bottom) * static_cast<float>(runStart) / steps;
      float width = y - y0, mid = (y0 + y) / 2.f;
      // Sinking is slower than climbing, so a band below costs more to reach.
      auto cost = [&](float m) { return m >= balloon.y ? m - balloon.y : (balloon.y - m) * 1.8f; };
      if (width > best.width + 0.5f || (width > best.width - 0.5f && cost(mid) < cost(best.mid)))
        best = {width, mid, y0, y};
      runStart = -1;
    }
  }
  return best;
}

}  // namespace

namespace {

template <class F>
void forEachObstacle(engine::World& w, F f) {
  for (game::ObstacleContact* o : w.findObjectsOfTypeView<game::Obstacle>()) f(*o);
  for (game::ObstacleContact* o : w.findObjectsOfTypeView<game::MeteorObstacle>()) f(*o);
  for (game::ObstacleContact* o : w.findObjectsOfTypeView<game::ShurikenObstacle>()) f(*o);
  for (game::ObstacleContact* o : w.findObjectsOfTypeView<game::WitchObstacle>()) f(*o);
}

/// The union of an obstacle's collider bounds within [from, to] in x; none when it has none there.
std::optional<Span> extentOf(const engine::GameObject& o, float from, float to) {
  std::vector<Span> spans;
  collectTree(o, spans, from, to);
  if (spans.empty()) return std::nullopt;
  Span u = spans.front();
  for (const Span& s : spans) u = {std::min(u.x0, s.x0), std::max(u.x1, s.x1), std::min(u.y0, s.y0), std::max(u.y1, s.y1)};
  return u;
}

/// The height of the nearest obstacle of the smash's kind the balloon can reach while the
/// power-up that counts the hit is up. The shield smashes whatever lies on the way; the
/// barrier breaks once, so with it the way there must be clear of every other obstacle.
std::optional<float> smashAim(engine::World& w, engine::Vec2 balloon, float lookAhead, const Smash& smash) {
  engine::GameObject* o = w.findWithTag("Player");
  auto* player = o ? o->getComponent<game::Player>() : nullptr;
  if (smash.obstacle < 0 || !player) return std::nullopt;
  // Under the shield a barrier hit counts as the shield's, so the barrier waits it out.
  const bool shield = player->isShieldUp();
  float seconds = 0.f;
  constexpr float kSpareSeconds = 0.6f;  // the shield must outlast the contact
  if (smash.withShield && shield) seconds = player->shieldTimeLeft - kSpareSeconds;
  else if (smash.withBarrier && !shield && player->barrierCountLeft > 0) seconds = 1e9f;
  else return std::nullopt;
  auto* body = o->getComponent<engine::Rigidbody2D>();
  const float vx = body ? body->velocity().x : 0.f;
  const float from = balloon.x - 0.5f, to = balloon.x + lookAhead;
  std::optional<Span> best;
  forEachObstacle(w, [&](const game::ObstacleContact& c) {
    if (static_cast<int>(c.objectType()) != smash.obstacle || c.isFinished()) return;
    const std::optional<Span> s = extentOf(c.gameObject(), from, to);
    if (!s || (best && s->x0 >= best->x0)) return;
    const auto* own = c.gameObject().getComponent<engine::Rigidbody2D>();
    const float closing = std::max(vx - (own ? own->velocity().x : 0.f), 0.5f);
    if (std::max(s->x0 - balloon.x, 0.f) / closing > seconds) return;
    best = s;
  });
  if (!best) return std::nullopt;
  const float y = std::clamp((best->y0 + best->y1) / 2.f, -3.2f, 3.2f);
  if (!smash.withBarrier || shield) return y;
  const float low = std::min(balloon.y, y) - 1.2f, high = std::max(balloon.y, y) + 1.2f;
  bool clear = true;
  forEachObstacle(w, [&](const game::ObstacleContact& c) {
    if (static_cast<int>(c.objectType()) == smash.obstacle) return;
    if (std::optional<Span> s = extentOf(c.gameObject(), balloon.x - 0.9f, best->x0))
      clear = clear && (s->y1 < low || s->y0 > high);
  });
  return clear ? std::optional<float>(y) : std::nullopt;
}

/// The nearest pickup ahead in [y0, y1] of a power-up the smash is made with.
std::optional<float> smashPowerUpAim(engine::World& w, engine::Vec2 balloon, float lookAhead, float y0, float y1,
                                     const Smash& smash) {
  if (smash.obstacle < 0) return std::nullopt;
  float nearest = lookAhead;
  std::optional<float> aim;
  auto consider = [&](const game::PowerUpPickup& p) {
    const engine::Vec2 q = p.gameObject().transform.position();
    const float ahead = q.x - balloon.x;
    if (ahead > 0.2f && ahead < nearest && q.y > y0 && q.y < y1) nearest = ahead, aim = q.y;
  };
  if (smash.withShield)
    for (game::PowerUpPickup* p : w.findObjectsOfTypeView<game::PlayerShieldHandler>()) consider(*p);
  if (smash.withBarrier)
    for (game::PowerUpPickup* p : w.findObjectsOfTypeView<game::BarrierHandler>()) consider(*p);
  return aim;
}

}  // namespace

float autopilotAim(engine::World& w, engine::Vec2 balloon, float lookAhead, const Plan& plan) {
  if (std::optional<float> y = smashAim(w, balloon, lookAhead, plan.smash)) return *y;
  const Pickups pickups = plan.pickups;
  std::vector<Span> blocks;
  const float from = balloon.x - 0.9f, to = balloon.x + lookAhead;
  collectSpans<game::Obstacle>(w, blocks, from, to);
  collectSpans<game::MeteorObstacle>(w, blocks, from, to);
  collectSpans<game::ShurikenObstacle>(w, blocks, from, to);
  collectSpans<game::WitchObstacle>(w, blocks, from, to);
  Band band = widestFreeBand(blocks, balloon);
  if (pickups == Pickups::Avoid) {
    // Coins close ahead block like obstacles, while a way round them is left.
    std::vector<Span> clear = blocks;
    forEachCoinOrDiamond(w, [&](engine::Vec2 q) {
      if (q.x > from && q.x < balloon.x + 6.f) clear.push_back({q.x, q.x, q.y - 0.3f, q.y + 0.3f});
    });
    Band round = widestFreeBand(clear, balloon);
    if (round.width >= 0.f) band = round;
  }
  if (band.width < 0.f) return balloon.y;
  if (std::optional<float> y = smashPowerUpAim(w, balloon, lookAhead, band.y0, band.y1, plan.smash)) return *y;
  if (pickups == Pickups::Ignore) return band.mid;
  return steerForPickups(w, balloon, band.y0, band.y1, band.mid, pickups);
}

bool bootToGameScene(engine::Runtime& rt) {
  rt.prefs().setInt(game::keys::PrivacyPolicy.name, 1);
  content::registerContent(rt.world());
  engine::World& w = rt.world();
  w.loadSceneNow(content::kBootScene);
  for (int i = 0; i < 600 && w.activeSceneName() != content::kMainGameScene; ++i) rt.frame(kHeadlessFrame);
  rt.frame(kHeadlessFrame);
  return w.activeSceneName() == content::kMainGameScene && w.findObjectOfType<game::GameStateManager>();
}

bool autopilotWantsBurn(float target, float y, float vy) { return (target - y) - 0.45f * vy > 0.f; }

void Autopilot::update() {
  engine::Input* input = world().services().input;
  auto* state = world().findObjectOfType<game::GameStateManager>();
  if (!input) return;
  if (!state) {
    // A demo on a fresh data folder agrees to the policy as its player would, once.
    if (auto* policy = world().findObjectOfType<game::SetPolicyAgreed>(); policy && !agreed_) {
      agreed_ = true;
      policy->AgreePolicy();
    }
    return;
  }
  const bool running = state->CurrentState == game::ProcessState::Running;
  if (!running) {
    if (holding_) input->release(0, finger);
    holding_ = false;
    if (state->CurrentState == game::ProcessState::Home) {
      homeSeconds_ += time().unscaledDeltaTime;
      if (homeSeconds_ >= startDelay) {
        homeSeconds_ = 0.f;
        state->StartGame();
      }
    }
    return;
  }
  holding_ = autopilotFly(world(), finger, holding_);
}

bool autopilotFly(engine::World& w, engine::Vec2 finger, bool holding, const Plan& plan) {
  engine::Input* input = w.services().input;
  engine::GameObject* balloon = w.findWithTag("Player");
  auto* body = balloon ? balloon->getComponent<engine::Rigidbody2D>() : nullptr;
  if (!input || !body) return holding;
  engine::Vec2 p = balloon->transform.position();
  bool want = autopilotWantsBurn(autopilotAim(w, p, 12.f, plan), p.y, body->velocity().y);
  if (want && !holding) input->pressDown(0, finger);
  if (!want && holding) input->release(0, finger);
  return want;
}

}  // namespace app
