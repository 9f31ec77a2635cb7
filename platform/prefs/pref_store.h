#pragma once
// The preference store: 32-bit ints, floats and strings under case-sensitive text keys.
// Every write is committed before the call returns, so a process killed at any instant keeps
// every value written before the kill (a power cut may roll back the last few, never corrupt).
// Writes made while a `Batch` lives are committed together, when the outermost one ends.
#include <cstdint>
#include <filesystem>
#include <functional>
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
  /// Removes the key, whatever it holds; nothing happens when it is absent.
  void erase(std::string_view key);

  /// Every stored entry, ordered by key.
  std::vector<Entry> list() const;

  /// Makes the writes of its lifetime one change of the file: a payment and what it buys,
  /// a reward and the level that earned it. A process killed before the outermost batch ends
  /// keeps none of them. Reads inside see the batch's writes. A null store is allowed.
  class Batch {
   public:
    explicit Batch(PrefStore* store);
    explicit Batch(PrefStore& store) : Batch(&store) {}
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PrefStore* store_;
  };

  /// Called before each write reaches the file and before each batch's commit, with the key
  /// written (empty for a commit): tests stop the process there to prove what a kill keeps.
  std::function<void(std::string_view key)> beforeWrite;

  const std::filesystem::path& file() const { return file_; }

  /// False once the store keeps its values in memory only: at open, or after a write the file
  /// refused. Changes made from then on are lost when the game ends.
  bool canSave() const { return canSave_; }

 private:
  struct Db;
  struct Change {
    Entry entry;
    bool erase = false;
  };
  void write(const Change& change);
  bool apply(const Change& change);
  void keepInMemory(const std::string& why, const std::vector<Entry>& entries);
  void beginBatch();
  void endBatch();
  void fallBackToMemory(const std::string& why);

  std::unique_ptr<Db> db_;
  std::filesystem::path file_;
  bool canSave_ = true;
  int batchDepth_ = 0;
  bool inTransaction_ = false;
  std::vector<Change> batched_;  // replayed into memory when the file refuses the batch
};

}  // namespace engine
