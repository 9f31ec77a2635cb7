/*
 * Tests reading a file under a size cap, replacing one through a temporary beside it, and clearing
 * out temporaries that dead writers left. Every test works in its own TempDir and builds real
 * files, links, a FIFO and locks there, since the outcomes depend on what the file system does.
 * Results are checked by content and by listing the folder, so a stray temporary shows up as well
 * as a wrong byte.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"

namespace fs = std::filesystem;
using engine::files::ReadResult;
using testing_support::TempDir;

namespace {

// The read limit for these tests. Files of exactly this size and of one byte more pin down that
// the cap itself is still allowed.
constexpr std::size_t kCap = 4096;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line can already read the file.
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }


std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Ages the entry at the path itself: with AT_SYMLINK_NOFOLLOW a link gets the old time and its
// target keeps its own. It returns void because ASSERT_EQ requires that.
void makeOld(const fs::path& p) {
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

// Sorted, because a directory iterator gives entries in no particular order and the callers
// compare whole lists.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Whatever lies at the path, the read returns at once with the file or a reason.
TEST(Files, ReadTakesOnlyARegularFileWithinTheCap) {
  TempDir d;
  put(d / "small", "hello");
  put(d / "atCap", std::string(kCap, 'x'));
  put(d / "pastCap", std::string(kCap + 1, 'x'));
  fs::create_directory(d / "folder");
  // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a read that
  // did not guard against it would hang the test.
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
  // A link to itself can never be resolved; it must count as failed, not as missing.
  fs::create_symlink(d / "loop", d / "loop");
  fs::create_symlink(d / "fifo", d / "linkToFifo");
  fs::create_symlink(d / "small", d / "linkToSmall");
  const struct {
    std::string path;
    ReadResult result;
    std::size_t size;
  } cases[] = {
      {(d / "small").string(), ReadResult::Read, 5},
      {(d / "linkToSmall").string(), ReadResult::Read, 5},
      {(d / "atCap").string(), ReadResult::Read, kCap},
      {(d / "missing").string(), ReadResult::Missing, 0},
      {(d / "pastCap").string(), ReadResult::Failed, 0},
      {(d / "folder").string(), ReadResult::Failed, 0},
      {(d / "fifo").string(), ReadResult::Failed, 0},
      {(d / "linkToFifo").string(), ReadResult::Failed, 0},
      {(d / "loop").string(), ReadResult::Failed, 0},
      {(d / "small" / "below").string(), ReadResult::Failed, 0},  // a file where a folder belongs
      {"/dev/zero", ReadResult::Failed, 0},
      {"/proc/self/mem", ReadResult::Unreadable, 0},  // says regular, reads fail with an I/O error
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts with old content, so the size check below also proves that a read without a result
    // empties the buffer.
    std::vector<std::uint8_t> got = bytes("stale");
    std::string why;
    EXPECT_EQ(engine::files::readRegularFile(c.path, kCap, got, why), c.result);
    EXPECT_EQ(got.size(), c.size);
    // A missing file is an ordinary answer and gives no message; the failed and unreadable ones
    // must explain themselves.
    EXPECT_EQ(why.empty(), c.result == ReadResult::Read || c.result == ReadResult::Missing) << why;
  }
}

TEST(Files, ReplaceNeverWritesThroughALinkAtATemporaryName) {
  TempDir d;
  put(d / "victim", "keep me");
  const std::string target = (d / "P").string();
  // The fixed name older versions used, and names of the new form.
  for (const char* name : {"P.tmp", "P.tmp-AAAAAA", "P.tmp-000000"}) fs::create_symlink(d / "victim", d / name);
  std::string why;
  ASSERT_TRUE(engine::files::replaceFile(target, bytes("new"), why)) << why;
  EXPECT_EQ(testing_support::slurp(d / "victim"), "keep me");
  EXPECT_EQ(testing_support::slurp(d / "P"), "new");
  // Renaming one of the planted links onto P would leave P as a link, so its type is checked as
  // well as its content.
  EXPECT_FALSE(fs::is_symlink(d / "P"));
}

// Two writers on one folder: each save finds its own temporary, none fails, none is left.
TEST(Files, ConcurrentReplacesAllSucceed) {
  TempDir d;
  const std::string target = (d / "P").string();
  // One counter for each thread, so no lock is needed; they are read only after both threads have
  // joined.
  std::vector<int> failures(2, 0);
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&, w] {
      // Each writer saves 600 copies of its own letter, so a file mixed from two saves would match
      // neither expected string below.
      const auto content = bytes(std::string(600, static_cast<char>('a' + w)));
      for (int i = 0; i < 200; ++i) {
        std::string why;
        if (!engine::files::replaceFile(target, content, why)) ++failures[static_cast<std::size_t>(w)];
      }
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));
  EXPECT_EQ(namesIn(d.path()), std::vector<std::string>{"P"});
  const std::string last = testing_support::slurp(d / "P");
  EXPECT_TRUE(last == std::string(600, 'a') || last == std::string(600, 'b'));
}

TEST(Files, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
  TempDir d;
  put(d / "P", "old");
  fs::create_directory(d / "P2");
  put(d / "P2" / "inside", "x");  // a non-empty folder cannot be renamed over
  std::string why;
  // The target is a folder with something in it, so the new file cannot take its place and the
  // temporary has to be cleaned up.
  EXPECT_FALSE(engine::files::replaceFile((d / "P2").string(), bytes("new"), why));
  EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
  // Here the parent folder does not exist, so there is nowhere to put a temporary in the first
  // place.
  EXPECT_FALSE(engine::files::replaceFile((d / "none" / "P").string(), bytes("new"), why));
  EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
  EXPECT_EQ(namesIn(d.path()), (std::vector<std::string>{"P", "P2"}));
}

// Only what a killed writer of this naming left is removed; never a link, never a fresh one.
TEST(Files, StaleTemporariesAreRemovedSafely) {
  TempDir d;
  put(d / "victim", "keep me");
  put(d / "P", "current");
  // `old` decides whether the entry is aged, and `removed` is the outcome expected. Age alone is
  // not enough: old entries stay if they are links, are locked, or have a name of another form.
  struct Entry {
    const char* name;
    bool link;
    bool old;
    bool removed;
  } entries[] = {
      {"P.tmp", false, true, true},          // the fixed name of older versions
      {"P.tmp-4242", false, true, true},     // a killed `progress write`
      {"P.tmp-Ab3xYz", false, true, true},   // this version's form
      {"P.tmp-fresh1", false, false, false}, // another writer's, in flight
      {"P.tmp-locked", false, true, false},  // a slow writer's, still holding its lock
      {"P.tmp-link01", true, true, false},
      {"P.tmp-", false, true, false},
      {"P.tmp-a.b", false, true, false},
      {"P.tmpx", false, true, false},
      {"Q.tmp-123", false, true, false},
  };
  for (const auto& e : entries) {
    if (e.link)
      fs::create_symlink(d / "victim", d / e.name);
    else
      put(d / e.name, "partial");
    // Ageing comes after creation, since writing the file sets its time to now.
    if (e.old) makeOld(d / e.name);
  }
  // flock belongs to the open file, not to the process, so this descriptor stands in for another
  // writer even though the cleanup runs in the same process. It must stay open across the call
  // below, as closing it gives up the lock.
  const int writer = ::open((d / "P.tmp-locked").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  engine::files::removeStaleTemporaries((d / "P").string());
  ::close(writer);
  // symlink_status looks at the link itself, so a link counts as present whatever its target is.
  for (const auto& e : entries) EXPECT_EQ(fs::symlink_status(d / e.name).type() == fs::file_type::not_found, e.removed) << e.name;
  EXPECT_EQ(testing_support::slurp(d / "victim"), "keep me");
  EXPECT_EQ(testing_support::slurp(d / "P"), "current");
}
