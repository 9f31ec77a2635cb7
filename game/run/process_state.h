#pragma once
#include <cstdint>
#include <string_view>

namespace game {

/// The run state, stored as a 32-bit integer.
enum class ProcessState : std::int32_t {
  Home = 0,
  Running = 1,
  Paused = 2,
  Dead = 3,
  WaitRevive = 4,
  LevelUp = 5,
  ScoreWindow = 6,
};

std::string_view toString(ProcessState state);

/// The physics layers whose contacts stop at death and come back at scene start and revive.
inline constexpr int kPlayerLayer = 7;
inline constexpr int kObstacleLayer = 10;

}  // namespace game
