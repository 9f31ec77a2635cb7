#pragma once
// Keeps the current level's mission progress in one file across app starts: saved at the end
// of a run and when a goal completes, loaded when the game scene starts.
//
// Each save is first a change of the preference store (a journal of the stream, committed with
// whatever else the caller changes in the same batch, such as the run's coins), then the file,
// then the journal's removal. A load finds the journal first when a kill came in between.
#include <filesystem>
#include <string>

#include "platform/core/component.h"

namespace game {

class SaveLoadProgress : public engine::Component {
 public:
  /// How many damaged progress files are kept beside the file, the oldest removed first.
  static constexpr int kKeptDamagedFiles = 5;
  static constexpr const char* kDamagedMessage = "Missions reset: the saved progress was damaged";

  void start() override { Load(); }

  /// Journals the progress and writes the file.
  void Save();
  /// Journals the progress only: a change of the store, joining an open batch, with no file
  /// written (a goal completed mid-run; the run's end writes the file).
  void Journal();
  void Load();

  /// The persistent-data folder's path with "Progress" appended directly (no separator), or
  /// empty when the platform has no such folder.
  std::string progressFilePath() const;

  /// True while the file is there but could not be read for a reason that may pass (a right,
  /// an I/O error): nothing is saved over it.
  bool holdsUnreadFile() const { return held_; }
  /// True when this scene's load moved a damaged file aside: the missions start again.
  bool setAsideDamagedFile() const { return setAside_; }

 private:
  bool journalNow(std::string& hex);
  void writeFile(const std::string& path, const std::string& hex);
  void setDamagedFileAside(const std::string& path, const std::string& why);

  bool held_ = false;
  bool setAside_ = false;
};

}  // namespace game
