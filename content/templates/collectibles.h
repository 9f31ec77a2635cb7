#pragma once
// Coin groups, diamonds, AI coins, pickups tied to drifting balloons and clouds, and the
// sparkle a pickup leaves behind.
//
// A coin group's root sits at the group's centre; its coins, edges included, lie within half
// the class width either side and half the class height above and below. The spawner's horizontal spacing
// should leave at least the class width between group centres, and its vertical range should
// keep half the height clear of the view's edges.
//
//   class    width  height  list positions that make the spawner pause
//   small    3.2    1.8     none
//   medium   6      3.2     1 to 4 (the word, the heart, the ring and the wave: the densest)
//   large    10     4       0 (the widest word)
//   mega     16     6       every one
//
// Pickups ride their own kinematic bodies with trigger colliders on kCollectibleLayer, so they
// can sit on any host (a mountain, a drifting balloon) without becoming part of its body.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/template.h"

namespace content {

inline constexpr float kCoinSize = 0.5f;
inline constexpr float kCoinSpacing = 0.65f;
inline constexpr float kDiamondSize = 0.55f;

inline constexpr float kSmallGroupWidth = 3.2f, kSmallGroupHeight = 1.8f;
inline constexpr float kMediumGroupWidth = 6.f, kMediumGroupHeight = 3.2f;
inline constexpr float kLargeGroupWidth = 10.f, kLargeGroupHeight = 4.f;
inline constexpr float kMegaGroupWidth = 16.f, kMegaGroupHeight = 6.f;

/// Values of the pickups these templates make.
inline constexpr std::int32_t kCoinValue = 1;
inline constexpr std::int32_t kDiamondValue = 5;
inline constexpr std::int32_t kAICoinValue = 1;

/// Coin groups by size class; each root carries a CoinGroupManager and only coins as children.
const std::vector<engine::Template>& coinGroupsSmall();
const std::vector<engine::Template>& coinGroupsMedium();
const std::vector<engine::Template>& coinGroupsLarge();
const std::vector<engine::Template>& coinGroupsMega();
/// A single diamond and small diamond groups (each diamond leaves at the border by itself).
const std::vector<engine::Template>& diamonds();
const std::vector<engine::Template>& aiCoins();
/// Coins and diamonds tied to small balloons drifting left, or resting on clouds; about
/// 3 units wide and 3 high, centred on the root. They leave at the border.
const std::vector<engine::Template>& attachedCollectibles();
/// The spawner's coin lists: the groups of each class with the diamonds, AI coins and
/// attached pickups mixed in. Small: the groups, then loose diamonds and AI coins and the
/// smaller hosts. Medium and large: the same length as the group lists with the pausing
/// positions untouched; the other positions carry a pickup or a host beside their group (the
/// pair is a holder whose children are the group, still reporting as one, and the extra).
const std::vector<engine::Template>& coinSlotSmall();
const std::vector<engine::Template>& coinSlotMedium();
const std::vector<engine::Template>& coinSlotLarge();
/// The sparkle burst cloned where a pickup was taken; it removes itself after half a second.
const engine::Template& collectEffect();

/// Puts coins on `host` at these positions (in the host's local space) under a new child
/// holder, which it returns. The coins report `attachmentId` (content::attachment) when taken;
/// they move with the host and never join its physics body.
engine::GameObject& attachCoinsTo(engine::World& world, engine::GameObject& host, std::int32_t attachmentId,
                                  const std::vector<engine::Vec2>& localPositions,
                                  std::int32_t coinValue = kCoinValue);
/// The same for a row of `count` coins centred on `localCentre`, bowed up into a gentle arc.
engine::GameObject& attachCoinsTo(engine::World& world, engine::GameObject& host, std::int32_t attachmentId,
                                  engine::Vec2 localCentre, int count);

/// The same arc with a diamond of that id in the middle place instead of a coin.
engine::GameObject& attachCrownedArcTo(engine::World& world, engine::GameObject& host, std::int32_t attachmentId,
                                       engine::Vec2 localCentre, int count);

/// One pickup, for templates that build their own layouts.
engine::GameObject& makeCoin(engine::World& world, engine::GameObject* parent, engine::Vec2 localPosition,
                             std::int32_t attachmentId = 0, std::int32_t value = kCoinValue);
engine::GameObject& makeDiamond(engine::World& world, engine::GameObject* parent, engine::Vec2 localPosition,
                                std::int32_t attachmentId = 0, std::int32_t value = kDiamondValue);
engine::GameObject& makeAICoin(engine::World& world, engine::GameObject* parent, engine::Vec2 localPosition,
                               std::int32_t value = kAICoinValue);
/// A coin's art and trigger with no behaviour, for a scene to give its own (the tutorial's).
engine::GameObject& bareCoin(engine::World& world, engine::GameObject* parent, engine::Vec2 localPosition);

/// Coin positions of a word in the pickups' block letters (A E G H I L O P U W Y and '!'),
/// centred on (0, 0), five coins high at `spacing`.
std::vector<engine::Vec2> coinWord(const char* word, float spacing = kCoinSpacing);

}  // namespace content
