#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/frontend/scene_loaders.h"
#include "game/run/game_state_manager.h"
#include "game/world/obstacle.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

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

float autopilotAim(engine::World& w, engine::Vec2 balloon, float lookAhead) {
  std::vector<Span> blocks;
  const float from = balloon.x - 0.9f, to = balloon.x + lookAhead;
  collectSpans<game::Obstacle>(w, blocks, from, to);
  collectSpans<game::MeteorObstacle>(w, blocks, from, to);
  collectSpans<game::ShurikenObstacle>(w, blocks, from, to);
  collectSpans<game::WitchObstacle>(w, blocks, from, to);
  const float top = 4.f, bottom = -4.f;
  float bestMid = balloon.y, bestWidth = -1.f;
  // Scan the view's height in small bands: the free run nearest the balloon among the widest wins.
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
      if (width > bestWidth + 0.5f || (width > bestWidth - 0.5f && cost(mid) < cost(bestMid))) {
        bestWidth = width;
        bestMid = mid;
      }
      runStart = -1;
    }
  }
  return bestWidth < 0.f ? balloon.y : bestMid;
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
  engine::GameObject* balloon = world().findWithTag("Player");
  auto* body = balloon ? balloon->getComponent<engine::Rigidbody2D>() : nullptr;
  if (!body) return;
  engine::Vec2 p = balloon->transform.position();
  bool want = autopilotWantsBurn(autopilotAim(world(), p, 12.f), p.y, body->velocity().y);
  if (want && !holding_) input->pressDown(0, finger);
  if (!want && holding_) input->release(0, finger);
  holding_ = want;
}

}  // namespace app
