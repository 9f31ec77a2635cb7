#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/game_app.h"
#include "content/scenes/scenes.h"
#include "game/frontend/scene_loaders.h"
#include "game/run/game_state_manager.h"
#include "game/run/stored_keys.h"
#include "game/world/coin.h"
#include "game/world/diamond.h"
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

float autopilotAim(engine::World& w, engine::Vec2 balloon, float lookAhead, Pickups pickups) {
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

bool autopilotFly(engine::World& w, engine::Vec2 finger, bool holding, Pickups pickups) {
  engine::Input* input = w.services().input;
  engine::GameObject* balloon = w.findWithTag("Player");
  auto* body = balloon ? balloon->getComponent<engine::Rigidbody2D>() : nullptr;
  if (!input || !body) return holding;
  engine::Vec2 p = balloon->transform.position();
  bool want = autopilotWantsBurn(autopilotAim(w, p, 12.f, pickups), p.y, body->velocity().y);
  if (want && !holding) input->pressDown(0, finger);
  if (!want && holding) input->release(0, finger);
  return want;
}

}  // namespace app
