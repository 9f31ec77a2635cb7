#include "game/economy/cs_vehicle_purchase_manager.h"

#include <string>

#include "game/powerups/cs_purchase_manager.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

void csVehiclePurchaseManager::awake() {
  engine::PrefStore* store = world().services().prefs;
  if (!store) return;
  // The first vehicle is always owned; its entry is never read back.
  store->setInt(keys::vehicleKey(0), 1);
  for (std::size_t n = 1; n < vehicleUnlockState.size(); ++n)
    vehicleUnlockState[n] = store->getInt(keys::vehicleKey(static_cast<int>(n)), 0);
  activeVehicleID = keys::read(*store, keys::ActiveVehicle);
  // The run flies vehicle 0 for a number that names no vehicle, so the screen says so too.
  if (activeVehicleID < 0 || activeVehicleID >= static_cast<std::int32_t>(vehicleUnlockState.size())) activeVehicleID = 0;
}

std::int32_t csVehiclePurchaseManager::getVehicleUnlockState(std::int32_t vehicleID) const {
  if (vehicleID < 0 || vehicleID >= static_cast<std::int32_t>(vehicleUnlockState.size())) return 0;
  return vehicleUnlockState[static_cast<std::size_t>(vehicleID)];
}

void csVehiclePurchaseManager::setVehicleUnlockState(std::int32_t vehicleID) {
  if (vehicleID < 0 || vehicleID >= static_cast<std::int32_t>(vehicleUnlockState.size())) return;
  vehicleUnlockState[static_cast<std::size_t>(vehicleID)] = 1;
  if (engine::PrefStore* store = world().services().prefs) store->setInt(keys::vehicleKey(vehicleID), 1);
}

void csVehiclePurchaseManager::setActiveVehicle(std::int32_t vehicleID) {
  if (engine::PrefStore* store = world().services().prefs) store->setInt(keys::ActiveVehicle.name, vehicleID);
  activeVehicleID = vehicleID;
}

// --- the card

void csVehiclePurchaseHandler::start() {
  if (csVehiclePurchaseManager* m = objcsVehiclePurchaseManager.get()) {
    unlockState = m->getVehicleUnlockState(vehicleID);
    if (m->getActiveVehicle() == vehicleID) isActive = 1;
  }
  if (!isRewarded)
    if (engine::Label* price = requiredCoinText.get()) price->text = std::to_string(purchaseCost);
  updateButton();
}

void csVehiclePurchaseHandler::update() {
  if (skip >= kResyncFrames) {
    if (csVehiclePurchaseManager* m = objcsVehiclePurchaseManager.get()) {
      unlockState = m->getVehicleUnlockState(vehicleID);
      isActive = m->getActiveVehicle() == vehicleID ? 1 : 0;
    }
    skip = 0;
    updateButton();
  }
  ++skip;
}

void csVehiclePurchaseHandler::updateButton() {
  // A locked card keeps the look it was built with, price shown; a price the balance cannot
  // pay shows disabled, as the shop shows an exchange it cannot make.
  if (unlockState != 1) {
    if (isRewarded) return;
    const csPurchaseManager* wallet = objcsPurchaseManager.get();
    const std::int32_t balance =
        !wallet ? 0 : purchaseCurrency == kAICoins ? wallet->getAICurrentCoin() : wallet->getCurrentCoin();
    if (engine::Button* b = purchaseButton.get()) b->interactable = wallet && balance >= purchaseCost;
    return;
  }
  if (engine::Button* b = purchaseButton.get()) b->interactable = true;
  if (!isRewarded)
    if (engine::GameObject* price = coinValueobj.get()) price->setActive(false);
  if (engine::Label* title = buttonTitle.get()) {
    title->text = isActive == 1 ? "EQUIPPED" : "EQUIP";
  }
}

bool csVehiclePurchaseHandler::buy() {
  csPurchaseManager* wallet = objcsPurchaseManager.get();
  csVehiclePurchaseManager* m = objcsVehiclePurchaseManager.get();
  if (!wallet || !m) return false;
  bool aiCoins = purchaseCurrency == kAICoins;
  if (!aiCoins && purchaseCurrency != kCoins) return false;
  std::int32_t balance = aiCoins ? wallet->getAICurrentCoin() : wallet->getCurrentCoin();
  if (balance < purchaseCost) {
    engine::log::info("can not purchase vehicle " + std::to_string(vehicleID));
    return false;
  }
  // The price and the key are one change: a kill in between keeps neither.
  engine::PrefStore::Batch purchase(world().services().prefs);
  // The wallet refuses what it cannot pay (a second spend in the frame, a negative price).
  if (!(aiCoins ? wallet->SpendAICoins(purchaseCost) : wallet->SpendCoins(purchaseCost))) return false;
  m->setVehicleUnlockState(vehicleID);
  return true;
}

void csVehiclePurchaseHandler::HandleButtonClick() {
  // One press a frame: a tap and a key landing together must not buy and then equip.
  const long frame = time().frameCount;
  if (frame == lastPressFrame_) return;
  lastPressFrame_ = frame;
  csVehiclePurchaseManager* m = objcsVehiclePurchaseManager.get();
  if (unlockState == 1) {
    if (isActive != 1 && m) m->setActiveVehicle(vehicleID);
  } else if (!isRewarded && buy()) {
    // Bought: the card shows "EQUIP" at once, so the next press equips rather than pays again.
    unlockState = 1;
  }
  updateButton();
}

}  // namespace game
