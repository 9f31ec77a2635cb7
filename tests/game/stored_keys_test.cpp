/*
 * Pins the names, defaults and ranges of the stored preference keys. read() falls back to a key's
 * default when nothing is stored, and readClamped() also brings a stored value into the range its
 * key gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/run/stored_keys.h"
#include "platform/prefs/pref_store.h"

namespace keys = game::keys;

TEST(StoredKeys, FreshInstallDefaults) {
  engine::PrefStore store;
  EXPECT_EQ(keys::read(store, keys::TotalCoin), 0);
  EXPECT_EQ(keys::read(store, keys::TotalAICoin), 50);
  EXPECT_EQ(keys::read(store, keys::TotalShards), 10);
  EXPECT_EQ(keys::read(store, keys::PlayerLevel), 1);
  EXPECT_EQ(keys::read(store, keys::FrameRate), 60);
  EXPECT_EQ(keys::read(store, keys::GraphicQuality), "highQuality");
  EXPECT_FLOAT_EQ(keys::read(store, keys::SoundLvl), 1.f);
  EXPECT_FLOAT_EQ(keys::read(store, keys::MusicLvl), 1.f);
  EXPECT_EQ(keys::read(store, keys::IsReviewRequested), 0);
  // The name is what a value is saved under, so changing it would leave existing saves unread.
  EXPECT_EQ(keys::IsReviewRequested.name, "isReviewRequested");
}

TEST(StoredKeys, VehicleKeysHaveNoLeadingZeros) {
  EXPECT_EQ(keys::vehicleKey(0), "Vehicle_0");
  EXPECT_EQ(keys::vehicleKey(28), "Vehicle_28");
}

TEST(StoredKeys, OutOfRangeValuesClampWhereARangeIsGiven) {
  engine::PrefStore store;
  // 99 comes down to the top level 7 and a level of -4 rises to 1, while TotalCoin has no lower
  // bound at 0 and keeps its -20.
  struct IntCase {
    keys::IntKey key;
    std::int32_t stored;
    std::int32_t read;
  } ints[] = {
      {keys::CoinMagnetLvl, 99, 7}, {keys::CoinMagnetLvl, -3, 0}, {keys::PlayerBarrierLvl, 5, 1},
      {keys::PlayerLevel, -4, 1},   {keys::TotalCoin, -20, -20},  {keys::ActiveVehicle, -1, 0},
      {keys::HighScore, -50, 0},
  };
  for (const auto& c : ints) {
    store.setInt(c.key.name, c.stored);
    EXPECT_EQ(keys::readClamped(store, c.key), c.read) << c.key.name << " " << c.stored;
  }
  struct FloatCase {
    float stored;
    float read;
  } floats[] = {{-5.f, 0.f}, {3.f, 1.f}, {0.4f, 0.4f}};
  for (const auto& c : floats) {
    store.setFloat(keys::SoundLvl.name, c.stored);
    EXPECT_FLOAT_EQ(keys::readClamped(store, keys::SoundLvl), c.read) << c.stored;
  }
  // NaN compares false with both bounds, so it needs its own handling; here it gives 1, the key's
  // default.
  EXPECT_FLOAT_EQ(keys::clampTo(keys::MusicLvl, std::numeric_limits<float>::quiet_NaN()), 1.f);
}
