#pragma once
// The balloon the player flies: touches fire the burner (a continuous upward force and a
// brighter burner light); a hit ends the run. It also holds the timed power-ups' state.
#include <array>
#include <cstdint>
#include <optional>

#include "game/missions/goal.h"

#include "game/powerups/power_up_sliders.h"
#include "game/world/coin_manager.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/render_components.h"

namespace engine {
class Input;
}

namespace game {

class GameStateManager;
class CameraMovement;
class csAudioManager;
class csCoinMagnetStats;
class csCoinDoublerStats;
class csPlayerShieldStats;
class csSlowDownSpeedStats;

/// What the frame's touches off the UI ask of the burner. Thrust is one flag, not a count of
/// fingers: the last Began or Ended/Canceled decides. With `acceptBegan` false a new touch
/// asks nothing, while a lifted one still lets go.
enum class BurnerCall { None, Fire, Release };
BurnerCall burnerCallOf(const engine::Input& input, bool acceptBegan = true);
/// Fire turns the thrust on and aims the light at `maxLight`; Release turns it off and aims
/// at `minLight`; None leaves both.
void applyBurnerCall(BurnerCall call, bool& addForce, float& lightTarget, float maxLight, float minLight);
/// Moves the burner light towards `target` with a time constant of about half a second.
void easeBurnerLight(engine::Light2D* light, float target, float stepSeconds);

class Player : public engine::Component {
 public:
  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<CameraMovement> objCameraMovement;
  engine::Ref<csCoinMagnetStats> objctCoinMagnetStats;
  engine::Ref<csCoinDoublerStats> objctCoinDoublerStats;
  engine::Ref<csPlayerShieldStats> objctPlayerShieldStats;
  engine::Ref<csSlowDownSpeedStats> objSlowDownStats;
  engine::Ref<csAudioManager> objAudioManager;
  float thrust = 0.f;
  engine::Ref<engine::Rigidbody2D> rb;
  // The countdown bars of the timed power-ups: the bar to show and hide, and its handler.
  engine::Ref<engine::GameObject> magnetSlider;
  engine::Ref<csMagnetSliderHandler> objMagnetSliderHandler;
  engine::Ref<engine::GameObject> shieldSlider;
  engine::Ref<csShieldSliderHandler> objShieldSliderHandler;
  engine::Ref<engine::GameObject> doubleCoinSlider;
  engine::Ref<csCoinDoubleSliderHandler> objCoinDoubleSliderHandler;
  engine::Ref<CoinManager> coinManagerObj;
  bool addForce = false;
  engine::Ref<engine::Light2D> ballonLightObject;

  /// Fixed children of the balloon.
  static constexpr int coinmagnetID = 0;
  static constexpr int shieldID = 1;
  static constexpr int barrierID = 2;
  static constexpr int vehicleChildIndex = 3;

  float balloonFireMaxLight = 1.7f;
  float balloonFireMinLight = 1.2f;
  float balloonNewLight = 1.2f;

  float magnetTimeLeft = 0.f;
  float shieldTimeLeft = 0.f;
  float doubleTimeLeft = 0.f;
  std::int32_t barrierCountLeft = 0;
  std::int32_t coinMagnetLvl = 0, coinMagnetSec = 0;
  std::int32_t coinDoubleLvl = 0, coinDoubleSec = 0;
  std::int32_t shieldLvl = 0, shieldSec = 0;

  void start() override;
  /// Touches are read before the frame's physics steps, so a touch thrusts in its own frame.
  void earlyUpdate() override;
  void fixedUpdate() override;
  /// The levels and durations from the upgrade tables, read at the start and again as each
  /// timed effect begins.
  void readUpgrades();

  /// An obstacle touched the balloon: contacts with the obstacle layer stop and the run dies.
  void killPlayer(std::optional<Goal::ObjectType> by = std::nullopt);

  // What this run met, for the balancing tools: the kind that ended it, the power-ups taken.
  std::optional<Goal::ObjectType> killedBy;
  std::array<std::int32_t, 5> powerUpsTaken{};

  // The power-up effects, called by the pickups and, for the barrier, by the obstacles.
  void addMagnet();
  void addShield();
  void addCoinDoubler();
  void addBarrier();
  void removeBarrierLayer();
  /// True while the timed shield's field is on.
  bool isShieldUp() const;
  void slowDown();

 private:
  // One countdown per pickup; every countdown of a kind drains the same time left.
  engine::Routine stopMagnet();
  engine::Routine stopShield();
  engine::Routine stopCoinDoubler();
  engine::Routine countDown(float& timeLeft, engine::Ref<engine::GameObject> bar,
                            engine::Ref<csPowerUpSliderHandler> handler, void (Player::*end)());
  void endMagnet();
  void endShield();
  void endCoinDoubler();
  void setChildActive(int index, bool active);
  void playPowerUpSound();
};

}  // namespace game
