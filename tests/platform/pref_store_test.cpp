/*
 * Exercises the preference store and the data folder lookup with real files, processes and mounts,
 * judging them by what reads back, what lies on disk and what was logged. Most store tests prepare
 * a file in a temporary folder, open a store on it, write and read, then look at the folder or
 * open the path again. Tables of entries pass through one helper that picks the setter by kind and
 * another that picks the getter. Damaged and unwritable files come from parameter tables whose
 * functions run before the store opens. Scoped helpers undo their changes in reverse order of
 * declaration, so the folder is declared before what lives in it.
 */
#include "platform/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/data_folder.h"

namespace fs = std::filesystem;
using engine::PrefStore;
using Kind = PrefStore::Kind;

namespace {

// Owns a new folder and removes the whole tree at the end of its scope. Anything declared after it
// is destroyed first, so stores are closed and mounts gone before the removal. It cannot be
// copied, since the first copy to die would delete the folder under the other.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device random;
    // The process id separates test programs running side by side, the counter separates folders
    // within one, and the random number keeps clear of leftovers from an earlier process with the
    // same id.
    path_ = fs::temp_directory_path() / ("aerostat-prefs-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++) + "-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Tests that provoke warnings keep them off the terminal.
class QuietLog {
 public:
  QuietLog() { engine::log::setQuiet(true); }
  // Turns the log back on whatever its state was before, so these objects must not be nested.
  ~QuietLog() { engine::log::setQuiet(false); }
};

// A file that is missing or cannot be opened reads as an empty string, so callers that care must
// check that it exists.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// These three helpers leave the fields of the other kinds at zero or empty. sameEntry relies on
// that when it compares whole entries.
PrefStore::Entry intEntry(std::string key, std::int32_t v) { return {std::move(key), Kind::Int, v, 0.f, {}}; }
PrefStore::Entry floatEntry(std::string key, float v) { return {std::move(key), Kind::Float, 0, v, {}}; }
PrefStore::Entry stringEntry(std::string key, std::string v) {
  return {std::move(key), Kind::String, 0, 0.f, std::move(v)};
}

// Picks the setter by the entry's kind; expectStored is the reading half.
void store(PrefStore& prefs, const PrefStore::Entry& e) {
  switch (e.kind) {
    case Kind::Int: prefs.setInt(e.key, e.intValue); break;
    case Kind::Float: prefs.setFloat(e.key, e.floatValue); break;
    case Kind::String: prefs.setString(e.key, e.stringValue); break;
  }
}

// Reads through the getter of the entry's kind, with a default that cannot match.
void expectStored(const PrefStore& prefs, const PrefStore::Entry& e) {
  SCOPED_TRACE("key '" + e.key + "'");
  switch (e.kind) {
    case Kind::Int:
      // Flipping the lowest bit gives a default that differs from any value and cannot overflow:
      // for 42 it is 43, and the smallest int works too.
      EXPECT_EQ(prefs.getInt(e.key, e.intValue ^ 1), e.intValue);
      break;
    case Kind::Float:
      // Compared as bits because a NaN is not equal to itself and -0 equals 0, so == would fail on
      // the one and miss a lost sign on the other.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.getFloat(e.key, 12345.f)),
                std::bit_cast<std::uint32_t>(e.floatValue));
      break;
    case Kind::String:
      EXPECT_EQ(prefs.getString(e.key, "<default>"), e.stringValue);
      break;
  }
}

// Compares the fields of the unused kinds as well, so a listed entry must have those at zero or
// empty.
bool sameEntry(const PrefStore::Entry& a, const PrefStore::Entry& b) {
  return a.key == b.key && a.kind == b.kind && a.intValue == b.intValue &&
         std::bit_cast<std::uint32_t>(a.floatValue) == std::bit_cast<std::uint32_t>(b.floatValue) &&
         a.stringValue == b.stringValue;
}

// Values and keys that a careless store would alter. Three keys differ only in case and must stay
// three entries; the empty key is a valid one. The floats include a denormal, a negative zero and
// a NaN with its own payload, which a trip through text could lose. The string with a NUL inside
// is built with an explicit length, since a plain literal would end at the NUL.
std::vector<PrefStore::Entry> roundTripTable() {
  return {
      intEntry("negative", -7),
      intEntry("int min", std::numeric_limits<std::int32_t>::min()),
      intEntry("int max", std::numeric_limits<std::int32_t>::max()),
      intEntry("Coins", 1),
      intEntry("coins", 2),
      stringEntry("COINS", "three"),
      intEntry("", 42),
      floatEntry("point four", 0.4f),
      floatEntry("tiny", 1e-38f),
      floatEntry("denormal", 1e-45f),
      floatEntry("negative zero", -0.f),
      floatEntry("max float", FLT_MAX),
      floatEntry("infinity", std::numeric_limits<float>::infinity()),
      floatEntry("nan payload", std::bit_cast<float>(std::uint32_t{0x7fc12345})),
      stringEntry("empty", ""),
      stringEntry("unicode", "Zo\u00eb \u6c17\u7403 \U0001F388"),
      stringEntry("embedded nul", std::string("a\0b", 3)),
      stringEntry("long", std::string(100000, 'x')),
  };
}

TEST(PrefStoreTest, RoundTripsEveryKindAndPersistsAcrossReopen) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  auto entries = roundTripTable();
  {
    // The first store is closed at the end of this block, so the second one has only the file to
    // read from.
    PrefStore prefs(file);
    for (const auto& e : entries) store(prefs, e);
    for (const auto& e : entries) expectStored(prefs, e);
  }
  // Starts after the first store is closed, so it is the reopening alone that must log nothing.
  engine::log::Capture capture;
  PrefStore reopened(file);
  EXPECT_TRUE(capture.lines().empty());
  for (const auto& e : entries) expectStored(reopened, e);

  // The list is expected in byte order of the keys, as std::string compares them: "" first, then
  // "COINS", "Coins" and "coins".
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
  auto listed = reopened.list();
  // Has to stop the test on a mismatch, because the loop below indexes both lists with one
  // counter.
  ASSERT_EQ(listed.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_TRUE(sameEntry(listed[i], entries[i])) << "at " << i << ": '" << listed[i].key << "'";
}

// A batch is one commit: another reader sees none of it until the outermost batch ends, and
// the batch's own reads see its writes, erases included.
TEST(PrefStoreTest, ABatchCommitsItsWritesTogetherAtTheOutermostEnd) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  PrefStore prefs(file);
  prefs.setInt("gone", 1);
  // Opens a second store on the file for each question, so the answer comes through a connection
  // of its own and shows what has been committed.
  auto seenElsewhere = [&](const char* key) {
    PrefStore other(file);
    return other.getInt(key, -1);
  };
  {
    PrefStore::Batch outer(prefs);
    prefs.setInt("paid", 10);
    {
      // The inner batch, made from a pointer this time, ends before the outer one. Its end must
      // not commit anything, which the two reads from elsewhere check.
      PrefStore::Batch inner(&prefs);
      prefs.setInt("goods", 1);
      prefs.erase("gone");
    }
    EXPECT_EQ(prefs.getInt("goods", -1), 1);
    EXPECT_EQ(prefs.getInt("gone", -1), -1);
    EXPECT_EQ(seenElsewhere("paid"), -1) << "committed before the outermost batch ended";
    EXPECT_EQ(seenElsewhere("goods"), -1);
  }
  // The outer batch has ended, so both values and the erase must now be visible together.
  EXPECT_EQ(seenElsewhere("paid"), 10);
  EXPECT_EQ(seenElsewhere("goods"), 1);
  EXPECT_EQ(seenElsewhere("gone"), -1);
  PrefStore::Batch none(nullptr);  // a game without a store
}

// The store and its side files hold the player's balances: the owner's alone, whatever the
// umask lets others have.
TEST(PrefStoreTest, TheStoreAndItsSideFilesAreTheOwnersAlone) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  // With this umask an ordinary new file would come out as 0644 (0666 without 022), so a mode of
  // 0600 has to be the store's own doing. The umask belongs to the whole process and is put back
  // at the end.
  const mode_t old = ::umask(022);
  {
    PrefStore prefs(file);
    // A write makes SQLite create its -wal and -shm files. They are looked at while the store is
    // open, since the last connection to close normally deletes them.
    prefs.setInt("k", 1);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      struct stat st {};
      ASSERT_EQ(::stat((file.string() + suffix).c_str(), &st), 0) << suffix;
      EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
  }
  ::umask(old);
}

TEST(PrefStoreTest, InMemoryStoreRoundTrips) {
  // Without a path the store lives in memory. The table is built anew on each call below, which
  // works because its contents are the same each time.
  PrefStore prefs;
  for (const auto& e : roundTripTable()) store(prefs, e);
  for (const auto& e : roundTripTable()) expectStored(prefs, e);
  EXPECT_EQ(prefs.list().size(), roundTripTable().size());
}

TEST(PrefStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
  PrefStore prefs;
  prefs.setInt("i", 5);
  prefs.setFloat("f", 1.5f);
  prefs.setString("s", "text");
  // Asks for each key through the getters of the other kinds: a stored int must not come back
  // converted to a float or a string. "I" checks that the lookup minds case.
  for (const char* key : {"i", "f", "s", "missing", "I"}) {
    SCOPED_TRACE(key);
    const std::string k = key;
    if (k != "i") {
      EXPECT_EQ(prefs.getInt(k, -3), -3);
    }
    if (k != "f") {
      EXPECT_EQ(prefs.getFloat(k, 2.5f), 2.5f);
    }
    if (k != "s") {
      EXPECT_EQ(prefs.getString(k, "dflt"), "dflt");
    }
  }
  // With no default given, a missing key reads as zero or an empty string.
  EXPECT_EQ(prefs.getInt("missing"), 0);
  EXPECT_EQ(prefs.getFloat("missing"), 0.f);
  EXPECT_EQ(prefs.getString("missing"), "");
}

TEST(PrefStoreTest, OverwriteReplacesValueAndKind) {
  PrefStore prefs;
  prefs.setInt("k", 1);
  prefs.setInt("k", 2);
  EXPECT_EQ(prefs.getInt("k"), 2);
  prefs.setString("k", "now a string");
  // The string has replaced the int, so the int getter falls back to its default of -1 and does
  // not find the old 2.
  EXPECT_EQ(prefs.getInt("k", -1), -1);
  EXPECT_EQ(prefs.getString("k"), "now a string");
  prefs.setFloat("k", 0.25f);
  EXPECT_EQ(prefs.getString("k", "d"), "d");
  EXPECT_EQ(prefs.getFloat("k"), 0.25f);
  auto listed = prefs.list();
  // Four writes under one key leave one entry, with the kind of the last write.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].kind, Kind::Float);
}

// A default-constructed string_view has no data pointer; it must still mean "".
TEST(PrefStoreTest, NullStringViewsAreEmptyStrings) {
  PrefStore prefs;
  // SQLite binds a null text pointer as NULL, which is not the same as an empty string, so both
  // the key and the value are tried without a pointer here.
  prefs.setString(std::string_view{}, std::string_view{});
  // The default "d" tells a stored empty string from a missing key.
  EXPECT_EQ(prefs.getString("", "d"), "");
  prefs.setInt(std::string_view{}, 4);
  EXPECT_EQ(prefs.getInt(""), 4);
}

// ---- files that cannot be used -------------------------------------------------------------

// A real store with enough rows to span several pages.
void makeStore(const fs::path& file) {
  // A hundred values of 200 bytes make at least 20,000 bytes, so the cases that cut the file or
  // overwrite part of it have pages to hit. The store closes on return, before a caller edits the
  // file.
  PrefStore prefs(file);
  for (int i = 0; i < 100; ++i) prefs.setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// Goes straight to SQLite, past the store, to change a file in ways the store's setters do not. A
// failed ASSERT returns from this helper only, so the test has to ask HasFatalFailure itself.
void execOn(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way for the file to be bad. The function gets the path where the store will be opened and
// leaves something there. The damaged flag decides what the test expects: a move aside and a fresh
// store that can save, or a file left in place and a store that cannot.
struct BadFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool damaged = true;  // else it cannot be opened but may be fine: it stays where it is
  bool needsNonRoot = false;
};

const BadFileCase kBadFiles[] = {
    {"Garbage",
     [](const fs::path& f) { writeBytes(f, std::string(5000, '\x5a') + "not a database"); }},
    {"GarbageWithWalSiblings",
     [](const fs::path& f) {
       // The side files are garbage as well and have to move together with the main file. Left
       // behind, they would sit beside the fresh store.
       writeBytes(f, std::string(8192, '\x33'));
       writeBytes(f.string() + "-wal", std::string(3000, '\x11'));
       writeBytes(f.string() + "-shm", std::string(32768, '\x22'));
     }},
    {"Truncated",
     [](const fs::path& f) {
       makeStore(f);
       // The header still counts the pages that were cut off.
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"CorruptPage",
     [](const fs::path& f) {
       makeStore(f);
       std::string bytes = readBytes(f);
       ASSERT_GT(bytes.size(), 8192u);
       // Overwrites the second 4096 bytes. The first 4096, which hold the file header, stay as
       // they were, so the file still looks like a database when opened.
       std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xa5');
       writeBytes(f, bytes);
     }},
    {"FreelistCountWrong",  // still readable, but the integrity check flags it
     [](const fs::path& f) {
       makeStore(f);
       std::string bytes = readBytes(f);
       // This is the lowest of the four bytes, so the header claims 7 free pages that do not
       // exist.
       bytes[39] = 7;  // the header's freelist page count, big-endian at offset 36
       writeBytes(f, bytes);
     }},
    {"ForeignTable",
     [](const fs::path& f) {
       // A sound database with a table of the right name but other columns; only a look at the
       // schema can tell that it is not a store.
       sqlite3* db = nullptr;
       ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
       ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', x'00')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
       sqlite3_close(db);
     }},
    {"Trigger",
     [](const fs::path& f) {
       // Here and in the next two cases the prefs table is intact and one extra object stands
       // beside it. This trigger would add a random row on each update, so a store that opened the
       // file would change more than it was asked to.
       makeStore(f);
       execOn(f, "CREATE TRIGGER grow AFTER UPDATE ON prefs BEGIN INSERT INTO prefs VALUES (randomblob(8), 'int', 1); END");
     }},
    {"View", [](const fs::path& f) {
       makeStore(f);
       execOn(f, "CREATE VIEW everything AS SELECT * FROM prefs");
     }},
    {"ExtraTable", [](const fs::path& f) {
       makeStore(f);
       execOn(f, "CREATE TABLE other (x)");
     }},
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false},
    {"FifoBesideAStore",
     [](const fs::path& f) {
       // The main file is a good store; what stands in the way is the FIFO under the -wal name.
       // The saved values are not damaged, so nothing may be moved.
       makeStore(f);
       ASSERT_EQ(::mkfifo((f.string() + "-wal").c_str(), 0600), 0);
     },
     false},
    {"Directory",
     [](const fs::path& f) {
       // The file inside lets the test see that the folder's contents are left alone.
       fs::create_directory(f);
       writeBytes(f / "inside.txt", "kept");
     },
     false},
    {"Unreadable",
     [](const fs::path& f) {
       makeStore(f);
       fs::permissions(f, fs::perms::none);
     },
     false, true},
};

// The test library finds this by argument type and prints the case's name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class PrefStoreBadFileTest : public testing::TestWithParam<BadFileCase> {};

// Name and bytes of the store and its siblings, or of the files inside a directory. The -shm
// file is an index SQLite rebuilds on open, so only its presence counts.
using Snapshot = std::vector<std::pair<std::string, std::string>>;

// Taken before and after the store opens, so the two can be compared. The order inside a directory
// is whatever the system gives, which is enough here because the directory case holds a single
// file.
Snapshot snapshot(const fs::path& file) {
  Snapshot files;
  if (fs::is_directory(file)) {
    for (const auto& e : fs::directory_iterator(file))
      files.emplace_back(e.path().filename().string(), readBytes(e.path()));
    return files;
  }
  // A missing side file gets no entry, so one that appears or vanishes makes two snapshots differ.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path p = file.string() + suffix;
    if (fs::is_fifo(fs::symlink_status(p)))
      files.emplace_back(suffix, "a FIFO");  // reading one would wait for a writer
    else if (fs::exists(p))
      files.emplace_back(suffix, std::string(suffix) == "-shm" ? "" : readBytes(p));
  }
  return files;
}

// Gives sizes only, since the bytes themselves would flood a failure message.
std::string describe(const Snapshot& files) {
  std::string text;
  for (const auto& [name, bytes] : files) text += "'" + name + "' " + std::to_string(bytes.size()) + " bytes; ";
  return text;
}

// Finds the main files that were moved aside. Their side files carry the same name with a suffix
// and are left out, so the count is one for each bad store.
std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("prefs.sqlite3.bad-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST_P(PrefStoreBadFileTest, OnlyADamagedFileIsMovedAsideForAFreshStore) {
  const BadFileCase& c = GetParam();
  if (c.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  c.make(file);
  // An ASSERT inside the case's function leaves only that function, so the test has to stop itself
  // here.
  if (HasFatalFailure()) return;
  const bool wasDirectory = fs::is_directory(file);
  // The file is made readable just long enough to copy its bytes, then closed off again before the
  // store sees it.
  if (c.needsNonRoot) fs::permissions(file, fs::perms::owner_read);  // to snapshot it
  const auto before = snapshot(file);
  if (c.needsNonRoot) fs::permissions(file, fs::perms::none);

  QuietLog quiet;
  engine::log::Capture capture;
  {
    PrefStore prefs(file);
    EXPECT_TRUE(prefs.list().empty());
    // The setter and getter must work in both outcomes, on the fresh file or in memory.
    prefs.setInt("after", 7);
    EXPECT_EQ(prefs.getInt("after"), 7);
    EXPECT_EQ(prefs.canSave(), c.damaged);
  }
  // Whichever outcome it is, the log must name the path the player's file was at.
  EXPECT_TRUE(capture.contains(file.string()));

  auto asides = asideFiles(dir.path());
  if (!c.damaged) {
    EXPECT_TRUE(asides.empty());
    if (c.needsNonRoot) fs::permissions(file, fs::perms::owner_read);
    const Snapshot after = snapshot(file);
    // The file must be byte for byte what it was, with no side file added or lost.
    EXPECT_TRUE(after == before) << "now: " << describe(after) << "before: " << describe(before);
    return;
  }
  ASSERT_EQ(asides.size(), 1u);
  const fs::path aside = asides[0];
  // The whole name must match: eight digits, a T and six digits, with nothing after them.
  EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(prefs\.sqlite3\.bad-\d{8}T\d{6})")))
      << aside;
  EXPECT_EQ(fs::is_directory(aside), wasDirectory);
  // The snapshot adds the suffixes to the new name, so this also proves that the side files moved
  // along under it.
  const Snapshot after = snapshot(aside);
  EXPECT_TRUE(after == before) << "aside: " << describe(after) << "before: " << describe(before);
  EXPECT_TRUE(capture.contains(aside.string()));

  // Drops the messages about the bad file, so that the second opening can be required to log
  // nothing.
  capture.clear();
  PrefStore reopened(file);
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
  EXPECT_EQ(reopened.getInt("after"), 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreBadFileTest, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreTest, EachBadFileGetsItsOwnAsideName) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  QuietLog quiet;
  for (const char* bytes : {"first bad file", "second bad file"}) {
    // Each round puts a bad file where the last round's fresh store was. Both rounds may fall
    // within one second, so a time stamp alone could not keep the two aside names apart.
    writeBytes(file, std::string(bytes) + std::string(2000, '!'));
    PrefStore prefs(file);
  }
  auto asides = asideFiles(dir.path());
  ASSERT_EQ(asides.size(), 2u);
  std::vector<std::string> contents{readBytes(asides[0]).substr(0, 6), readBytes(asides[1]).substr(0, 6)};
  // Sorted by content, so the test does not depend on which aside name sorts first.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first ", "second"}));
}

TEST(PrefStoreTest, EmptyFileIsAFreshStoreNotABadOne) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  // SQLite treats a file of no bytes as a new database, and so must the store.
  writeBytes(file, "");
  engine::log::Capture capture;
  PrefStore prefs(file);
  prefs.setString("k", "v");
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(asideFiles(dir.path()).empty());
  // The first store is still open here, so the value must already be committed for this second one
  // to see it.
  EXPECT_EQ(PrefStore(file).getString("k"), "v");
}

// Renaming a store another process holds would break that process.
TEST(PrefStoreTest, StoreLockedByAnotherConnectionIsLeftInPlace) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // The game's own table: any other would be set aside as foreign once the lock is gone.
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode=EXCLUSIVE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT "
                         "NULL, value NOT NULL) WITHOUT ROWID; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('x', 'int', 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  QuietLog quiet;
  engine::log::Capture capture;
  {
    PrefStore prefs(file);
    EXPECT_FALSE(capture.lines().empty());
    prefs.setInt("k", 3);  // kept in memory
    EXPECT_EQ(prefs.getInt("k"), 3);
  }
  // While the lock is held the file cannot be judged, and that must not be taken for damage.
  EXPECT_TRUE(asideFiles(dir.path()).empty());
  EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  capture.clear();
  // With the lock gone the same file opens without a message.
  PrefStore after(file);
  EXPECT_TRUE(capture.lines().empty());
}

// A link planted where the store or its journal goes would send the player's writes to any
// file the link names; the store never follows one.
TEST(PrefStoreTest, NeverWritesThroughASymbolicLink) {
  for (const char* linked : {"", "-wal", "-journal"}) {
    SCOPED_TRACE(std::string("link at prefs.sqlite3") + linked);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    const fs::path target = dir.path() / "elsewhere";
    writeBytes(target, "");  // empty, so a store would gladly take it over
    fs::create_symlink(target, file.string() + linked);
    QuietLog quiet;
    engine::log::Capture capture;
    {
      PrefStore prefs(file);
      prefs.setInt("Coins", 300);
      // The setter still works for the session although nothing can be saved.
      EXPECT_EQ(prefs.getInt("Coins"), 300);
      EXPECT_FALSE(prefs.canSave());
    }
    EXPECT_TRUE(capture.contains("symbolic link"));
    EXPECT_EQ(fs::file_size(target), 0u);
    // Looks at the link itself and does not follow it, so this fails if the store replaced or
    // removed the link.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file.string() + linked)));
  }
}

// A link beside a saved store used to hide every value in it for the session: the balances
// read as 0 and the policy came back. The main file alone is still read, and nothing followed.
TEST(PrefStoreTest, ALinkBesideASavedStoreStillLetsItsValuesBeRead) {
  for (const char* linked : {"-wal", "-shm", "-journal"}) {
    SCOPED_TRACE(std::string("link at prefs.sqlite3") + linked);
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    const fs::path target = dir.path() / "elsewhere";
    { PrefStore(file).setInt("Coins", 300); }
    writeBytes(target, "");
    // The store above is closed by now and its side files are gone; otherwise the name would be
    // taken and the link could not be made.
    fs::create_symlink(target, file.string() + linked);
    QuietLog quiet;
    {
      PrefStore prefs(file);
      EXPECT_EQ(prefs.getInt("Coins"), 300);
      EXPECT_FALSE(prefs.canSave());
      // This write stays in memory. The last check reads 300 from the file, not 400.
      prefs.setInt("Coins", 400);
    }
    EXPECT_EQ(fs::file_size(target), 0u);
    // The link has to go first, so that the file is opened in the usual way for the final check.
    fs::remove(file.string() + linked);
    EXPECT_EQ(PrefStore(file).getInt("Coins"), 300) << "the file itself left as it was";
  }
}

TEST(PrefStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
  TempDir dir;
  const fs::path file = dir.path() / "no such folder" / "prefs.sqlite3";
  QuietLog quiet;
  std::vector<engine::log::Level> levels;
  // Records the levels alone: the failure must give exactly one message, and that one an error.
  int id = engine::log::addListener([&](engine::log::Level level, std::string_view) { levels.push_back(level); });
  PrefStore prefs(file);
  engine::log::removeListener(id);
  EXPECT_EQ(levels, std::vector<engine::log::Level>{engine::log::Level::Error});
  prefs.setString("k", "v");
  EXPECT_EQ(prefs.getString("k"), "v");
  // The store does not make missing folders; that is left to resolveDataFolder.
  EXPECT_FALSE(fs::exists(file.parent_path()));
}

// ---- stores that cannot be written ----------------------------------------------------------

// A small tmpfs, so a test can fill it or make it read-only; tests skip where none can be mounted.
class Tmpfs {
 public:
  // Mounting usually needs root, so a failure is recorded for the skip message and not raised. The
  // reason is copied at once, before another call can change errno.
  explicit Tmpfs(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512k,mode=0700") == 0)
      mounted_ = true;
    else
      why_ = std::strerror(errno);
  }
  ~Tmpfs() {
    // Detaching works even while a file on the mount is still open, so the temporary folder around
    // it can be removed afterwards.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  bool setReadOnly(bool readOnly) {
    // A remount changes the flags of the existing mount and keeps its files. The system can refuse
    // it, so the result is handed back.
    return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
  }
  // Writes a filler file until not one more byte fits.
  void fill() {
    // Whole blocks fill most of the space, then single bytes use up whatever is left, until a
    // write fails.
    const int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {}
    while (::write(fd, "f", 1) > 0) {}
    ::close(fd);
  }
  void unfill() { fs::remove(at_ / "filler"); }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

// The player's progress, written by a process that dies without closing the store, so the
// latest values are still in the WAL and not in the main file.
const PrefStore::Entry kProgress[] = {intEntry("Coins", 250), intEntry("Level", 3), intEntry("HighScore", 1200),
                                      floatEntry("Volume", 0.4f)};

// The child writes and leaves by _exit, which runs no destructors, so the store is never closed
// and its WAL is not folded into the main file. The parent then checks that the child succeeded
// and that the WAL is really there, without which the tests below would prove little.
void writeProgressAndDie(const fs::path& file) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefStore* prefs = new PrefStore(file);  // never closed: the child dies holding it
    // These 50 entries also count in the size of the list that the unwritable test expects.
    for (int i = 0; i < 50; ++i) prefs->setString("filler" + std::to_string(i), std::string(100, 'x'));
    for (const auto& e : kProgress) store(*prefs, e);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

struct UnwritableCase {
  const char* name;
  bool needsTmpfs;
  // Makes the store unwritable; returns a way to undo that, or nothing when the test must skip.
  std::function<std::function<void()>(const fs::path& file, Tmpfs* tmpfs)> block;
};

const UnwritableCase kUnwritable[] = {
    {"ShmBlocked", false,
     [](const fs::path& file, Tmpfs*) -> std::function<void()> {
       // The dead child left its -shm file behind. It is replaced by a directory of the same name,
       // so SQLite cannot open the shared index it needs for a WAL.
       const fs::path shm = file.string() + "-shm";
       fs::remove(shm);
       fs::create_directory(shm);
       return [shm] { fs::remove(shm); };
     }},
    {"ReadOnlyFolder", true,
     [](const fs::path&, Tmpfs* tmpfs) -> std::function<void()> {
       // An empty function tells the test to skip, here because the mount could not be made
       // read-only.
       if (!tmpfs->setReadOnly(true)) return {};
       return [tmpfs] { tmpfs->setReadOnly(false); };
     }},
    {"DiskFull", true,
     [](const fs::path&, Tmpfs* tmpfs) -> std::function<void()> {
       // The saved files stay readable, but nothing new can be written beside them.
       tmpfs->fill();
       return [tmpfs] { tmpfs->unfill(); };
     }},
    {"ReadOnlyFile", false,
     [](const fs::path& file, Tmpfs*) -> std::function<void()> {
       if (::geteuid() == 0) return {};  // root writes every file
       fs::permissions(file, fs::perms::owner_read);
       return [file] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); };
     }},
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class PrefStoreUnwritableTest : public testing::TestWithParam<UnwritableCase> {};

// The player keeps what was saved: the values show, the session plays on in memory, the file
// stays where it is untouched, and the store says it cannot save.
TEST_P(PrefStoreUnwritableTest, ReadsWhatIsSavedAndKeepsTheSessionInMemory) {
  const UnwritableCase& c = GetParam();
  TempDir dir;
  // Mounted only for the cases that need it. Declared after the temporary folder, so it is
  // unmounted before that folder is removed.
  std::optional<Tmpfs> tmpfs;
  fs::path folder = dir.path();
  if (c.needsTmpfs) {
    folder = dir.path() / "mnt";
    tmpfs.emplace(folder);
    if (!tmpfs->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs->why();
  }
  const fs::path file = folder / "prefs.sqlite3";
  // Has to come before the block, since the child needs to write.
  writeProgressAndDie(file);
  if (HasFatalFailure()) return;
  const std::string mainBefore = readBytes(file);
  std::function<void()> undo = c.block(file, tmpfs ? &*tmpfs : nullptr);
  if (HasFatalFailure()) return;
  if (!undo) GTEST_SKIP() << "cannot block writes here";

  QuietLog quiet;
  engine::log::Capture capture;
  {
    PrefStore prefs(file);
    // The newest values are in the WAL, so reading the main file alone would not satisfy this.
    for (const auto& e : kProgress) expectStored(prefs, e);
    prefs.setInt("Coins", 300);  // a run's coins
    prefs.setString("Name", "new");
    EXPECT_EQ(prefs.getInt("Coins"), 300);
    EXPECT_EQ(prefs.getString("Name"), "new");
    EXPECT_EQ(prefs.getInt("Level"), 3);
    EXPECT_FALSE(prefs.canSave());
    // The list joins saved and session entries: 50 fillers, 4 of progress and the new "Name" make
    // 55. Coins replaces a saved key and adds none.
    EXPECT_EQ(prefs.list().size(), 50 + std::size(kProgress) + 1);
  }
  EXPECT_TRUE(capture.contains(file.string()));
  EXPECT_TRUE(asideFiles(folder).empty());
  // Frees the space or rights, so the same path can be opened for writing below.
  undo();
  // The WAL may hold the frames of a write the full disk cut short; they were never committed.
  EXPECT_TRUE(readBytes(file) == mainBefore) << "the main file changed";

  PrefStore later(file);  // space or rights are back: the saved values are all there
  EXPECT_TRUE(later.canSave());
  // Coins must be the saved 250 again: the 300 of the blocked session was never written, not even
  // once writing became possible.
  for (const auto& e : kProgress) expectStored(later, e);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreUnwritableTest, testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills during play: the session's changes stay readable in memory.
TEST(PrefStoreTest, KeepsTheSessionInMemoryWhenTheDiskFillsDuringPlay) {
  TempDir dir;
  const fs::path folder = dir.path() / "mnt";
  Tmpfs tmpfs(folder);
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.why();
  const fs::path file = folder / "prefs.sqlite3";
  QuietLog quiet;
  // Opened while there is still room, so the failure comes in the middle of a working session.
  PrefStore prefs(file);
  prefs.setInt("Coins", 250);
  EXPECT_TRUE(prefs.canSave());
  tmpfs.fill();
  // Twenty values of 20,000 bytes ask for 400,000 bytes on a full disk, so the store is sure to
  // run out of room.
  for (int i = 0; i < 20; ++i) prefs.setString("big" + std::to_string(i), std::string(20000, 'b'));
  prefs.setInt("Coins", 300);
  EXPECT_FALSE(prefs.canSave());
  EXPECT_EQ(prefs.getInt("Coins"), 300);
  // The last large value was set with the disk already full, so it can only come from memory.
  EXPECT_EQ(prefs.getString("big19").size(), 20000u);
  EXPECT_TRUE(asideFiles(folder).empty());
}

// Two instances starting on one fresh folder at the same moment: both values land and
// neither takes the other's new store for a damaged one.
TEST(PrefStoreTest, TwoProcessesCreatingTheStoreTogetherKeepBothValues) {
  // Whether the two openings collide depends on timing, so the race is run many times, each on a
  // new folder.
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    // Holds both children back until they can start together. No byte is sent: the read ends when
    // the last write end is closed. Each child therefore closes its own copy first, or it would
    // wait for itself.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      // The child must leave by _exit and not return into the test, or it would go on running the
      // rest of the suite.
      if (children[i] == 0) {
        ::close(gate[1]);
        char byte;
        if (::read(gate[0], &byte, 1) < 0) {}  // returns when the parent closes the gate
        PrefStore prefs(file);
        prefs.setInt("child" + std::to_string(i), i + 1);
        ::_exit(prefs.canSave() && prefs.getInt("child" + std::to_string(i)) == i + 1 ? 0 : 1);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    PrefStore prefs(file);
    // Each process wrote its own key, so a missing one means that one store replaced the other.
    EXPECT_EQ(prefs.getInt("child0"), 1);
    EXPECT_EQ(prefs.getInt("child1"), 2);
    EXPECT_TRUE(asideFiles(dir.path()).empty());
  }
}

// ---- durability under SIGKILL ----------------------------------------------------------------

constexpr int kKeys = 50;

// The sequence numbers go round a fixed set of keys: 23, 73 and 123 all land in "k23", each
// overwriting the last.
std::string durableKey(std::int32_t i) { return "k" + std::to_string(i % kKeys); }

// Child side: acknowledges each sequence number once both of its setters have returned.
[[noreturn]] void writeUntilKilled(const fs::path& file, int ackFd) {
  {
    PrefStore prefs(file);
    for (std::int32_t i = 0; i < std::numeric_limits<std::int32_t>::max(); ++i) {
      prefs.setInt(durableKey(i), i);
      prefs.setInt("counter", i);
      // Sent only after both setters have returned, so a number in the pipe is the store's promise
      // that the write will last.
      if (::write(ackFd, &i, sizeof i) != sizeof i) break;
    }
  }
  ::_exit(0);
}

// Reads acknowledgements until the deadline (counted from the first one) or, with no deadline,
// until the child's end closes. Returns the last one seen, -1 if none.
std::int32_t readAcks(int fd, std::optional<std::chrono::milliseconds> afterFirst) {
  std::int32_t last = -1;
  std::string pending;
  // The child gets up to 30 seconds for its first acknowledgement; the caller's shorter time
  // replaces this once that arrives.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    // Without a deadline the poll waits as long as it takes, and the loop ends when the pipe is
    // closed.
    int timeoutMs = -1;
    if (afterFirst) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return last;
      timeoutMs = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted call goes round again, where the deadline is checked.
    if (::poll(&p, 1, timeoutMs) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return last;
    if (last < 0 && afterFirst) deadline = std::chrono::steady_clock::now() + *afterFirst;
    pending.append(buffer, static_cast<std::size_t>(n));
    // Rounds down to whole numbers of 4 bytes. With 10 bytes pending, 8 are whole, the last number
    // starts at offset 4, and 2 bytes wait for the next read.
    const std::size_t whole = pending.size() / sizeof last * sizeof last;
    if (whole > 0) std::memcpy(&last, pending.data() + whole - sizeof last, sizeof last);
    pending.erase(0, whole);
  }
}

TEST(PrefStoreDurabilityTest, KeepsEveryAcknowledgedWriteThroughSigkill) {
  // The seed is random so that the kill lands at a different point of a write on each run.
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writeUntilKilled(file, fds[1]);
    }
    ::close(fds[1]);
    // Counted from the first acknowledgement, so the kill comes while writes are under way and not
    // during startup.
    const auto runFor = std::chrono::milliseconds(std::uniform_int_distribution(20, 300)(rng));
    std::int32_t acked = readAcks(fds[0], runFor);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The pipe keeps what was sent before the child died. Its writing end is closed now, so this
    // reads to the end; if nothing was left it gives -1, and the maximum keeps the earlier number.
    acked = std::max(acked, readAcks(fds[0], std::nullopt));  // acknowledged before the kill landed
    ::close(fds[0]);
    // Makes sure the kill ended the child, and not a failed write that let it leave its loop and
    // close the store.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(acked, 0) << "the child never acknowledged a write";

    engine::log::Capture capture;
    PrefStore prefs(file);
    EXPECT_TRUE(capture.lines().empty());
    // Writes land in order, so the counter fixes every other key; at most the one write after
    // the last acknowledgement may also have landed.
    const std::int32_t counter = prefs.getInt("counter", -1);
    // Anything lower would mean that an acknowledged write was lost.
    ASSERT_GE(counter, acked);
    ASSERT_LE(counter, acked + 1);
    for (std::int32_t k = 0; k < kKeys; ++k) {
      const std::int32_t value = prefs.getInt("k" + std::to_string(k), -1);
      // The last number up to the counter that belongs to this key. With counter 123 and k 40: 83
      // % 50 is 33, and 123 - 33 is 90. A key the counter has not reached yet was never written
      // and reads as -1.
      const std::int32_t expected = counter >= k ? counter - (counter - k) % kKeys : -1;
      // The key is written before the counter, so the kill can fall between the two. With counter
      // 123, "k24" may hold 124 in place of 74.
      const bool nextLanded = (counter + 1) % kKeys == k && value == counter + 1;
      EXPECT_TRUE(value == expected || nextLanded) << "k" << k << " = " << value << ", counter " << counter;
    }
  }
}

// ---- data folder ------------------------------------------------------------------------------

class ScopedEnv {
 public:
  // Sets the variable, or removes it when no value is given, until the end of the scope. The old
  // value is copied, because a later setenv may invalidate the pointer getenv returned. The name
  // is kept as a pointer and must outlive the object.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  // A variable that was not set before is removed again, not left empty.
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

// One mix of settings and the folder it must lead to. A leading '!' in xdg passes the rest on as
// it stands, which is how a relative or empty value gets in.
struct DataFolderCase {
  const char* name;
  std::optional<std::string> override;  // relative to the temp dir
  std::optional<std::string> xdg;       // relative to the temp dir unless it starts with '!'
  std::string expected;                 // relative to the temp dir
};

// An override wins over XDG_DATA_HOME and is used as given, while the other two sources get
// "aerostat" added below them. A relative or empty XDG_DATA_HOME counts as not set, so the lookup
// goes on to HOME.
const DataFolderCase kDataFolders[] = {
    {"Override", "games/mine", "xdg", "games/mine"},
    {"OverrideWithTrailingSlash", "games/mine/", std::nullopt, "games/mine"},
    {"XdgDataHome", std::nullopt, "xdg", "xdg/aerostat"},
    {"RelativeXdgIsIgnored", std::nullopt, "!relative/dir", "home/.local/share/aerostat"},
    {"EmptyXdgIsIgnored", std::nullopt, "!", "home/.local/share/aerostat"},
    {"HomeFallback", std::nullopt, std::nullopt, "home/.local/share/aerostat"},
};

class DataFolderTest : public testing::TestWithParam<DataFolderCase> {};

TEST_P(DataFolderTest, ResolvesAndMakesAPrivateFolder) {
  const DataFolderCase& c = GetParam();
  TempDir dir;
  std::optional<std::string> xdg;
  // "!relative/dir" becomes "relative/dir", and "!" alone becomes an empty value, which is not the
  // same as an unset variable.
  if (c.xdg) xdg = c.xdg->starts_with('!') ? c.xdg->substr(1) : (dir.path() / *c.xdg).string();
  ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
  // Set for each case, so a fallback lands in the temporary folder and not in the real home of
  // whoever runs the test.
  ScopedEnv homeEnv("HOME", (dir.path() / "home").string());
  std::optional<fs::path> override;
  if (c.override) override = dir.path() / *c.override;

  const fs::path folder = engine::resolveDataFolder(override);
  // Paths that differ by a trailing slash are not equal, so the case with "games/mine/" passes
  // only if the slash was dropped.
  EXPECT_EQ(folder, dir.path() / c.expected);
  EXPECT_TRUE(fs::is_directory(folder));
  // Exactly 0700: a new folder is closed to the group and to others.
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(engine::resolveDataFolder(override), folder);  // a second call finds it
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderTest, testing::ValuesIn(kDataFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderErrorsTest, ExistingFolderKeepsItsMode) {
  TempDir dir;
  const fs::path folder = dir.path() / "shared";
  fs::create_directory(folder);
  // This is 0750. The group may read but not write, so the folder is accepted, and its mode is not
  // tightened.
  const auto mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(folder, mode);
  EXPECT_EQ(engine::resolveDataFolder(folder), folder);
  EXPECT_EQ(fs::status(folder).permissions(), mode);
}

// Others who can write in the folder could swap the store or the log for links or their own.
TEST(DataFolderErrorsTest, RefusesAFolderOthersCanWriteIn) {
  TempDir dir;
  const fs::path folder = dir.path() / "shared";
  fs::create_directory(folder);
  using P = fs::perms;
  // In octal these are 0770, 0703 and 1777. The sticky bit of the last stops others from deleting
  // files but not from adding them, so it is refused as well.
  for (P mode : {P::owner_all | P::group_all, P::owner_all | P::others_write | P::others_exec,
                 P::all | P::sticky_bit}) {
    fs::permissions(folder, mode);
    SCOPED_TRACE(std::to_string(static_cast<int>(mode)));
    try {
      engine::resolveDataFolder(folder);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("can be written by other users"), std::string::npos) << e.what();
    }
  }
  // The same folder is accepted once its mode is narrowed, so the refusals above came from the
  // mode alone.
  fs::permissions(folder, P::owner_all);
  EXPECT_EQ(engine::resolveDataFolder(folder), folder);
  if (::geteuid() != 0) return;  // only root can hand the folder to someone else
  // The mode is still 0700, but the folder now belongs to someone else, and that is enough to
  // refuse it, even for root.
  ASSERT_EQ(::chown(folder.c_str(), 4321, 4321), 0);
  EXPECT_THROW(engine::resolveDataFolder(folder), std::runtime_error);
}

TEST(DataFolderErrorsTest, ThrowsWhenTheFolderCannotBeMade) {
  TempDir dir;
  writeBytes(dir.path() / "file", "x");
  // A regular file stands first where the folder itself should be, then where its parent should
  // be. Each error must name the path that was asked for.
  for (const fs::path& bad : {dir.path() / "file", dir.path() / "file" / "below"}) {
    try {
      engine::resolveDataFolder(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
  }
  // With both variables unset there is nowhere to fall back to, so a missing override and an empty
  // one must both end in an error.
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_THROW(engine::resolveDataFolder(std::nullopt), std::runtime_error);
  EXPECT_THROW(engine::resolveDataFolder(fs::path()), std::runtime_error);
}

}  // namespace
