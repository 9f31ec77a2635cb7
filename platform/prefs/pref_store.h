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

  /// Opens or creates the store file. A file that cannot be opened or read is moved aside
  /// (renamed with the time in its name), logged, and a fresh empty store takes its place.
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

 private:
  struct Db;
  std::unique_ptr<Db> db_;
  std::filesystem::path file_;
};

}  // namespace engine
