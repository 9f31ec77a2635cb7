#pragma once
// `aerostat notifications`: what the game has scheduled, read from the data folder.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/services/local_notifications.h"

namespace engine {

/// The schedule file's name inside the data folder.
inline constexpr const char* kNotificationScheduleFile = "notifications";

/// Runs one subcommand; `args` are the words after `aerostat notifications`:
///   list   every channel as channel<TAB>ID<TAB>NAME<TAB>DESCRIPTION<TAB>IMPORTANCE, then every
///          scheduled one as notification<TAB>ID<TAB>FIRE TIME<TAB>CHANNEL<TAB>TITLE<TAB>TEXT
///          <TAB>SMALL ICON<TAB>LARGE ICON, with "(past)" after a fire time that has gone by.
/// Text is printed with C-style escapes (see `printable`); a damaged file is read as far as it
/// goes and the lines left out are counted on `err`. Returns 0, 1 when the file cannot be read,
/// 2 for bad usage.
int runNotificationsCommand(const std::filesystem::path& file, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err, LocalTime now);

}  // namespace engine
