#pragma once
// The progress file's content: one LevelGoal as a binary object stream in the published
// [MS-NRBF] record format.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/missions/goal.h"

/// Library name every class record of the stream belongs to; a stream naming another
/// library holds somebody else's classes and is refused.
inline constexpr std::string_view kProgressLibraryIdentity =
    "Aerostat, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The whole stream for `level`, from the header to the end record.
std::vector<std::uint8_t> writeLevelGoal(const LevelGoal& level);

/// Decodes any standard-conforming stream whose root is a LevelGoal graph. Returns nullopt
/// (and a reason in `error`, when given) for anything else; never throws.
std::optional<LevelGoal> readLevelGoal(std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);
