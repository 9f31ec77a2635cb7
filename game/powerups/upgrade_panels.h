#pragma once
// The upgrade panels of the power-ups screen: one per kind, each showing its level on a bar,
// what the power-up gives now and at the next level, the price, and the button that buys it.
#include <cstdint>
#include <string>

#include "game/powerups/cs_purchase_manager.h"
#include "game/powerups/upgrade_stats.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class UpgradePanel : public engine::Component {
 public:
  engine::Ref<csPurchaseManager> objcsPurchaseManager;
  engine::Ref<engine::Slider> lvlSlider;
  engine::Ref<engine::Label> txtUpgradeCost;
  engine::Ref<engine::Label> buttonTitle;
  engine::Ref<engine::Button> purchaseButton;
  /// The price with its coin icon; hidden once nothing is left to buy.
  engine::Ref<engine::GameObject> coinValueobj;
  /// The price of the next level, -1 at the top.
  std::int32_t upgradeCost = 0;

  /// What the power-up gives at the panel's level and at the next one ("NOW 9 s"), the
  /// table's number between `effectPrefix` and `effectSuffix`.
  engine::Ref<engine::Label> txtEffectNow;
  engine::Ref<engine::Label> txtEffectNext;
  std::string effectPrefix;
  std::string effectSuffix = " s";

  void onEnable() override;
  void MakePurchase();
  void lateUpdate() override;

 protected:
  virtual UpgradeStats* stats() const = 0;
  virtual std::int32_t& level() = 0;
  /// The coin doubler's gate: true (and the panel shown locked) before its player level.
  virtual bool showLocked() { return false; }

  void lock(const std::string& title);
  void showEffects();

 private:
  void updateButton();
  bool locked_ = false;
  std::string describe(std::int32_t effect) const;
};

class csHandleCoinMagnetUpdate : public UpgradePanel {
 public:
  engine::Ref<csCoinMagnetStats> objcsCoinMagnetStats;
  std::int32_t coinMagnetLvl = 0;

 protected:
  UpgradeStats* stats() const override { return objcsCoinMagnetStats.get(); }
  std::int32_t& level() override { return coinMagnetLvl; }
};

class csHandlePlayerShieldUpdate : public UpgradePanel {
 public:
  engine::Ref<csPlayerShieldStats> objcsPlayerShieldStats;
  std::int32_t playerShieldLvl = 0;

 protected:
  UpgradeStats* stats() const override { return objcsPlayerShieldStats.get(); }
  std::int32_t& level() override { return playerShieldLvl; }
};

class csHandleSlowDownUpdate : public UpgradePanel {
 public:
  engine::Ref<csSlowDownSpeedStats> objcsSlowDownSpeedStats;
  std::int32_t slowDownLvl = 0;

 protected:
  UpgradeStats* stats() const override { return objcsSlowDownSpeedStats.get(); }
  std::int32_t& level() override { return slowDownLvl; }
};

class csHandleCoinDoublerUpdate : public UpgradePanel {
 public:
  engine::Ref<csCoinDoublerStats> objcsCoinDoublerStats;
  std::int32_t coinDoubleLvl = 0;
  /// The player level from which the doubler can be bought.
  std::int32_t unlockLevel = 1;

 protected:
  UpgradeStats* stats() const override { return objcsCoinDoublerStats.get(); }
  std::int32_t& level() override { return coinDoubleLvl; }
  bool showLocked() override;
};

class csHandlePlayerBarrierUpdate : public UpgradePanel {
 public:
  engine::Ref<csPlayerBarrierStats> objcsPlayerBarrierStats;
  std::int32_t playerBarrierLvl = 0;

 protected:
  UpgradeStats* stats() const override { return objcsPlayerBarrierStats.get(); }
  std::int32_t& level() override { return playerBarrierLvl; }
};

}  // namespace game
