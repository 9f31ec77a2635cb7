// Which links the game may open, and the desktop opener handing one to a program as a
// single argument with no shell in between.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/display.h"
#include "platform/desktop/system_link_opener.h"
#include "tests/support/process.h"

namespace engine {
namespace {

// Follows a link from the rule on its text to the program that opens it. The rule is tried first
// on its own with a table of links, then through Display, where a refused link must be neither
// recorded nor handed on. The SystemLinkOpenerTest cases start real processes: small shell scripts
// in a temporary directory take the place of the desktop's tool. After open() they call reap()
// until running() is 0, because how a script ended is known only once it has been collected.
TEST(Links, OnlyPlainHttpHttpsAndMailtoLinksPass) {
  struct Case {
    std::string link;
    bool open;
  } cases[] = {
      {"https://aerostat.example/privacy", true},
      {"http://aerostat.example", true},
      {"HTTPS://Aerostat.Example:8443/a/b?c=d&e=%20f#top", true},
      {"https://[2001:db8::1]/policy", true},
      {"https://aerostat.example/$(touch;rm)", true},  // harmless text for a program started without a shell
      {"mailto:feedback@aerostat.example", true},
      {"mailto:feedback@aerostat.example?subject=Hello%20there", true},
      {"", false},
      {"aerostat.example/privacy", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://aerostat.example/", false},
      {"https:aerostat.example", false},
      {"https:///path", false},
      {"https://", false},
      {"https://:443/", false},
      {"https://aerostat.example:/", false},
      {"https://aerostat.example:0/", false},
      {"https://aerostat.example:65536/", false},
      {"https://bank.example@aerostat.example/", false},
      {"https://-oProxyCommand=x/", false},
      {"https://aerostat.example/a b", false},
      {"https://aerostat.example/\n--help", false},
      {std::string("https://aerostat.example/\0x", 27), false},
      {"https://aerostat.example/\x7f", false},
      {"https://a\xc3\xa9rostat.example/", false},
      {"https://aerostat.example/%zz", false},
      {"https://aerostat.example/%4", false},
      {"https://aerostat.example/\"quoted\"", false},
      {"https://aerostat.example/<b>", false},
      {"httpsx://aerostat.example/", false},
      {"mailto:", false},
      {"mailto:feedback", false},
      {"mailto:@aerostat.example", false},
      {"mailto:a@b@c", false},
      {"-https://aerostat.example/", false},
      {"https://aerostat.example/" + std::string(kMaxLinkLength - 25, 'a'), true},
      {"https://aerostat.example/" + std::string(kMaxLinkLength - 24, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableLink(c.link), c.open) << '"' << c.link << '"';
}

TEST(Links, TheDisplayRecordsAndHandsOnOnlyTheLinksThatPass) {
  Display display;
  std::vector<std::string> handed;
  // The display's own record and this callback are both compared with the same list below, so a
  // refused link must reach neither and the order counts.
  display.urlOpener = [&](const std::string& link) { handed.push_back(link); };
  EXPECT_TRUE(display.openURL("https://aerostat.example/privacy"));
  EXPECT_FALSE(display.openURL("file:///home"));
  EXPECT_FALSE(display.openURL("https://aerostat.example/\r\nx"));
  EXPECT_TRUE(display.openURL("mailto:feedback@aerostat.example"));
  const std::vector<std::string> good{"https://aerostat.example/privacy", "mailto:feedback@aerostat.example"};
  EXPECT_EQ(display.openedLinks, good);
  EXPECT_EQ(handed, good);
}

class SystemLinkOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; within one process
    // TearDown() frees the name for the next test.
    dir_ = std::filesystem::temp_directory_path() / ("aerostat-links-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  /// Waits (bounded, long enough for a loaded machine) until every opener has been collected.
  static void waitForAll(SystemLinkOpener& opener) {
    // Nothing is asserted here, so a test that depends on the count reaching zero checks running()
    // itself.
    testing_support::waitUntil([&] {
      opener.reap();
      return opener.running() == 0;
    });
  }
  std::filesystem::path dir_;
};

TEST_F(SystemLinkOpenerTest, TheLinkIsOneLiteralArgumentAndTheProcessIsReaped) {
  // Stands in for xdg-open: writes the arguments it got, one per line.
  std::filesystem::path fake = dir_ / "fake-open";
  // The stream is a temporary, closed at the end of this statement; a script still open for
  // writing could not be executed. $0 is the script's own path, so the arguments land in
  // fake-open.args beside it.
  std::ofstream(fake) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n";
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  // Run through a shell, this text would create the file "pwned"; ${IFS} takes the place of the
  // blank that the link rule refuses.
  const std::string link = "https://aerostat.example/$(touch${IFS}" + (dir_ / "pwned").string() + ");x=`id`&y='z'";
  SystemLinkOpener opener(fake.string());
  ASSERT_TRUE(opener.open(link));
  waitForAll(opener);
  EXPECT_EQ(opener.running(), 0u) << "the ended opener is collected, not left a zombie";
  std::stringstream got;
  got << std::ifstream(dir_ / "fake-open.args").rdbuf();
  // One argument gives one line, so a link split into several arguments, or changed by expansion,
  // would not compare equal.
  EXPECT_EQ(got.str(), link + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
}

TEST_F(SystemLinkOpenerTest, AMissingOpenerIsReportedNotFatal) {
  SystemLinkOpener opener((dir_ / "no-such-opener").string());
  EXPECT_FALSE(opener.open("https://aerostat.example/"));
  EXPECT_EQ(opener.running(), 0u);
}

// xdg-open ends with 3 when no browser or mail program is there, 4 when it failed.
TEST_F(SystemLinkOpenerTest, EveryLinkThatCouldNotBeOpenedIsReportedWithItsAddress) {
  struct Case {
    const char* name;
    const char* script;  // empty: no opener at all
    bool fails;
  } cases[] = {{"opened", "exit 0", false}, {"no tool", "exit 3", true}, {"failed", "exit 4", true},
               {"killed", "kill -9 $$", true}, {"missing", "", true}};
  for (const Case& c : cases) {
    // A name such as "opener-no tool" holds a blank, so the program's path has to be taken whole
    // as well.
    std::filesystem::path program = dir_ / (std::string("opener-") + c.name);
    if (*c.script) {
      // With "kill -9 $$" the script's shell kills itself, so it ends by a signal and has no exit
      // status to look at.
      std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
      std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    // Declared before the opener, so it outlives the callback that refers to it.
    std::vector<std::string> failed;
    SystemLinkOpener opener(program.string());
    opener.onFailure = [&failed](const std::string& link) { failed.push_back(link); };
    // The result is not looked at: a missing program is known at once, a script's failure only
    // after it has ended, and both have to arrive through onFailure.
    opener.open("mailto:help@aerostat.example");
    waitForAll(opener);
    // Comparing whole lists also catches a link that is reported twice.
    EXPECT_EQ(failed, c.fails ? std::vector<std::string>{"mailto:help@aerostat.example"} : std::vector<std::string>{}) << c.name;
  }
}

}  // namespace
}  // namespace engine
