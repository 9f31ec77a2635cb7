/*
 * Reads stored values with the default their key carries and, in the clamped variants, holds them
 * to the key's range. The store is taken as const: an out-of-range value is corrected for the
 * caller only and stays stored as it was.
 */
#include "game/run/stored_keys.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/pref_store.h"

namespace game::keys {

// Index 28 gives "Vehicle_28".
std::string vehicleKey(int index) { return std::string(VehiclePrefix) + std::to_string(index); }

std::int32_t read(const engine::PrefStore& store, const IntKey& key) { return store.getInt(key.name, key.fallback); }
float read(const engine::PrefStore& store, const FloatKey& key) { return store.getFloat(key.name, key.fallback); }
std::string read(const engine::PrefStore& store, const StringKey& key) {
  return store.getString(key.name, key.fallback);
}

// A stored CoinMagnetLvl of 9 comes back as 7.
std::int32_t clampTo(const IntKey& key, std::int32_t value) { return std::clamp(value, key.min, key.max); }

float clampTo(const FloatKey& key, float value) {
  // std::clamp would hand NaN straight back, since it compares false with both bounds.
  if (std::isnan(value)) return key.fallback;
  return std::clamp(value, key.min, key.max);
}

std::int32_t readClamped(const engine::PrefStore& store, const IntKey& key) { return clampTo(key, read(store, key)); }
float readClamped(const engine::PrefStore& store, const FloatKey& key) { return clampTo(key, read(store, key)); }

}  // namespace game::keys
