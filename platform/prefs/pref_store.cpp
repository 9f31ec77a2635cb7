#include "platform/prefs/pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace engine {

// Floats are kept as their 32-bit pattern in an INTEGER: SQLite turns NaN into NULL and may
// fold -0.0 into 0, and the pattern reads back exactly.
//
// WAL with synchronous=NORMAL: a commit is in the kernel's page cache before the setter returns,
// so it survives the death of the process at any instant, and each commit costs no fsync (a
// setter runs on the game thread). Only a power cut can lose the last few commits; the file
// stays consistent either way.
namespace {

constexpr const char* kCreate =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kAll = "SELECT key, kind, value FROM prefs ORDER BY key";

// Long enough for the support tool to wait out the game's own commits.
constexpr int kBusyTimeoutMs = 1000;

const char* kindText(PrefStore::Kind kind) {
  switch (kind) {
    case PrefStore::Kind::Int: return "int";
    case PrefStore::Kind::Float: return "float";
    case PrefStore::Kind::String: return "string";
  }
  return "";
}

std::optional<PrefStore::Kind> kindFromText(std::string_view text) {
  if (text == "int") return PrefStore::Kind::Int;
  if (text == "float") return PrefStore::Kind::Float;
  if (text == "string") return PrefStore::Kind::String;
  return std::nullopt;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + string at -O2.
std::string quoted(const fs::path& p) {
  std::string out = "'";
  out += p.string();
  out += '\'';
  return out;
}

// Failures that say nothing about the file: renaming a store another process is using would
// hurt that process, so these never move the file aside.
bool isTransient(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

// sqlite3_bind_text with a null pointer binds NULL, and an empty string_view may have one.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// Leaves a reused statement ready for the next call, however this one ended.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// Decodes the value column of a row whose kind column reads `kind`; nullopt for a malformed row.
std::optional<PrefStore::Entry> decodeRow(sqlite3_stmt* stmt, int kindColumn, std::string key) {
  auto kind = kindFromText(columnText(stmt, kindColumn));
  if (!kind) return std::nullopt;
  const int valueColumn = kindColumn + 1;
  const int type = sqlite3_column_type(stmt, valueColumn);
  PrefStore::Entry entry{std::move(key), *kind, 0, 0.f, {}};
  switch (*kind) {
    case PrefStore::Kind::Int: {
      if (type != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(stmt, valueColumn);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      entry.intValue = static_cast<std::int32_t>(v);
      break;
    }
    case PrefStore::Kind::Float: {
      if (type != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(stmt, valueColumn);
      if (v < 0 || v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
      entry.floatValue = std::bit_cast<float>(static_cast<std::uint32_t>(v));
      break;
    }
    case PrefStore::Kind::String:
      if (type != SQLITE_TEXT) return std::nullopt;
      entry.stringValue = columnText(stmt, valueColumn);
      break;
  }
  return entry;
}

struct OpenFailure {
  int code = SQLITE_OK;
  std::string message;
};

std::string timestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
  return text;
}

bool existsNoFollow(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path sibling(const fs::path& file, const char* suffix) { return fs::path(file.string() + suffix); }

constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};
using Siblings = std::array<bool, std::size(kSiblingSuffixes)>;

Siblings siblingsOf(const fs::path& file) {
  Siblings found{};
  for (std::size_t i = 0; i < found.size(); ++i) found[i] = existsNoFollow(sibling(file, kSiblingSuffixes[i]));
  return found;
}

bool anythingAt(const fs::path& file, const Siblings& siblings) {
  return existsNoFollow(file) || std::find(siblings.begin(), siblings.end(), true) != siblings.end();
}

// Renames the store and the siblings it had before we touched it to a timestamped name; the
// ones our failed open made are removed. A WAL left behind would be replayed into the fresh
// store, so failing to move one counts as failing.
std::optional<fs::path> moveAside(const fs::path& file, const Siblings& hadBefore, const std::string& reason) {
  const std::string base = file.string() + ".bad-" + timestamp();
  fs::path aside = base;
  for (int n = 1; anythingAt(aside, siblingsOf(aside)); ++n) aside = base + "-" + std::to_string(n);

  std::error_code ec;
  if (existsNoFollow(file)) {
    fs::rename(file, aside, ec);
    if (ec) {
      log::error("prefs: cannot use " + quoted(file) + " (" + reason + ") nor move it aside to " +
                 quoted(aside) + ": " + ec.message());
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < hadBefore.size(); ++i) {
    const fs::path from = sibling(file, kSiblingSuffixes[i]);
    if (!existsNoFollow(from)) continue;
    if (hadBefore[i])
      fs::rename(from, sibling(aside, kSiblingSuffixes[i]), ec);
    else
      fs::remove(from, ec);
    if (ec) {
      log::error("prefs: cannot move " + quoted(from) + " aside: " + ec.message());
      return std::nullopt;
    }
  }
  log::warning("prefs: cannot use " + quoted(file) + " (" + reason + "); moved it to " + quoted(aside) +
               "; a fresh store takes its place");
  return aside;
}

}  // namespace

struct PrefStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* all = nullptr;

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db() {
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_finalize(all);
    sqlite3_close_v2(handle);
  }

  std::string lastError() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

  bool readOnly() const { return sqlite3_db_readonly(handle, "main") == 1; }

  // Opens, sets up and checks the database; the failure says why it could not.
  static std::unique_ptr<Db> open(const std::string& name, bool inMemory, OpenFailure& failure) {
    auto db = std::make_unique<Db>();
    int rc = sqlite3_open_v2(name.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
      failure = {rc, db->lastError()};
      return nullptr;
    }
    sqlite3_extended_result_codes(db->handle, 1);
    sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);
    // Until the file proves to be ours, closing must neither checkpoint into it nor delete its
    // WAL, and the checks below only read: a bad file is moved aside as it was.
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string row;
    if (!db->run("PRAGMA quick_check", failure, &row)) return nullptr;
    if (row != "ok") {
      failure = {SQLITE_CORRUPT, "integrity check: " + row};
      return nullptr;
    }
    if (!db->run("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", failure, &row))
      return nullptr;
    const bool haveTable = row != "0";
    if (haveTable && !db->prepareAll(failure)) return nullptr;  // a table of another shape fails here

    if (!inMemory) {
      if (!db->run("PRAGMA journal_mode=WAL", failure, &row)) return nullptr;
      if (row != "wal" && !db->readOnly())
        log::warning("prefs: " + name + " cannot use a WAL journal; it stays in '" + row + "' mode");
      if (!db->run("PRAGMA synchronous=NORMAL", failure)) return nullptr;
    }
    if (!haveTable && !(db->run(kCreate, failure) && db->prepareAll(failure))) return nullptr;
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
  }

  bool prepareAll(OpenFailure& failure) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kSelect, &select}, {kUpsert, &upsert}, {kAll, &all}};
    for (auto [sql, stmt] : statements) {
      int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
      if (rc != SQLITE_OK) {
        failure = {rc, lastError()};
        return false;
      }
    }
    return true;
  }

  // Runs a one-off statement to the end, keeping the first column of its first row.
  bool run(const char* sql, OpenFailure& failure, std::string* firstRow = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      for (bool first = true; (rc = sqlite3_step(stmt)) == SQLITE_ROW; first = false)
        if (first && firstRow) *firstRow = columnText(stmt, 0);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) failure = {rc, lastError()};
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
  }

  // `number` carries an int or a float's bit pattern; `text` a string.
  bool write(std::string_view key, Kind kind, sqlite3_int64 number, std::string_view text) {
    StatementUse use(upsert);
    bindText(upsert, 1, key);
    sqlite3_bind_text(upsert, 2, kindText(kind), -1, SQLITE_STATIC);
    if (kind == Kind::String)
      bindText(upsert, 3, text);
    else
      sqlite3_bind_int64(upsert, 3, number);
    if (sqlite3_step(upsert) != SQLITE_DONE) {
      log::error("prefs: cannot write '" + std::string(key) + "': " + lastError());
      return false;
    }
    return true;
  }

  bool write(const Entry& e) {
    const sqlite3_int64 number = e.kind == Kind::Float
                                     ? sqlite3_int64{std::bit_cast<std::uint32_t>(e.floatValue)}
                                     : sqlite3_int64{e.intValue};
    return write(e.key, e.kind, number, e.stringValue);
  }

  std::optional<Entry> read(std::string_view key) {
    StatementUse use(select);
    bindText(select, 1, key);
    int rc = sqlite3_step(select);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      log::error("prefs: cannot read '" + std::string(key) + "': " + lastError());
      return std::nullopt;
    }
    return decodeRow(select, 0, std::string(key));
  }

  std::vector<Entry> readAll() {
    std::vector<Entry> entries;
    StatementUse use(all);
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
      std::string key = columnText(all, 0);
      if (auto entry = decodeRow(all, 1, key))
        entries.push_back(std::move(*entry));
      else
        log::warning("prefs: skipping malformed entry '" + key + "'");
    }
    if (rc != SQLITE_DONE) log::error("prefs: cannot list entries: " + lastError());
    return entries;
  }
};

PrefStore::PrefStore(const fs::path& file) : file_(file) {
  const Siblings hadBefore = siblingsOf(file);
  const bool hadFile = anythingAt(file, hadBefore);
  OpenFailure failure;
  std::unique_ptr<Db> db = Db::open(file.string(), false, failure);
  std::vector<Entry> carried;
  if (db && !db->readOnly()) {
    db_ = std::move(db);
    return;
  }
  if (db) {
    // Typically left by a run under another user; keep its values in a store we can write.
    carried = db->readAll();
    db.reset();
    failure = {SQLITE_READONLY, "read-only"};
  }

  if (!isTransient(failure.code) && hadFile && moveAside(file, hadBefore, failure.message)) {
    OpenFailure fresh;
    db = Db::open(file.string(), false, fresh);
    if (!db) failure = fresh;
  }
  if (!db) {
    log::error("prefs: cannot open " + quoted(file) + " (" + failure.message +
               "); preferences are kept in memory only");
    db = Db::open(":memory:", true, failure);
    if (!db) log::error("prefs: cannot open an in-memory store: " + failure.message);
  }
  db_ = std::move(db);
  if (db_)
    for (const Entry& e : carried) db_->write(e);
}

PrefStore::PrefStore() {
  OpenFailure failure;
  db_ = Db::open(":memory:", true, failure);
  if (!db_) log::error("prefs: cannot open an in-memory store: " + failure.message);
}

PrefStore::~PrefStore() = default;

std::int32_t PrefStore::getInt(std::string_view key, std::int32_t fallback) const {
  if (!db_) return fallback;
  auto e = db_->read(key);
  return e && e->kind == Kind::Int ? e->intValue : fallback;
}

float PrefStore::getFloat(std::string_view key, float fallback) const {
  if (!db_) return fallback;
  auto e = db_->read(key);
  return e && e->kind == Kind::Float ? e->floatValue : fallback;
}

std::string PrefStore::getString(std::string_view key, std::string_view fallback) const {
  if (db_) {
    auto e = db_->read(key);
    if (e && e->kind == Kind::String) return std::move(e->stringValue);
  }
  return std::string(fallback);
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
  if (db_) db_->write(key, Kind::Int, value, {});
}

void PrefStore::setFloat(std::string_view key, float value) {
  if (db_) db_->write(key, Kind::Float, std::bit_cast<std::uint32_t>(value), {});
}

void PrefStore::setString(std::string_view key, std::string_view value) {
  if (db_) db_->write(key, Kind::String, 0, value);
}

std::vector<PrefStore::Entry> PrefStore::list() const { return db_ ? db_->readAll() : std::vector<Entry>{}; }

}  // namespace engine
