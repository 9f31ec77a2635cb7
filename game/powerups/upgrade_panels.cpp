#include "game/powerups/upgrade_panels.h"

#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

void UpgradePanel::onEnable() {
  locked_ = false;
  if (showLocked()) return;
  UpgradeStats* s = stats();
  if (!s) return;
  level() = s->level();
  if (engine::Slider* bar = lvlSlider.get()) {
    bar->maxValue = static_cast<float>(s->maxLevel());
    bar->setValueWithoutNotify(static_cast<float>(level()));
  }
  updateButton();
}

void UpgradePanel::lock(const std::string& title) {
  locked_ = true;
  if (engine::Label* t = buttonTitle.get()) t->text = title;
  if (engine::Button* b = purchaseButton.get()) b->interactable = false;
  if (engine::GameObject* price = coinValueobj.get()) price->setActive(false);
}

void UpgradePanel::updateButton() {
  UpgradeStats* s = stats();
  if (!s) return;
  upgradeCost = s->nextCost(level());
  if (upgradeCost == -1) {
    lock("MAX");
  } else {
    // A panel that was locked when last shown works again (the player levelled up meanwhile).
    if (engine::Button* b = purchaseButton.get()) b->interactable = true;
    if (engine::GameObject* price = coinValueobj.get()) price->setActive(true);
    if (level() > 0)
      if (engine::Label* t = buttonTitle.get()) t->text = "UPGRADE";
  }
  if (engine::Label* l = txtUpgradeCost.get()) l->text = std::to_string(upgradeCost);
  showEffects();
}

void UpgradePanel::lateUpdate() {
  // A price the balance cannot pay shows disabled, as the shop shows an exchange it cannot
  // make; every panel follows the one balance, so a buy on one can disable another.
  if (locked_ || upgradeCost < 0) return;
  const csPurchaseManager* purchases = objcsPurchaseManager.get();
  if (engine::Button* b = purchaseButton.get()) b->interactable = purchases && purchases->totCoins >= upgradeCost;
}

void UpgradePanel::MakePurchase() {
  UpgradeStats* s = stats();
  csPurchaseManager* purchases = objcsPurchaseManager.get();
  // Locked, at the top, or not refreshed yet: there is no price to pay.
  if (!s || !purchases || locked_ || upgradeCost < 0 || level() >= s->maxLevel()) return;
  if (purchases->totCoins < upgradeCost) return;
  {
    // The price and the level are one change: a kill in between keeps neither.
    engine::PrefStore::Batch purchase(world().services().prefs);
    if (!purchases->SpendCoins(upgradeCost)) return;
    level() += 1;
    s->storeLevel(level());
  }
  if (engine::Slider* bar = lvlSlider.get()) bar->setValueWithoutNotify(static_cast<float>(level()));
  updateButton();
}

std::string UpgradePanel::describe(std::int32_t effect) const {
  return effectPrefix + std::to_string(effect) + effectSuffix;
}

void UpgradePanel::showEffects() {
  const UpgradeStats* s = stats();
  if (!s) return;
  const std::int32_t lvl = level();
  // Level 0 has no current effect and the top level no next one, so a dash stands in. The magnet
  // at level 2, with no prefix and the default suffix, reads "Now: 9 s" and "Next: 11 s".
  if (engine::Label* now = txtEffectNow.get()) now->text = "Now: " + (lvl > 0 ? describe(s->effect(lvl)) : "\u2013");
  if (engine::Label* next = txtEffectNext.get())
    next->text = "Next: " + (s->nextCost(lvl) != -1 ? describe(s->effect(lvl + 1)) : "\u2013");
}

bool csHandleCoinDoublerUpdate::showLocked() {
  const engine::PrefStore* store = world().services().prefs;
  const std::int32_t playerLevel = store ? keys::read(*store, keys::PlayerLevel) : keys::PlayerLevel.fallback;
  if (playerLevel >= unlockLevel) return false;
  // The button says when in a word; the line above it says what.
  lock("LEVEL " + std::to_string(unlockLevel));
  showEffects();
  if (engine::Label* next = txtEffectNext.get()) next->text = "From level " + std::to_string(unlockLevel);
  return true;
}

}  // namespace game
