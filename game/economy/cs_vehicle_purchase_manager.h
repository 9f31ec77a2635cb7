#pragma once
// Vehicle ownership and the equipped vehicle, loaded when the vehicle screen is made and
// stored at each change; and one card per vehicle that buys or equips it.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class csPurchaseManager;

class csVehiclePurchaseManager : public engine::Component {
 public:
  /// 1 unlocked, 0 locked, indexed by vehicle number; its length is the number of vehicles.
  std::vector<std::int32_t> vehicleUnlockState{1, 0, 0, 0, 0};
  std::int32_t activeVehicleID = 0;

  void awake() override;

  /// 0 for a number that names no vehicle.
  std::int32_t getVehicleUnlockState(std::int32_t vehicleID) const;
  /// Unlocks and stores it; a number that names no vehicle is ignored.
  void setVehicleUnlockState(std::int32_t vehicleID);
  void setActiveVehicle(std::int32_t vehicleID);
  std::int32_t getActiveVehicle() const { return activeVehicleID; }
};

/// One vehicle's card: its price until bought, then "EQUIP" or "EQUIPPED". It learns of
/// changes made by other cards every 6 frames.
class csVehiclePurchaseHandler : public engine::Component {
 public:
  static constexpr int kCoins = 0;
  static constexpr int kAICoins = 1;
  static constexpr int kResyncFrames = 6;

  engine::Ref<csVehiclePurchaseManager> objcsVehiclePurchaseManager;
  engine::Ref<csPurchaseManager> objcsPurchaseManager;
  engine::Ref<engine::GameObject> coinValueobj;
  engine::Ref<engine::Button> purchaseButton;
  engine::Ref<engine::Label> buttonTitle;
  engine::Ref<engine::Label> requiredCoinText;
  std::int32_t vehicleID = 0;
  std::int32_t purchaseCost = 0;
  /// 0 coins, 1 AI coins.
  std::int32_t purchaseCurrency = kCoins;
  /// Unlocked elsewhere (the review reward), never bought here.
  bool isRewarded = false;

  std::int32_t unlockState = 0;
  std::int32_t isActive = 0;
  std::int32_t skip = 0;

  void start() override;
  void update() override;
  /// Bound to the card's button: buys a locked vehicle, equips an unlocked one.
  void HandleButtonClick();

 private:
  void updateButton();
  bool buy();
  long lastPressFrame_ = -1;
};

}  // namespace game
