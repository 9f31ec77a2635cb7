#pragma once
// The mission records. Field order and types are also the member order of the progress
// file, so new fields go nowhere but the end, and only together with the file's reader.
#include <cstdint>
#include <string>
#include <vector>

/// One mission.
struct Goal {
  /// What the end of a run does to an unachieved goal's progress.
  enum class TimeFrame : std::int32_t {
    Streak = 0,       // kept as it is
    Run = 1,          // back to 0: counts within one run
    AllTime = 2,      // the run's progress is banked
    StatProfile = 3,  // kept as it is
  };

  /// What the goal counts.
  enum class Type : std::int32_t {
    PlayXGame = 0,
    CoverXDistance = 1,
    CollectXCoins = 2,
    CollectXDiamond = 3,
    CollectXPowerUp = 4,
    PurchaseBalloon = 5,
    DestroyWithShield = 6,
    CollectXGroupOfCoins = 7,
    CollectXCoinfromYGroup = 8,
    CollectXAttachedCoins = 9,
    CollectXAttachedDiamond = 10,
    CoverXDistanceWithoutCoin = 11,
    EndGameWithCollidingXObject = 12,
    SurviveSeason = 13,
    ValueReached = 14,
    DestroyWithBarrier = 15,
  };

  /// Also the power-up kind the spawner and the pickups use.
  enum class PowerUp : std::int32_t {
    CoinMagnet = 0,
    Shield = 1,
    SlowDown = 2,
    CoinDouble = 3,
    Barrier = 4,
  };

  enum class ObjectType : std::int32_t {
    Mountain = 0,
    Witch = 1,
    Meteor = 2,
    Shuriken = 3,
  };

  bool isActive = false;
  bool isAchieved = false;
  TimeFrame timeFrame = TimeFrame::Streak;
  Type type = Type::PlayXGame;
  PowerUp powerup = PowerUp::CoinMagnet;
  ObjectType destroyObject = ObjectType::Mountain;
  /// Selector whose meaning depends on `type`: vehicle index, coins taken from one group,
  /// attachment id or season number.
  std::int32_t purchaseIndex = 0;
  std::int32_t targetValue = 1;
  /// Banked from earlier runs.
  std::int32_t progressValue = 0;
  std::int32_t currentRunProgress = 0;
  std::string title;
  std::string description;
  std::int32_t bufferint1 = 0;
  std::int32_t bufferint2 = 0;
  float bufferfloat1 = 0.f;
  float bufferfloat2 = 0.f;
  std::string bufferstring1;
  std::string bufferstring2;
  bool bufferbool1 = false;
  bool bufferbool2 = false;

  // The progress file can say null for a string or a whole goal. The game reads either as
  // it always has (an empty string, a fresh goal); these remember the null so that a file
  // read and saved again says the same. A null holds only while its value is left as read.
  /// Bits in the strings' declared order: title 1, description 2, bufferstring1 4,
  /// bufferstring2 8.
  std::uint8_t nullStrings = 0;
  /// This element of the goals array was null.
  bool isNull = false;

  /// Marks the goal achieved once both progress fields together reach the target.
  bool UpdateTargetAchieved();
  /// "" or " (N%)", shown after the title.
  std::string getProgressPercent() const;
};

/// One level of the catalogue: its goals and the reward for achieving all of them.
struct LevelGoal {
  std::int32_t lvl = 0;
  /// The amount, in the currency `rewardType` names (coins or not).
  std::int32_t rewardCoins = 0;
  /// 0 coins, 1 shards, 2 AI coins; anything else pays nothing.
  std::int32_t rewardType = 0;
  std::vector<Goal> goals;
  /// The file gave no goals array at all (null), rather than an empty one.
  bool goalsNull = false;
};

/// The mission catalogue; levels[i] is level i + 1.
struct Levels {
  std::vector<LevelGoal> levels;
};
