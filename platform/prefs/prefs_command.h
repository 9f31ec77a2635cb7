#pragma once
// `aerostat prefs`: look at and change the preference store from a shell, for support.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/prefs/pref_store.h"

namespace engine {

/// Runs one prefs subcommand; `args` are the words after `aerostat prefs`:
///   list                              every entry as KEY<TAB>int|float|string<TAB>VALUE
///   get KEY                           the value alone
/// Keys and strings are printed with C-style escapes (see `printable`), so stored text can
/// neither reach the terminal as control codes nor break a line in two.
///   set KEY int|float|string VALUE    VALUE must parse whole (ints in 32-bit range, finite floats)
/// Returns 0 on success, 1 when the key is missing or the write did not stick,
/// 2 for bad usage or a bad value (with a message on `err`).
int runPrefsCommand(PrefStore& store, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

}  // namespace engine
