#pragma once
// The upgrade table of one power-up kind: what each level costs and gives, and the level
// bought so far (read from the store once, when the component is created).
#include <cstdint>
#include <vector>

#include "game/run/stored_keys.h"
#include "platform/core/component.h"

namespace game {

class UpgradeStats : public engine::Component {
 public:
  /// Cost to go from level L to L + 1 at index L; effect of level L at index L - 1.
  std::vector<std::int32_t> costList;
  std::vector<std::int32_t> effectList;

  void awake() override;

  std::int32_t maxLevel() const { return static_cast<std::int32_t>(costList.size()); }
  /// -1 once no further upgrade exists (the panels show "MAX").
  std::int32_t nextCost(std::int32_t lvl) const;
  /// 0 at level 0; a level past the table reads as its top level.
  std::int32_t effect(std::int32_t lvl) const;
  std::int32_t level() const { return level_; }
  void storeLevel(std::int32_t val);

 protected:
  UpgradeStats(const keys::IntKey& key, std::vector<std::int32_t> costs, std::vector<std::int32_t> effects,
               std::int32_t& levelField);

 private:
  keys::IntKey key_;
  std::int32_t& level_;
};

class csCoinMagnetStats : public UpgradeStats {
 public:
  csCoinMagnetStats();
  std::int32_t coinMagnetLvl = 0;
  std::vector<std::int32_t>& magnetLvlUpCostlist = costList;
  std::vector<std::int32_t>& magnetDurationlist = effectList;
  std::int32_t getCoinMagnetLvl() const { return coinMagnetLvl; }
  void setCoinMagnetLvl(std::int32_t val) { storeLevel(val); }
  std::int32_t getNextCoinMagnetLvlCost(std::int32_t lvl) const { return nextCost(lvl); }
  std::int32_t getCoinMagnetDuration(std::int32_t lvl) const { return effect(lvl); }
};

class csPlayerShieldStats : public UpgradeStats {
 public:
  csPlayerShieldStats();
  std::int32_t playerShieldLvl = 0;
  std::vector<std::int32_t>& shieldLvlUpCostlist = costList;
  std::vector<std::int32_t>& shieldDurationlist = effectList;
  std::int32_t getPlayerShieldLvl() const { return playerShieldLvl; }
  void setPlayerShieldLvl(std::int32_t val) { storeLevel(val); }
  std::int32_t getNextPlayerShieldLvlCost(std::int32_t lvl) const { return nextCost(lvl); }
  std::int32_t getPlayerShieldDuration(std::int32_t lvl) const { return effect(lvl); }
};

class csSlowDownSpeedStats : public UpgradeStats {
 public:
  csSlowDownSpeedStats();
  std::int32_t slowDownLvl = 0;
  std::vector<std::int32_t>& slowDownLvlUpCostlist = costList;
  std::vector<std::int32_t>& slowDownSpeedlist = effectList;
  std::int32_t getSlowDownLvl() const { return slowDownLvl; }
  void setSlowDownLvl(std::int32_t val) { storeLevel(val); }
  std::int32_t getNextSlowDownLvlCost(std::int32_t lvl) const { return nextCost(lvl); }
  std::int32_t getSlowDownSpeed(std::int32_t lvl) const { return effect(lvl); }
};

class csCoinDoublerStats : public UpgradeStats {
 public:
  csCoinDoublerStats();
  std::int32_t coinDoubleLvl = 0;
  std::vector<std::int32_t>& coinDoubleLvlUpCostlist = costList;
  std::vector<std::int32_t>& doubleDurationlist = effectList;
  std::int32_t getCoinDoubleLvl() const { return coinDoubleLvl; }
  void setCoinDoubleLvl(std::int32_t val) { storeLevel(val); }
  std::int32_t getNextCoinDoubleLvlCost(std::int32_t lvl) const { return nextCost(lvl); }
  std::int32_t getCoinDoubleDuration(std::int32_t lvl) const { return effect(lvl); }
};

class csPlayerBarrierStats : public UpgradeStats {
 public:
  csPlayerBarrierStats();
  std::int32_t playerBarrierLvl = 0;
  std::vector<std::int32_t>& barrierLvlUpCostlist = costList;
  std::vector<std::int32_t>& barrierCountlist = effectList;
  std::int32_t getPlayerBarrierLvl() const { return playerBarrierLvl; }
  void setPlayerBarrierLvl(std::int32_t val) { storeLevel(val); }
  std::int32_t getNextPlayerBarrierLvlCost(std::int32_t lvl) const { return nextCost(lvl); }
  std::int32_t getPlayerBarrierDuration(std::int32_t lvl) const { return effect(lvl); }
};

}  // namespace game
