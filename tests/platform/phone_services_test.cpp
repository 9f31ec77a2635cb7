// The desktop's review, update and notification services: answers come from the frame loop,
// tokens are good once, the player's text is bounded, and a stored schedule of any shape is
// read safely (by the game and by `aerostat notifications list`).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <vector>
#include <thread>
#include <optional>

#include "platform/desktop/desktop_notifications.h"
#include "platform/services/app_update_service.h"
#include "platform/services/local_notifications.h"
#include "platform/services/notifications_command.h"
#include "platform/services/review_service.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono;
using engine::LocalTime;

// Drives the review, update and notification services by hand, with no game running. Requests
// return an operation object that stays open until advance() is called, so the tests step time
// themselves and look at isDone between the steps. Reminders take their time from a replaceable
// clock, which starts at this fixed noon, and go to a recording presenter or through the stored
// text format and back. The last tests use the real desktop presenter, first with no bus to reach
// and then with a private bus served from a second thread; they change environment variables of
// the whole process and put them back.
const LocalTime kNoon = local_days{2024y / May / 1} + 12h;

TEST(ReviewServiceTest, RequestsAnswerFromTheFrameLoopWithATokenGoodForOneLaunch) {
  engine::ReviewService review;
  engine::ReviewManager manager(&review);
  auto request = manager.RequestReviewFlow();
  EXPECT_FALSE(request->isDone) << "never from inside the call";
  // Two steps of 0.3 seconds: the answer is still open after the first and there after the second,
  // so the delay lies between 0.3 and 0.6 seconds.
  review.advance(0.3f);
  EXPECT_FALSE(request->isDone);
  review.advance(0.3f);
  ASSERT_TRUE(request->isDone);
  ASSERT_TRUE(request->result.has_value());

  auto launch = manager.LaunchReviewFlow(*request->result);
  EXPECT_TRUE(review.isSheetShowing());
  review.submit();  // no star yet: nothing to keep, the sheet stays
  review.advance(0.1f);
  EXPECT_FALSE(launch->isDone);
  // Out-of-range stars are clamped, not refused: 9 becomes 5.
  review.chooseStars(9);
  EXPECT_EQ(review.chosenStars(), 5);
  // submit() only notes the choice; the operation is completed by the next advance(), like every
  // other answer in this test.
  review.submit();
  EXPECT_FALSE(launch->isDone);
  review.advance(0.1f);
  EXPECT_TRUE(launch->isDone);
  EXPECT_EQ(launch->error, engine::ReviewErrorCode::NoError);

  // The token was used up by the first launch. The second launch still returns an operation, which
  // ends with an error on the next advance(), even one of 0 seconds, and brings up no sheet.
  auto again = manager.LaunchReviewFlow(*request->result);
  review.advance(0.f);
  EXPECT_TRUE(again->isDone);
  EXPECT_EQ(again->error, engine::ReviewErrorCode::InvalidReviewInfo);
  EXPECT_FALSE(review.isSheetShowing());
}

TEST(ReviewServiceTest, AConfiguredFailureAnswersWithAnErrorAndNoToken) {
  engine::ReviewService review;
  review.config.failRequest = true;
  auto request = review.requestReviewFlow();
  review.advance(1.f);
  ASSERT_TRUE(request->isDone);
  EXPECT_EQ(request->error, engine::ReviewErrorCode::ErrorRequestingFlow);
  EXPECT_FALSE(request->result.has_value());
  // Without a service there is no frame loop to answer later, so the operation comes back already
  // done, with an error.
  auto none = engine::ReviewManager(nullptr).RequestReviewFlow();
  EXPECT_TRUE(none->isDone);
  EXPECT_EQ(none->error, engine::ReviewErrorCode::ErrorRequestingFlow);
}

TEST(ReviewServiceTest, TheLineOfTextIsOneBoundedLineAndItsFileIsReadWarily) {
  testing_support::TempDir dir;
  engine::ReviewService review;
  review.storagePath = dir / "review";
  auto request = review.requestReviewFlow();
  review.advance(1.f);
  review.launchReviewFlow(*request->result);
  // \xC2\x85 is U+0085, a control character of two bytes, and \xFF can never occur in UTF-8. Only
  // the escape byte of the colour sequence goes; "[31m" is ordinary text and stays.
  review.typeText("Caf\xC3\xA9\n\tok\x1b[31m\xC2\x85\xFF!");
  EXPECT_EQ(review.text(), "Caf\xC3\xA9ok[31m!") << "controls, line breaks and stray bytes go";
  {
    // Format characters turn or hide what follows them; the letters around them stay.
    engine::ReviewService formats;
    auto r = formats.requestReviewFlow();
    formats.advance(1.f);
    formats.launchReviewFlow(*r->result);
    // The literals are split because a hex escape takes in every hex digit that follows: "\xBF"
    // directly followed by "a" would be read as one longer escape.
    formats.typeText("\xEF\xBB\xBF" "a\xE2\x80\xAE" "b\xE2\x80\x8B" "c\xE2\x80\x8F" "d\xE2\x81\xA6" "e\xE2\x81\xA9"
                     "f\xC2\xAD" "g\xF3\xA0\x80\x81" "h\xE2\x80\x8D" "\xF0\x9F\x8E\x88\xE2\x80\x94\xD8\xA7");
    EXPECT_EQ(formats.text(), "abcdefgh\xF0\x9F\x8E\x88\xE2\x80\x94\xD8\xA7") << "U+FEFF, U+202E, U+200B, U+200F, U+2066, U+2069, U+00AD, U+E0001 and U+200D go; a balloon, a dash and an alef stay";
  }
  for (int i = 0; i < 7; ++i) review.eraseLast();  // "ok[31m!"
  EXPECT_EQ(review.text(), "Caf\xC3\xA9") << "Backspace takes whole characters";
  review.typeText(std::string(500, 'x'));
  // The limit counts characters, not bytes. "Café" is 4 characters in 5 bytes, so kMaxTextLength -
  // 4 letters of one byte each still fit after it.
  EXPECT_EQ(review.text().size(), 5 + engine::ReviewService::kMaxTextLength - 4);
  review.chooseStars(3);
  review.submit();
  review.advance(0.f);
  ASSERT_TRUE(review.storedReview().has_value());
  EXPECT_EQ(review.storedReview()->stars, 3);
  EXPECT_EQ(review.storedReview()->text, review.text());

  // The stored form is a line with the stars, 1 to 5, and then a line with the text. A bad first
  // line or an oversized file makes the whole review unreadable, while bad text is only cleaned
  // and cut: in the last row the escape byte goes and 1000 letters shrink to kMaxTextLength.
  const struct {
    const char* name;
    std::string bytes;
    bool readable;
    std::size_t textLength;
  } files[] = {
      {"no line break", "4", false, 0},
      {"stars out of range", "6\nhi\n", false, 0},
      {"not a number", "x\nhi\n", false, 0},
      {"a long line", "2\n" + std::string(5000, 'y'), false, 0},  // past the size cap
      {"controls and a long line", "2\n\x1b" + std::string(1000, 'y'), true, engine::ReviewService::kMaxTextLength},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    // Overwrites the file behind the service's back, so storedReview() has to read it again on
    // each call.
    testing_support::writeFile(dir / "review", f.bytes);
    auto kept = review.storedReview();
    EXPECT_EQ(kept.has_value(), f.readable);
    if (kept) {
      EXPECT_EQ(kept->text.size(), f.textLength);
    }
  }
}

TEST(AppUpdateServiceTest, AnswersWithTheConfiguredAvailabilityAfterAMoment) {
  engine::AppUpdateService updates;
  updates.config.availability = engine::UpdateAvailability::UpdateAvailable;
  // The manager is a temporary and gone after this line; the operation is still completed, because
  // the service holds the state that advance() works on.
  auto info = engine::AppUpdateManager(&updates).GetAppUpdateInfo();
  updates.config.availability = engine::UpdateAvailability::UpdateNotAvailable;  // asked already
  EXPECT_FALSE(info->isDone);
  updates.advance(1.f);
  ASSERT_TRUE(info->isDone);
  EXPECT_TRUE(info->isSuccessful);
  EXPECT_EQ(info->availability, engine::UpdateAvailability::UpdateAvailable);
  updates.config.failRequest = true;
  auto failed = updates.getAppUpdateInfo();
  updates.advance(1.f);
  // A failed request is still answered; only isSuccessful tells it from a good one.
  EXPECT_FALSE(failed->isSuccessful);
}

engine::NotificationChannel channel() { return {"channel_id", "Reminders", "Reminder notifications", engine::Importance::Default}; }

// Leaves the id out: sendNotification() hands out ids and returns them.
engine::Notification note(std::string title, LocalTime when) {
  engine::Notification n;
  n.title = std::move(title);
  n.text = "text";
  n.fireTime = when;
  return n;
}

TEST(LocalNotificationsTest, ADueReminderShowsOnceAndCancellingClosesIt) {
  LocalTime now = kNoon;
  engine::LocalNotifications n;
  // Refers to the local variable, so adding to now moves the service's time.
  n.clock = [&] { return now; };
  auto recorder = std::make_unique<engine::RecordingNotificationPresenter>();
  // The service takes ownership of the presenter below; this plain pointer stays good only while n
  // keeps it.
  auto* shown = recorder.get();
  n.setPresenter(std::move(recorder));
  // A refused reminder uses up no id, so the first accepted one still gets 1.
  EXPECT_EQ(n.sendNotification(note("early", now + 1h), "channel_id"), -1) << "no such channel yet";
  n.registerChannel(channel());
  EXPECT_EQ(n.sendNotification(note("soon", now + 1h), "channel_id"), 1);
  EXPECT_EQ(n.sendNotification(note("later", now + 2h), "channel_id"), 2);
  n.advance();
  EXPECT_TRUE(shown->shown.empty());
  // Lands between the two reminders, which are due after 1 and 2 hours. The second advance() that
  // follows must not show "soon" again.
  now += 90min;
  n.advance();
  n.advance();
  ASSERT_EQ(shown->shown.size(), 1u);
  EXPECT_EQ(shown->shown[0].notification.title, "soon");
  EXPECT_EQ(n.schedule().scheduled.size(), 1u);
  n.cancelAllDisplayedNotifications();
  EXPECT_EQ(shown->closed, (std::vector<std::uint64_t>{1}));
  n.cancelAllScheduledNotifications();
  // The time is now 2.5 hours after noon, past the moment "later" was due, so only the cancelling
  // keeps it from showing.
  now += 1h;
  n.advance();
  EXPECT_EQ(shown->shown.size(), 1u) << "the cancelled one never shows";
}

TEST(LocalNotificationsTest, TheScheduleOutlivesTheGameButMissedRemindersAreNotShownLate) {
  testing_support::TempDir dir;
  LocalTime now = kNoon;
  {
    // This first instance goes out of scope like a game that is closed; only the file carries the
    // two reminders, ids 1 and 2, over to the next one.
    engine::LocalNotifications n;
    n.clock = [&] { return now; };
    n.useStorage(dir / "notifications");
    n.registerChannel(channel());
    n.sendNotification(note("tab\there\nand 100%", now + 1h), "channel_id");
    n.sendNotification(note("tomorrow", now + 24h), "channel_id");
  }
  now += 2h;
  engine::LocalNotifications n;
  // The clock is set before the storage because loading already depends on the time: the reminder
  // due at 13:00 is dropped at 14:00 without any advance().
  n.clock = [&] { return now; };
  n.useStorage(dir / "notifications");
  ASSERT_EQ(n.schedule().scheduled.size(), 1u);
  EXPECT_EQ(n.schedule().scheduled[0].notification.title, "tomorrow");
  EXPECT_EQ(n.sendNotification(note("next", now + 1h), "channel_id"), 3) << "ids go on from the stored ones";

  auto back = engine::decodeSchedule(engine::encodeSchedule(n.schedule()));
  EXPECT_EQ(back.scheduled.size(), 2u);
  // Tab, line break and percent sign are the stored format's own separators and escape character,
  // so this title comes back whole only if all three are escaped.
  engine::NotificationSchedule odd;
  odd.channels.push_back(channel());
  odd.scheduled.push_back({7, "channel_id", note("tab\there\nand 100%", now)});
  EXPECT_EQ(engine::decodeSchedule(engine::encodeSchedule(odd)).scheduled.at(0).notification.title, "tab\there\nand 100%");
}

TEST(LocalNotificationsTest, AHostileStoredScheduleIsReadAsFarAsItIsSound) {
  const std::string head = "aerostat-notifications 1\n";
  // Eight fields parted by tabs: the kind, id, channel, time in seconds, title, text and two
  // icons. 1714564800 is noon on 1 May 2024, the same moment as kNoon. No channel line goes with
  // it, and decoding does not ask for one.
  const std::string good = "notification\t1\tchannel_id\t1714564800\tTitle\tText\ticon_0\ticon_1\n";
  std::string many = head;
  for (int i = 1; i <= 100; ++i)
    many += "notification\t" + std::to_string(i) + "\tc\t1714564800\tt\tx\ti\tj\n";
  const struct {
    const char* name;
    std::string text;
    std::size_t kept;
    // Damaged lines are counted one by one, and a bad line costs only itself: "bogus" is skipped
    // and the sound line after it is kept. Without the header nothing is kept, however sound the
    // line looks.
    int skipped;
    int next = 0;  // the id the next reminder takes; 0 where it does not matter
  } cases[] = {
      {"no header", good, 0, 1},
      {"empty", "", 0, 0},
      {"sound", head + good, 1, 0},
      {"a field short", head + "notification\t1\tchannel_id\t1714564800\tTitle\tText\ticon_0\n", 0, 1},
      {"a cut escape", head + "notification\t1\tc\t1714564800\tT%4\tx\ti\tj\n", 0, 1},
      {"a bad escape", head + "notification\t1\tc\t1714564800\tT%zz\tx\ti\tj\n", 0, 1},
      {"a negative time", head + "notification\t1\tc\t-5\tT\tx\ti\tj\n", 0, 1},
      {"a time past the year 9999", head + "notification\t1\tc\t99999999999999\tT\tx\ti\tj\n", 0, 1},
      {"an id past int", head + "notification\t99999999999\tc\t1\tT\tx\ti\tj\n", 0, 1},
      {"a doubled id", head + good + good, 1, 1},
      {"a field too long", head + "notification\t1\tc\t1\t" + std::string(600, 'x') + "\tx\ti\tj\n", 0, 1},
      {"too many", many, engine::kMaxScheduledNotifications, 100 - static_cast<int>(engine::kMaxScheduledNotifications)},
      {"an unknown line among sound ones", head + "bogus\n" + good, 1, 1},
      {"a next id past the ids", head + "next\t2000000000\n", 0, 1, 1},
      {"a next id of 0", head + "next\t0\n", 0, 1, 1},
      {"a sound next id", head + "next\t7\n", 0, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at -1, which no case expects, so a count that is not written at all is noticed.
    int skipped = -1;
    auto s = engine::decodeSchedule(c.text, &skipped);
    EXPECT_EQ(s.scheduled.size(), c.kept);
    EXPECT_EQ(skipped, c.skipped);
    EXPECT_GT(s.nextId, 0);
    if (c.next) {
      EXPECT_EQ(s.nextId, c.next);
    }
    // Each kept id has to lie below the next one, or a new reminder could take the id of a stored
    // one.
    for (const auto& n : s.scheduled) EXPECT_LT(n.id, s.nextId);
  }
}

TEST(NotificationsCommandTest, ListsTheScheduleEscapedAndRefusesWhatIsNoFile) {
  testing_support::TempDir dir;
  std::ostringstream out, err;
  // A file that does not exist counts as an empty schedule, not as an error: exit status 0 and no
  // output.
  EXPECT_EQ(engine::runNotificationsCommand(dir / "notifications", {"list"}, out, err, kNoon), 0) << "nothing scheduled";
  EXPECT_EQ(out.str(), "");
  testing_support::writeFile(dir / "notifications",
                             "aerostat-notifications 1\nchannel\tchannel_id\tReminders\tR\t3\n"
                             "notification\t1\tchannel_id\t1714564800\t%1B[2JBoo\tText\ticon_0\ticon_1\n"
                             "notification\t2\tchannel_id\t1714478400\tOld\tText\ticon_0\ticon_1\nbroken\n");
  EXPECT_EQ(engine::runNotificationsCommand(dir / "notifications", {"list"}, out, err, kNoon), 0);
  // %1B is decoded to a real escape byte on reading and printed as the visible text \x1b, so a
  // stored title cannot steer the terminal. The first reminder is due exactly at the given time
  // and already counts as past.
  EXPECT_EQ(out.str(),
            "channel\tchannel_id\tReminders\tR\t3\n"
            "notification\t1\t2024-05-01 12:00:00 (past)\tchannel_id\t\\x1b[2JBoo\tText\ticon_0\ticon_1\n"
            "notification\t2\t2024-04-30 12:00:00 (past)\tchannel_id\tOld\tText\ticon_0\ticon_1\n");
  // The line "broken" is reported on the error stream only; the list stays clean for other
  // programs and the exit status stays 0.
  EXPECT_NE(err.str().find("1 damaged lines"), std::string::npos) << err.str();

  std::filesystem::remove(dir / "notifications");
  // Opening a FIFO for reading normally blocks until somebody writes to it, so a plain open would
  // hang this test.
  ASSERT_EQ(::mkfifo((dir / "notifications").c_str(), 0600), 0);
  std::ostringstream out2, err2;
  EXPECT_EQ(engine::runNotificationsCommand(dir / "notifications", {"list"}, out2, err2, kNoon), 1) << "a FIFO is not waited on";
  // An unknown subcommand has a status of its own, 2, apart from the 1 for a file that cannot be
  // read.
  EXPECT_EQ(engine::runNotificationsCommand(dir / "notifications", {"show"}, out2, err2, kNoon), 2);
}

TEST(DesktopNotificationsTest, WithoutANotificationServiceNothingShowsAndNothingWaits) {
  testing_support::TempDir dir;
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied, because the pointer from getenv() may no longer hold the old value once setenv() has
  // run.
  const std::string saved = before ? before : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
  {
    // The block ends the presenter's life before the old address is put back, so it never sees the
    // real session bus.
    auto presenter = engine::makeDesktopNotificationPresenter(dir.path());
    engine::ScheduledNotification n{1, "channel_id", note("Hello", kNoon)};
    // A non-zero answer is expected even though nothing can be displayed: the caller is not told
    // of the missing service and does not wait for it.
    EXPECT_NE(presenter->show(n, channel()), 0u);
    presenter->close(1);
  }
  if (before) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// With no session bus to reach, none is started: starting one forks the game's process, and a
// child forked beside busy threads can hang before it runs anything.
TEST(DesktopNotificationsTest, WithoutASessionBusNoneIsStarted) {
  testing_support::TempDir dir;
  const std::filesystem::path marker = dir / "bus-launched";
  // GLib starts a session bus by running dbus-launch from the PATH. This script, placed first
  // there, leaves a marker file instead.
  testing_support::writeFile(dir / "dbus-launch", "#!/bin/sh\ntouch '" + marker.string() + "'\nexit 1\n");
  std::filesystem::permissions(dir / "dbus-launch", std::filesystem::perms::owner_all);
  struct Saved {
    const char* name;
    // Empty when the variable was not set, so that restoring can unset it again rather than set it
    // to an empty string.
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  // PATH has to stay last: saved[3] below is read as its old value.
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY", "PATH"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  ::setenv("DISPLAY", ":97", 1);
  ::setenv("PATH", (dir.path().string() + ":" + saved[3].value.value_or("/usr/bin:/bin")).c_str(), 1);
  {
    // At this point no address is set, the runtime directory holds no bus socket, and a display is
    // named, without which GLib would not try to launch a bus at all.
    auto presenter = engine::makeDesktopNotificationPresenter(dir.path());
    engine::ScheduledNotification n{1, "channel_id", note("Hello", kNoon)};
    EXPECT_NE(presenter->show(n, channel()), 0u);
    // Gives a launch up to 40 times 25 ms, one second, to leave its marker. The loop ends early
    // only when the marker appears, so a passing run takes the full second.
    for (int i = 0; i < 40 && !std::filesystem::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  for (const Saved& s : saved) {
    if (s.value) ::setenv(s.name, s.value->c_str(), 1);
    else ::unsetenv(s.name);
  }
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a session bus was launched";
}


// A notification service of the test's own on a private bus: what the game's notification
// carries as its desktop-entry hint, the name of the file the menu lists the game by.
struct FakeNotificationService {
  // Guards the fields below, which the server thread writes and the test thread polls.
  std::mutex mutex;
  bool owned = false, notified = false;
  std::string desktopEntry;
};

// Runs on the server thread, from its main context loop. Each branch returns a value, because a
// D-Bus caller waits for its reply until it times out.
void fakeNotificationCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                          GDBusMethodInvocation* call, gpointer data) {
  auto* service = static_cast<FakeNotificationService*>(data);
  const std::string name = method;
  if (name == "Notify") {
    // Argument 6, counted from 0, is the a{sv} dictionary of hints in the Notify signature
    // declared further down.
    GVariant* hints = g_variant_get_child_value(params, 6);
    // Gives null when the hint is absent or is not a string. Both lookups return references of
    // their own, released below.
    GVariant* entry = g_variant_lookup_value(hints, "desktop-entry", G_VARIANT_TYPE_STRING);
    {
      std::lock_guard lock(service->mutex);
      // Set under the same lock as the entry, so whoever sees notified also sees the final
      // desktopEntry.
      service->notified = true;
      if (entry) service->desktopEntry = g_variant_get_string(entry, nullptr);
    }
    if (entry) g_variant_unref(entry);
    g_variant_unref(hints);
    g_dbus_method_invocation_return_value(call, g_variant_new("(u)", 1u));
  } else if (name == "GetCapabilities") {
    g_dbus_method_invocation_return_value(call, g_variant_new_parsed("(@as ['body'],)"));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(call, g_variant_new("(ssss)", "fake", "aerostat tests", "1", "1.2"));
  } else {
    // CloseNotification has no result; null sends an empty reply.
    g_dbus_method_invocation_return_value(call, nullptr);
  }
}

TEST(DesktopNotificationsTest, NotificationsNameTheGamesDesktopEntry) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
  testing_support::TempDir dir;
  const std::string address = "unix:path=" + (dir / "bus").string();
  // With --fork the command returns while the daemon runs on in the background, so its process id,
  // printed as the first line, is the only handle for ending it later.
  auto daemon = testing_support::runShell("dbus-daemon --session --address='" + address + "' --fork --print-pid", dir);
  ASSERT_EQ(daemon.status, 0) << daemon.err;
  const std::string daemonPid = daemon.out.substr(0, daemon.out.find('\n'));

  FakeNotificationService service;
  std::atomic<bool> stop{false};
  std::thread server([&] {
    GMainContext* context = g_main_context_new();
    // GDBus delivers calls and name callbacks to the context that was the thread's default when
    // they were registered, so this comes before the connection is made.
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.Notifications'>"
        "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
        "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
        "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
        "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
        "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
        "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
        "</interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable{fakeNotificationCall, nullptr, nullptr, {}};
    guint owner = 0;
    // If the connection or the XML failed, nothing is registered, owned stays false, and the
    // assertion at the end of the test reports it.
    if (bus && node) {
      // The object is registered before the name is requested, so a client that finds the name
      // also finds something to answer it.
      g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, &service, nullptr,
                                        nullptr);
      owner = g_bus_own_name_on_connection(
          bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
          [](GDBusConnection*, const gchar*, gpointer data) {
            auto* s = static_cast<FakeNotificationService*>(data);
            std::lock_guard lock(s->mutex);
            s->owned = true;
          },
          nullptr, &service, nullptr);
    }
    while (!stop) g_main_context_iteration(context, FALSE), std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (owner) g_bus_unown_name(owner);
    if (node) g_dbus_node_info_unref(node);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  });
  // Polls for at most 250 times 20 ms, five seconds, and returns silently when the time is up. The
  // condition is called with the mutex held and so must not lock it itself.
  auto wait = [&](auto done) {
    for (int i = 0; i < 250; ++i) {
      {
        std::lock_guard lock(service.mutex);
        if (done()) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  // The presenter is made only after the name is taken; otherwise it could look for the service
  // before there is one.
  wait([&] { return service.owned; });

  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = before ? before : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  {
    auto presenter = engine::makeDesktopNotificationPresenter(dir.path());
    engine::ScheduledNotification n{1, "channel_id", note("Hello", kNoon)};
    presenter->show(n, channel());
    // Waits inside the block, so the presenter is still alive while its message is under way.
    wait([&] { return service.notified; });
  }
  if (before) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  stop = true;
  // The server closes its connection before the daemon is killed. The assertions come after this
  // clean-up, because one that returned early would destroy a running std::thread, which ends the
  // whole process, and leave the daemon behind.
  server.join();
  testing_support::runShell("kill " + daemonPid, dir);

  std::lock_guard lock(service.mutex);
  ASSERT_TRUE(service.owned) << "the fake service did not get its name on the bus";
  ASSERT_TRUE(service.notified);
  EXPECT_EQ(service.desktopEntry, "io.aerostat.Aerostat") << "the desktop entry in dist/ is io.aerostat.Aerostat.desktop";
}

}  // namespace
