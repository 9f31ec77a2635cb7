#pragma once
// Small whole-file reads and writes for state files the game keeps outside the preference
// store. Whatever lies at a path may be hostile: a FIFO, a device, a link, a huge file.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::files {

enum class ReadResult { Read, Missing, Failed, Unreadable };

/// Reads the whole file at `path` into `bytes` when it is a regular file of at most
/// `maxBytes`. Never blocks on a FIFO or device and never throws: Missing when nothing is
/// there, Failed (with a reason in `why`) for anything else that is not such a file, and
/// Unreadable when what is there could not be looked at, opened or read for a reason that may
/// pass (a missing right, an I/O error).
ReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                           std::string& why);

/// Replaces the file at `path` with `bytes`, so that readers see the old content or the new,
/// never part of either: a temporary sibling with a unique name, created exclusively (a link
/// placed there is never followed), flushed to disk and renamed over `path`. On failure
/// nothing is left behind and `why` says what went wrong.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why);

/// Removes temporaries of replaceFile's naming for `path` that a killed writer left: regular
/// files of this user, unchanged for at least `age` and not locked by a writer still at work
/// (replaceFile holds a lock on its temporary). Links and anything else are left alone.
/// Renames the file at `path` to `path` + ".bad-" + the local time (a number added when that is
/// taken) and removes the oldest of such copies beyond `keep` (a folder only when empty: what
/// is inside is never touched). The new name, or empty with
/// `why` set when the rename failed.
std::string setAside(const std::string& path, int keep, std::string& why);

void removeStaleTemporaries(const std::string& path, std::chrono::seconds age = std::chrono::minutes(1));

}  // namespace engine::files
