#pragma once
// A steady pilot for demos, screenshots and balancing: it starts a run from the home screen
// and flies it like an attentive player who looks a few metres ahead and aims for the middle
// of the widest free band.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace engine {
class Collider2D;
class Runtime;
}

namespace app {

/// A collider's world-space bounds.
struct Span {
  float x0, x1, y0, y1;
};
Span boundsOf(const engine::Collider2D& c);
/// Bounds of the active colliders of `o` and its children that reach into [from, to] in x.
void collectTree(const engine::GameObject& o, std::vector<Span>& out, float from, float to);
template <class T>
void collectSpans(engine::World& w, std::vector<Span>& out, float from, float to) {
  for (T* o : w.findObjectsOfType<T>()) collectTree(o->gameObject(), out, from, to);
}

/// What the pilot does about coins and diamonds: fly past them as they come, go for those
/// that lie in its free band, or keep clear of them (a goal that wants no coin taken).
enum class Pickups { Ignore, Seek, Avoid };

/// A smash goal's obstacles, which the pilot flies into while a power-up that counts the hit
/// is up, and whose power-up pickups it goes for until then. `obstacle` is the goal's kind
/// (mountain, witch, meteor, shuriken as the goals number them); -1 smashes nothing.
struct Smash {
  int obstacle = -1;
  bool withShield = false;   // hits under the timed shield count
  bool withBarrier = false;  // hits on the one-hit barrier count
  bool operator==(const Smash&) const = default;
};

/// What the pilot does on a stretch of a run.
struct Plan {
  Pickups pickups = Pickups::Ignore;
  Smash smash;
  bool operator==(const Plan&) const = default;
};

/// The height to aim for: the middle of the widest free band in the view over the next
/// `lookAhead` units, the band nearest the balloon among equals; within that band, the
/// nearest pickup ahead when seeking, or the height farthest from the pickups ahead when
/// avoiding. With a smash to make, the centre of the nearest such obstacle it can reach while
/// the power-up lasts, else the nearest pickup of that power-up in the band.
float autopilotAim(engine::World& w, engine::Vec2 balloon, float lookAhead, const Plan& plan = {});

/// Whether to burn now, to reach `target` from `y` while moving at `vy`.
bool autopilotWantsBurn(float target, float y, float vy);

/// For tools: a launch of a player who has agreed to the privacy policy, run until the game
/// scene has started. False when it never got there.
bool bootToGameScene(engine::Runtime& rt);

/// One frame of piloting the balloon tagged "Player": presses or releases finger 0 at
/// `finger` as the aim asks. `holding` is whether the finger is down; returns the new state.
bool autopilotFly(engine::World& w, engine::Vec2 finger, bool holding, const Plan& plan = {});

class Autopilot : public engine::Component {
 public:
  /// Unscaled seconds on the home screen before it presses start.
  float startDelay = 1.f;
  /// Where its finger touches, in screen pixels (clear of the HUD's controls).
  engine::Vec2 finger{900.f, 600.f};

  void update() override;

 private:
  bool holding_ = false;
  bool agreed_ = false;
  float homeSeconds_ = 0.f;
};

}  // namespace app
