#pragma once
#include <filesystem>
#include <optional>

namespace engine {

/// The game's data folder: the override when given, else $XDG_DATA_HOME/aerostat
/// (~/.local/share/aerostat without it). Made with mode 0700 when missing.
/// Throws std::runtime_error when it cannot be made, or when it belongs to another user or
/// others can write in it.
std::filesystem::path resolveDataFolder(const std::optional<std::filesystem::path>& override);

}  // namespace engine
