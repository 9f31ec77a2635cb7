#pragma once
// Every key the game keeps in the preference store, with the default its readers pass and
// the range a stored value is held to where one applies. Key texts are case-sensitive.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace engine {
class PrefStore;
}

namespace game::keys {

struct IntKey {
  std::string_view name;
  std::int32_t fallback;
  std::int32_t min = std::numeric_limits<std::int32_t>::min();
  std::int32_t max = std::numeric_limits<std::int32_t>::max();
};

struct FloatKey {
  std::string_view name;
  float fallback;
  float min;
  float max;
};

struct StringKey {
  std::string_view name;
  std::string_view fallback;
};

// Balances.
inline constexpr IntKey TotalCoin{"TotalCoin", 0};
inline constexpr IntKey TotalAICoin{"TotalAICoin", 50};
/// Shards read with 10 where a balance is shown or the store opens, 0 by the exchange's
/// availability check and 50 by a level-up reward: the first shown balance writes 10 back.
inline constexpr IntKey TotalShards{"TotalShards", 10};
inline constexpr std::int32_t TotalShardsForAvailability = 0;
inline constexpr std::int32_t TotalShardsForReward = 50;

// Progress.
inline constexpr IntKey PlayerLevel{"PlayerLevel", 1, 1};
inline constexpr IntKey HighScore{"HighScore", 0, 0};
inline constexpr IntKey ActiveVehicle{"ActiveVehicle", 0, 0};
/// "Vehicle_" + index: 1 once that vehicle is unlocked.
inline constexpr std::string_view VehiclePrefix = "Vehicle_";
std::string vehicleKey(int index);

/// The mission progress the file is about to hold, as the progress stream in hex; present only
/// between a save's commit and its file's replacement, so it joins the coins a run banks in
/// one change of the store. An empty value stands for "no file" (past the last level).
inline constexpr StringKey ProgressJournal{"ProgressJournal", ""};

// Power-up upgrade levels.
inline constexpr IntKey CoinMagnetLvl{"CoinMagnetLvl", 0, 0, 7};
inline constexpr IntKey PlayerShieldLvl{"PlayerShieldLvl", 0, 0, 7};
inline constexpr IntKey SlowDownLvl{"SlowDownLvl", 0, 0, 7};
inline constexpr IntKey CoinDoubleLvl{"CoinDoubleLvl", 0, 0, 7};
inline constexpr IntKey PlayerBarrierLvl{"PlayerBarrierLvl", 0, 0, 1};

// Settings.
inline constexpr IntKey FrameRate{"FrameRate", 60};
inline constexpr StringKey GraphicQuality{"GraphicQuality", "highQuality"};
inline constexpr std::string_view HighQuality = "highQuality";
inline constexpr std::string_view MediumQuality = "mediumQuality";
inline constexpr std::string_view LowQuality = "lowQuality";
inline constexpr FloatKey SoundLvl{"SoundLvl", 1.f, 0.f, 1.f};
inline constexpr FloatKey MusicLvl{"MusicLvl", 1.f, 0.f, 1.f};

// Flags.
inline constexpr IntKey PrivacyPolicy{"PrivacyPolicy", 0};
inline constexpr IntKey IsReviewRequested{"isReviewRequested", 0};
/// 1 from the moment the player starts the review flow until its reward vehicle is stored:
/// an app killed in between pays the reward at its next start.
inline constexpr IntKey ReviewRewardOwed{"ReviewRewardOwed", 0};
/// 1 once the home screen's offer of the guided first flight has been answered (taken,
/// declined or passed over by starting a run), so it is made once.
inline constexpr IntKey TutorialOffered{"TutorialOffered", 0};

/// Reads with the key's default.
std::int32_t read(const engine::PrefStore& store, const IntKey& key);
float read(const engine::PrefStore& store, const FloatKey& key);
std::string read(const engine::PrefStore& store, const StringKey& key);

/// Reads and holds the value inside the key's range (a NaN float reads as the default).
std::int32_t readClamped(const engine::PrefStore& store, const IntKey& key);
float readClamped(const engine::PrefStore& store, const FloatKey& key);
std::int32_t clampTo(const IntKey& key, std::int32_t value);
float clampTo(const FloatKey& key, float value);

}  // namespace game::keys
