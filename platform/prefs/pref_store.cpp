// Past the usual size: opening the store, recovering a damaged or foreign one and the guards on
// its file (links, odd files, a store moved aside) are one path that every start goes through.
#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/portable.h"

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

// IF NOT EXISTS: two instances starting on a fresh folder both get here.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kAll = "SELECT key, kind, value FROM prefs ORDER BY key";
constexpr const char* kHaveTable = "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'";
// Anything in the schema besides the table (a trigger, a view, an index, another table) is not
// the game's: a trigger would run on every write.
constexpr const char* kForeignSchema =
    "SELECT type || ' ' || quote(name) FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'prefs') "
    "AND NOT (type = 'index' AND name LIKE 'sqlite_autoindex_prefs_%') LIMIT 1";
constexpr const char* kColumns = "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')";
constexpr const char* kOurColumns = "key,kind,value";

// Long enough for the support tool to wait out the game's own commits, and for a second
// start on a slow, busy machine to wait out the first one's making of the file (a second
// was seen to fall short).
constexpr int kBusyTimeoutMs = 5000;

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

// Only these say the file itself is bad. A full disk, an I/O error, a lock or a missing right
// says nothing about the values in it, so such a file is never moved aside.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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
      entry.floatValue = portable::bit_cast<float>(static_cast<std::uint32_t>(v));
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
  bool damaged() const { return isDamage(code); }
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

bool isLink(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(p, ec));
}

fs::path sibling(const fs::path& file, const char* suffix) { return fs::path(file.string() + suffix); }

constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};
using Siblings = std::array<bool, std::size(kSiblingSuffixes)>;

// The store or a sibling that is there but is not a regular file: SQLite would open a FIFO and
// wait for a writer for good, holding the folder's lock.
std::optional<fs::path> oddFileAmong(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const fs::path p = sibling(file, suffix);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (fs::exists(st) && !fs::is_regular_file(st) && !fs::is_directory(st)) return p;
  }
  return std::nullopt;
}

// Made for the owner alone before SQLite makes it (with the umask's 0644); SQLite gives its
// -wal and -shm the mode of the store.
void createPrivately(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

// The store or one of its siblings as a symbolic link: writes would land wherever it points.
std::optional<fs::path> linkAmong(const fs::path& file) {
  if (isLink(file)) return file;
  for (const char* suffix : kSiblingSuffixes)
    if (isLink(sibling(file, suffix))) return sibling(file, suffix);
  return std::nullopt;
}

// The folder resolved once, so the only link left to refuse is the file's own name.
std::string openName(const fs::path& file) {
  std::error_code ec;
  const fs::path folder = fs::canonical(file.has_parent_path() ? file.parent_path() : fs::path("."), ec);
  return ec ? file.string() : (folder / file.filename()).string();
}

// A read-only URI for the file: "%", "?" and "#" would otherwise be taken for URI syntax.
std::string readOnlyUri(const std::string& name, bool immutable) {
  std::string uri = "file:";
  for (char c : name) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
  return uri;
}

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
  sqlite3_stmt* remove = nullptr;

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db() {
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_finalize(all);
    sqlite3_finalize(remove);
    sqlite3_close_v2(handle);
  }

  std::string lastError() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

  bool readOnly() const { return sqlite3_db_readonly(handle, "main") == 1; }

  // Opens, sets up and checks the database; the failure says why it could not.
  static std::unique_ptr<Db> open(const std::string& name, bool inMemory, OpenFailure& failure) {
    auto db = std::make_unique<Db>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (inMemory ? 0 : SQLITE_OPEN_NOFOLLOW);
    int rc = sqlite3_open_v2(name.c_str(), &db->handle, flags, nullptr);
    if (rc != SQLITE_OK) {
      failure = {rc, db->lastError()};
      return nullptr;
    }
    db->configure();
    std::string row;
    if (!db->run("PRAGMA quick_check", failure, &row)) return nullptr;
    if (row != "ok") {
      failure = {SQLITE_CORRUPT, "integrity check: " + row};
      return nullptr;
    }
    bool haveTable = false;
    if (!db->checkTable(failure, haveTable)) return nullptr;
    if (haveTable && !db->prepareAll(failure)) return nullptr;

    if (!inMemory) {
      if (!db->runWaiting("PRAGMA journal_mode=WAL", failure, &row)) return nullptr;
      if (row != "wal" && !db->readOnly())
        log::warning("prefs: " + name + " cannot use a WAL journal; it stays in '" + row + "' mode");
      if (!db->run("PRAGMA synchronous=NORMAL", failure)) return nullptr;
    }
    if (!haveTable && !(db->run(kCreate, failure) && db->checkTable(failure, haveTable) && db->prepareAll(failure)))
      return nullptr;
    sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
  }

  // Reads every entry of a store the game cannot open for writing, changing nothing in it.
  // `exclusive` keeps the WAL index in this process's memory, so a blocked -shm is no obstacle;
  // `immutable` reads the main file alone, without locks or WAL (the last resort). What could be
  // read before an error is kept.
  static bool readOnly(const std::string& name, bool exclusive, bool immutable, std::vector<Entry>& entries,
                       OpenFailure& failure) {
    Db db;
    int rc = sqlite3_open_v2(readOnlyUri(name, immutable).c_str(), &db.handle,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
      failure = {rc, db.lastError()};
      return false;
    }
    db.configure();
    if (exclusive && !db.run("PRAGMA locking_mode=EXCLUSIVE", failure)) return false;
    bool haveTable = false;
    if (!db.checkTable(failure, haveTable)) return false;
    if (!haveTable) return true;
    if (!db.prepareAll(failure)) return false;
    return db.readAll(entries, failure);
  }

  void configure() {
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // What the file's schema names (functions in a view, a trigger's body) is not run.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Until the file proves to be ours, closing must neither checkpoint into it nor delete its
    // WAL, and the checks only read: a bad file is moved aside as it was.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }

  // Whether the prefs table is there; a table of another shape is damage, not ours to change.
  bool checkTable(OpenFailure& failure, bool& haveTable) {
    std::string row;
    if (!run(kHaveTable, failure, &row)) return false;
    haveTable = row != "0";
    if (!haveTable) return true;
    if (!run(kColumns, failure, &row)) return false;
    if (row != kOurColumns) {
      failure = {SQLITE_CORRUPT, "the prefs table has the columns " + row};
      return false;
    }
    row.clear();
    if (!run(kForeignSchema, failure, &row)) return false;
    if (!row.empty()) {
      failure = {SQLITE_CORRUPT, "the store holds a " + row + " that is not the game's"};
      return false;
    }
    return true;
  }

  bool prepareAll(OpenFailure& failure) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kSelect, &select}, {kUpsert, &upsert}, {kAll, &all}, {kDelete, &remove}};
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

  // Changing the journal mode answers "busy" at once while another instance reads, without
  // calling the busy handler; so it waits here, as long as the handler would.
  bool runWaiting(const char* sql, OpenFailure& failure, std::string* firstRow) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (!run(sql, failure, firstRow)) {
      if (!isBusy(failure.code) || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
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
                                     ? sqlite3_int64{portable::bit_cast<std::uint32_t>(e.floatValue)}
                                     : sqlite3_int64{e.intValue};
    return write(e.key, e.kind, number, e.stringValue);
  }

  bool erase(std::string_view key) {
    StatementUse use(remove);
    bindText(remove, 1, key);
    if (sqlite3_step(remove) != SQLITE_DONE) {
      log::error("prefs: cannot remove '" + std::string(key) + "': " + lastError());
      return false;
    }
    return true;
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

  // Appends every well-formed entry; false (with the entries read so far) on an error.
  bool readAll(std::vector<Entry>& entries, OpenFailure& failure) {
    StatementUse use(all);
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
      std::string key = columnText(all, 0);
      if (auto entry = decodeRow(all, 1, key))
        entries.push_back(std::move(*entry));
      else
        log::warning("prefs: skipping malformed entry '" + key + "'");
    }
    if (rc == SQLITE_DONE) return true;
    failure = {rc, lastError()};
    return false;
  }

  std::vector<Entry> readAll() {
    std::vector<Entry> entries;
    OpenFailure failure;
    if (!readAll(entries, failure)) log::error("prefs: cannot list entries: " + failure.message);
    return entries;
  }

  // What can be read from a store that cannot be opened for writing, the gentlest way first.
  static std::vector<Entry> readWhatCanBeRead(const std::string& name) {
    struct Way {
      bool exclusive, immutable;
    };
    constexpr Way kWays[] = {{false, false}, {true, false}, {false, true}};
    std::vector<Entry> best;
    for (const Way& way : kWays) {
      std::vector<Entry> entries;
      OpenFailure failure;
      const bool whole = readOnly(name, way.exclusive, way.immutable, entries, failure);
      if (whole || entries.size() > best.size()) best = std::move(entries);
      if (whole) break;
      // A live writer holds a lock: reading around it could see a half-written file.
      if (isBusy(failure.code)) break;
    }
    return best;
  }
};

PrefStore::PrefStore(const fs::path& file) : file_(file) {
  if (auto link = linkAmong(file)) {
    // A link beside the file: the file alone can still be read, opening no WAL or journal.
    std::vector<Entry> carried;
    if (*link != file && existsNoFollow(file)) {
      OpenFailure failure;
      Db::readOnly(openName(file), false, true, carried, failure);
    }
    keepInMemory(quoted(*link) + " is a symbolic link, which is not followed", carried);
    return;
  }
  if (auto odd = oddFileAmong(file)) {
    keepInMemory(quoted(*odd) + " is not a regular file", {});
    return;
  }
  const std::string name = openName(file);
  const Siblings hadBefore = siblingsOf(file);
  const bool hadFile = anythingAt(file, hadBefore);
  if (!hadFile) createPrivately(file);
  OpenFailure failure;
  std::unique_ptr<Db> db = Db::open(name, false, failure);
  if (db && !db->readOnly()) {
    db_ = std::move(db);
    return;
  }
  std::vector<Entry> carried;
  if (db) {
    carried = db->readAll();
    failure = {SQLITE_READONLY, "it is read-only"};
  } else if (failure.damaged() && hadFile) {
    if (moveAside(file, hadBefore, failure.message)) {
      OpenFailure fresh;
      db_ = Db::open(name, false, fresh);
      if (db_) return;
      failure = fresh;
    }
  } else if (hadFile) {
    carried = Db::readWhatCanBeRead(name);
  }
  db.reset();
  keepInMemory(failure.message, carried);
}

PrefStore::PrefStore() {
  OpenFailure failure;
  db_ = Db::open(":memory:", true, failure);
  if (!db_) log::error("prefs: cannot open an in-memory store: " + failure.message);
}

PrefStore::~PrefStore() = default;

void PrefStore::keepInMemory(const std::string& why, const std::vector<Entry>& entries) {
  log::error("prefs: cannot save to " + quoted(file_) + " (" + why + "); " + std::to_string(entries.size()) +
             " stored values were read, and this session's changes are kept in memory only");
  canSave_ = false;
  if (db_) sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // leave the file be
  OpenFailure failure;
  db_ = Db::open(":memory:", true, failure);
  if (!db_) {
    log::error("prefs: cannot open an in-memory store: " + failure.message);
    return;
  }
  for (const Entry& e : entries) db_->write(e);
}

void PrefStore::write(const Change& change) {
  if (!db_) return;
  if (beforeWrite) beforeWrite(change.entry.key);
  if (batchDepth_ > 0) batched_.push_back(change);
  if (apply(change) || !canSave_) return;
  fallBackToMemory(db_->lastError());
  if (db_ && batchDepth_ == 0) apply(change);  // a batch's own changes were replayed already
}

bool PrefStore::apply(const Change& change) {
  return change.erase ? db_->erase(change.entry.key) : db_->write(change.entry);
}

// The file refused a write: the session goes on in memory from what the file holds, with the
// open batch's writes on top, so the memory copy agrees with itself as the file would have.
void PrefStore::fallBackToMemory(const std::string& why) {
  if (inTransaction_) {
    OpenFailure ignored;
    db_->run("ROLLBACK", ignored);
    inTransaction_ = false;
  }
  keepInMemory(why, db_->readAll());
  if (db_)
    for (const Change& c : batched_) apply(c);
}

void PrefStore::beginBatch() {
  if (batchDepth_++ > 0 || !db_) return;
  batched_.clear();
  OpenFailure failure;
  // IMMEDIATE takes the write lock now (waiting as a write would), so no other instance's
  // commit can come between the batch's reads and its writes.
  inTransaction_ = db_->runWaiting("BEGIN IMMEDIATE", failure, nullptr);
  if (!inTransaction_) log::error("prefs: cannot start a change of several keys: " + failure.message);
}

void PrefStore::endBatch() {
  if (--batchDepth_ > 0) return;
  if (inTransaction_ && db_) {
    if (beforeWrite) beforeWrite({});
    inTransaction_ = false;
    OpenFailure failure;
    if (!db_->run("COMMIT", failure)) {
      log::error("prefs: cannot commit a change of several keys: " + failure.message);
      if (!sqlite3_get_autocommit(db_->handle)) inTransaction_ = true;  // still open: roll it back
      if (canSave_)
        fallBackToMemory(failure.message);
      else if (inTransaction_) {
        db_->run("ROLLBACK", failure);
        inTransaction_ = false;
      }
    }
  }
  batched_.clear();
}

PrefStore::Batch::Batch(PrefStore* store) : store_(store) {
  if (store_) store_->beginBatch();
}

PrefStore::Batch::~Batch() {
  if (store_) store_->endBatch();
}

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
  write(Change{{std::string(key), Kind::Int, value, 0.f, {}}});
}

void PrefStore::setFloat(std::string_view key, float value) {
  write(Change{{std::string(key), Kind::Float, 0, value, {}}});
}

void PrefStore::setString(std::string_view key, std::string_view value) {
  write(Change{{std::string(key), Kind::String, 0, 0.f, std::string(value)}});
}

void PrefStore::erase(std::string_view key) { write(Change{{std::string(key), Kind::Int, 0, 0.f, {}}, true}); }

std::vector<PrefStore::Entry> PrefStore::list() const { return db_ ? db_->readAll() : std::vector<Entry>{}; }

}  // namespace engine
