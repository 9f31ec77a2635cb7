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
#include "platform/core/portable.h"

/// Library name every class record of the stream belongs to; a stream naming another
/// library holds somebody else's classes and is refused.
inline constexpr std::string_view kProgressLibraryIdentity =
    "Aerostat, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// Most goals a level may hold in the file. Levels have three; a file with more is not one
/// the game wrote, and every mission report walks them all.
inline constexpr std::size_t kMaxLevelGoals = 64;

/// Largest progress file read at all: a level of the most goals with long texts stays far
/// below it.
inline constexpr std::size_t kMaxProgressFileBytes = 1 << 20;

/// Whether the writer says null: for the goals array, one element, or one string member
/// (`bit` as in Goal::nullStrings). Each holds only while the value is still empty or fresh,
/// so whatever the game put there since reading is written as it is.
bool goalsAreNull(const LevelGoal& level);
bool goalIsNull(const Goal& goal);
bool stringIsNull(const Goal& goal, std::uint8_t bit, const std::string& value);

/// The whole stream for `level`, from the header to the end record.
std::vector<std::uint8_t> writeLevelGoal(const LevelGoal& level);

/// Decodes any standard-conforming stream whose root is a LevelGoal graph. Returns nullopt
/// (and a reason in `error`, when given) for anything else; never throws. Its working memory
/// comes from `upstream` and stays within a small multiple of the stream's size.
std::optional<LevelGoal> readLevelGoal(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                       portable::pmr::memory_resource* upstream = portable::pmr::new_delete_resource());
