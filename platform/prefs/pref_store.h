#pragma once
// The preference store: 32-bit ints, floats and strings under case-sensitive text keys.
// Every write is committed before the call returns, so a process killed at any instant keeps
// every value written before the kill (a power cut may roll back the last few, never corrupt).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefStore {
 public:
  enum class Kind { Int, Float, String };
  struct Entry {
    std::string key;
    Kind kind;
    std::int32_t intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
  };

  /// Opens or creates the store file. Only a file SQLite reports as damaged is moved aside
  /// (renamed with the time in its name), logged, and replaced by a fresh empty store. Any other
  /// failure (a full disk, a read-only folder, a lock held too long, a symbolic link, which is
  /// never followed) keeps the file as it is: what can be read from it is copied into memory,
  /// the session plays on there, and `canSave()` turns false.
  explicit PrefStore(const std::filesystem::path& file);
  /// A store that lives in memory only (tests and tools).
  PrefStore();
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// Reads return the default when the key was never written or holds another type.
  std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.f) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;

  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  /// Every stored entry, ordered by key.
  std::vector<Entry> list() const;

  const std::filesystem::path& file() const { return file_; }

  /// False once the store keeps its values in memory only: at open, or after a write the file
  /// refused. Changes made from then on are lost when the game ends.
  bool canSave() const { return canSave_; }

 private:
  struct Db;
  void write(const Entry& entry);
  void keepInMemory(const std::string& why, const std::vector<Entry>& entries);

  std::unique_ptr<Db> db_;
  std::filesystem::path file_;
  bool canSave_ = true;
};

}  // namespace engine
