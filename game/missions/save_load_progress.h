#pragma once
// Keeps the current level's mission progress in one file across app starts: saved at the end
// of a run, loaded when the game scene starts.
#include <filesystem>
#include <string>

#include "platform/core/component.h"

namespace game {

class SaveLoadProgress : public engine::Component {
 public:
  void start() override { Load(); }

  void Save();
  void Load();

  /// The persistent-data folder's path with "Progress" appended directly (no separator), or
  /// empty when the platform has no such folder.
  std::string progressFilePath() const;
};

}  // namespace game
