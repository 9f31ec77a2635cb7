#pragma once
// The run's coin and diamond counters, the doubler's multiplier, and the pickups' rewards.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

namespace game {

class csAudioManager;
class CurrentGoalHandler;

class CoinManager : public engine::Component {
 public:
  /// The run's coins, multiplier applied; read by the run end, written only here.
  std::int32_t coinCollectedInRun = 0;
  std::int32_t diamondCollectedInRun = 0;
  std::int32_t attachedCoinCollectedInRun = 0;
  std::int32_t attachedDiamondCollectedInRun = 0;
  /// 2 while the coin doubler runs, else 1.
  std::int32_t PowerUpMultiplier = 1;
  engine::Ref<engine::Label> coinText;
  engine::Ref<csAudioManager> objAudioManager;
  /// The small panel shown for a moment after an AI coin or a reward.
  engine::Ref<engine::GameObject> AICoinObj;
  engine::Ref<engine::Label> aiBalloonCoinText;
  engine::Ref<CurrentGoalHandler> objCurrentGoalHandler;

  /// Seconds the AI-coin panel stays up after each pickup or reward.
  static constexpr float kPanelSeconds = 2.f;

  void start() override;

  /// A coin taken: `attachedToSomething` is its attachment id, 0 when free.
  void AddCoin(std::int32_t coinToAdd, std::int32_t attachedToSomething);
  /// A diamond taken: its value goes to the coins, and one to the diamonds.
  void AddDiamond(std::int32_t coinToAdd, std::int32_t attachedToSomething);
  /// An AI coin taken: straight into the stored balance. The second argument is unused.
  void AddAICoin(std::int32_t coinToAdd, std::int32_t attachedToSomething);
  /// A level's reward: type 1 shards, type 2 AI coins; other types are paid elsewhere.
  void AddRewards(std::int32_t count, std::int32_t type);

 private:
  CurrentGoalHandler* tracker();
  void playPickupSound();
  void showCoins();
  engine::Routine hideAICoinPanel();
};

}  // namespace game
