/*
 * Exercises the game world by running it frame by frame and checking what its objects did: hook
 * order, destruction, routines, fixed steps, finds, scene loads, tweens and random numbers. Many
 * tests attach a probe component that writes its hooks to a journal as "name:hook", then compare
 * or count the entries; others use small local components or plain logs. Much of it turns on
 * timing: a call such as destroy or a scene load is only a request until the frame ends, so the
 * tests look both before and after a frame. Each test builds its own world and shares no state
 * with the others.
 */
#include <gtest/gtest.h>

#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "tests/support/probe.h"

using engine::GameObject;
using engine::World;
using testing_support::Journal;
using testing_support::Probe;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Keeps the entries that begin with the name and a colon, drops the four hooks that repeat frame
// after frame, and strips the prefix: "p:awake" becomes "awake". What is left is the order of the
// one-off hooks, however many frames ran.
std::vector<std::string> hooksOf(const Journal& j, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& e : j.entries)
    if (e.rfind(name + ":", 0) == 0 && e != name + ":early" && e != name + ":fixed" && e != name + ":update" && e != name + ":late")
      out.push_back(e.substr(name.size() + 1));
  return out;
}

}  // namespace

// The journal is not cleared between the two checks, so afterOneFrame lists the hooks from
// creation again along with the new ones. PrintTo makes a failure show the description instead of
// raw bytes.
struct LifecycleCase {
  const char* what;
  bool createActive;
  bool inBuildScope;
  bool activateLater;
  std::vector<std::string> afterCreate;
  std::vector<std::string> afterOneFrame;
  friend void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.what; }
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
  const LifecycleCase& c = GetParam();
  Journal j;  // outlives the world: its teardown still writes
  World w;
  auto make = [&] {
    GameObject& o = w.createObject("obj");
    // Must come before the probe is added: on an active object outside a build, adding a component
    // wakes it at once.
    if (!c.createActive) o.setActive(false);
    o.addComponent<Probe>(j, "p");
    return &o;
  };
  // The build scope hands back what the function returns, so both ways give the same pointer and
  // differ only in when the hooks run.
  GameObject* o = c.inBuildScope ? w.build(make) : make();
  EXPECT_EQ(hooksOf(j, "p"), c.afterCreate) << c.what;
  // Activation comes before the frame, so awake, enable and start are all due by the second check.
  if (c.activateLater) o->setActive(true);
  w.frame(kFrame);
  EXPECT_EQ(hooksOf(j, "p"), c.afterOneFrame) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"active, outside a build", true, false, false, {"awake", "enable"}, {"awake", "enable", "start"}},
        LifecycleCase{"active, in a build: hooks wait for its end", true, true, false, {"awake", "enable"},
                      {"awake", "enable", "start"}},
        LifecycleCase{"inactive: nothing until activated", false, false, false, {}, {}},
        LifecycleCase{"inactive then activated", false, false, true, {}, {"awake", "enable", "start"}},
        LifecycleCase{"inactive in a build then activated", false, true, true, {}, {"awake", "enable", "start"}}));

// The starting values tell the failures apart: 0 would mean that awake ran before the field was
// set, and -1 that it never ran.
TEST(Engine, BuildScopeHoldsAwakeUntilFieldsAreSet) {
  struct Reader : engine::Component {
    int field = 0;
    int seenInAwake = -1;
    void awake() override { seenInAwake = field; }
  };
  World w;
  Reader* r = w.build([&] {
    auto& c = w.createObject("o").addComponent<Reader>();
    c.field = 42;
    return &c;
  });
  EXPECT_EQ(r->seenInAwake, 42);
}

TEST(Engine, StartRunsBeforeFirstUpdateAndOnlyWhileEnabled) {
  Journal j;  // outlives the world: its teardown still writes
  World w;
  auto& p = w.createObject("o").addComponent<Probe>(j, "p");
  // The probe was already awake and enabled when it was added; disabling it before the first frame
  // is what holds back its start. Two frames follow the enabling, to show that start does not
  // repeat.
  p.setEnabled(false);
  w.frame(kFrame);
  EXPECT_EQ(j.count("p:start"), 0);
  EXPECT_EQ(j.count("p:update"), 0);
  p.setEnabled(true);
  w.frame(kFrame);
  w.frame(kFrame);
  EXPECT_EQ(j.count("p:start"), 1);
  auto first = std::find(j.entries.begin(), j.entries.end(), "p:start");
  auto update = std::find(j.entries.begin(), j.entries.end(), "p:update");
  EXPECT_LT(first, update);
}

TEST(Engine, DeactivatingParentDisablesChildrenAndReactivatingEnables) {
  Journal j;  // outlives the world: its teardown still writes
  World w;
  GameObject& parent = w.createObject("parent");
  GameObject& child = w.createObject("child", &parent);
  child.addComponent<Probe>(j, "c");
  // Drops the hooks from creation, so the final list holds only what toggling the parent caused.
  // The child's own flag stays true throughout, which is why reactivating the parent is enough to
  // enable it again.
  j.clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.setActive(true);
  EXPECT_EQ(j.entries, (std::vector<std::string>{"c:disable", "c:enable"}));
}

TEST(Engine, DestroyWaitsForEndOfFrameAndDelay) {
  Journal j;  // outlives the world: its teardown still writes
  World w;
  GameObject& o = w.createObject("o");
  o.addComponent<Probe>(j, "p");
  GameObject& child = w.createObject("child", &o);
  engine::Ref<GameObject> ref(&o), childRef(&child);

  w.destroy(&o, 0.5f);
  // The delay adds up over frames: 0.25 s is short of 0.5 s, and 0.55 s is past it.
  w.frame(0.25f);
  EXPECT_TRUE(ref) << "a delayed destroy keeps the object until its time";
  w.frame(0.3f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(j.count("p:disable"), 1);
  EXPECT_EQ(j.count("p:destroy"), 1);

  // Without a delay the object still lives until the frame ends, and find still returns it. Code
  // that destroys and then looks up in the same frame will meet the old object.
  GameObject& now = w.createObject("now");
  engine::Ref<GameObject> nowRef(&now);
  w.destroy(&now);
  EXPECT_TRUE(nowRef) << "destroy takes effect at the end of the frame";
  EXPECT_EQ(w.find("now"), &now);
  w.frame(kFrame);
  EXPECT_FALSE(nowRef);
  EXPECT_EQ(w.find("now"), nullptr);
}

// Destroying a component follows the same end-of-frame rule as destroying an object. Afterwards it
// must be gone both from its object and from the world's search by type.
TEST(Engine, ComponentDestroyedAloneLeavesItsObject) {
  Journal j;  // outlives the world: its teardown still writes
  World w;
  GameObject& o = w.createObject("o");
  auto& p = o.addComponent<Probe>(j, "p");
  engine::Ref<Probe> ref(&p);
  w.destroy(&p);
  w.frame(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.getComponent<Probe>(), nullptr);
  EXPECT_EQ(w.findObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(j.count("p:destroy"), 1);
}

// --- timed routines

namespace {

// Starting a routine runs its body at once up to the first wait, so log must point somewhere
// before startRoutine is called.
struct Ticker : engine::Component {
  std::vector<std::string>* log = nullptr;
  // Logs before each wait, so the first entry comes with the start and the other two with the next
  // two frames. A third frame resumes it once more, only to leave the loop.
  engine::Routine waitFrames() {
    for (int i = 0; i < 3; ++i) {
      log->push_back("frame");
      co_await engine::nextFrame();
    }
  }
  engine::Routine waitSeconds() {
    co_await engine::seconds(1.f);
    log->push_back("second");
  }
  // Has no end of its own: it runs until it is stopped or its owner is deactivated or destroyed.
  engine::Routine forever() {
    for (;;) {
      log->push_back("tick");
      co_await engine::nextFrame();
    }
  }
};

}  // namespace

struct RoutineCase {
  const char* what;
  int routine;  // 0 frames, 1 seconds, 2 forever
  float timeScale;
  int frames;
  float frameLength;
  std::vector<std::string> expected;
  friend void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.what; }
};

class RoutineTiming : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(RoutineTiming, ResumesAsExpected) {
  const RoutineCase& c = GetParam();
  World w;
  std::vector<std::string> log;
  auto& t = w.createObject("o").addComponent<Ticker>();
  t.log = &log;
  // Set before the routine starts, so that the whole wait runs at this scale.
  w.setTimeScale(c.timeScale);
  t.startRoutine(c.routine == 0 ? t.waitFrames() : c.routine == 1 ? t.waitSeconds() : t.forever());
  for (int i = 0; i < c.frames; ++i) w.frame(c.frameLength);
  EXPECT_EQ(log, c.expected) << c.what;
}

// The second waits are checked on both sides of their 1 s deadline. 50 frames are about 0.83 s and
// 61 about 1.02 s; at scale 2, 31 frames count as about 1.03 s. The spare frame past 60 and past
// 30 keeps rounding in the summed time from deciding the result. Frame waits count frames, not
// time, so scale 0 does not hold them.
INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineTiming,
    ::testing::Values(
        RoutineCase{"runs at once up to its first wait", 0, 1.f, 0, kFrame, {"frame"}},
        RoutineCase{"one step per frame", 0, 1.f, 5, kFrame, {"frame", "frame", "frame"}},
        RoutineCase{"frame waits go on at time scale 0", 0, 0.f, 5, kFrame, {"frame", "frame", "frame"}},
        RoutineCase{"second waits hold before the deadline", 1, 1.f, 50, kFrame, {}},
        RoutineCase{"second waits resume after the deadline", 1, 1.f, 61, kFrame, {"second"}},
        RoutineCase{"second waits stand still at time scale 0", 1, 0.f, 200, kFrame, {}},
        RoutineCase{"time scale 2 halves the wait", 1, 2.f, 31, kFrame, {"second"}}));

TEST(Engine, RoutinesEndWithTheirOwner) {
  World w;
  std::vector<std::string> log;
  GameObject& o = w.createObject("o");
  auto& t = o.addComponent<Ticker>();
  t.log = &log;
  auto h = t.startRoutine(t.forever());
  w.frame(kFrame);
  EXPECT_TRUE(h.running());

  o.setActive(false);
  EXPECT_FALSE(h.running()) << "deactivation ends the routine";
  o.setActive(true);
  // Counted after the reactivation, so any growth could only come from the frame that follows.
  std::size_t before = log.size();
  w.frame(kFrame);
  EXPECT_EQ(log.size(), before) << "and it does not come back";

  // The first routine has ended for good, so a new one is needed to test destruction. The world's
  // count must fall to zero as well: an ended routine is dropped, not just marked as stopped.
  auto h2 = t.startRoutine(t.forever());
  w.destroy(&o);
  w.frame(kFrame);
  EXPECT_FALSE(h2.running());
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Engine, StoppedRoutineNeverResumesAndNestedRoutineIsAwaited) {
  struct Nest : engine::Component {
    std::vector<std::string> log;
    engine::Routine child() {
      log.push_back("child");
      co_await engine::nextFrame();
      log.push_back("child done");
    }
    // Awaiting another routine holds this one until that one has finished, not just until its
    // first wait. Hence "child done" must come before the parent's line.
    engine::Routine parent() {
      co_await child();
      log.push_back("parent after child");
    }
  };
  World w;
  auto& n = w.createObject("o").addComponent<Nest>();
  n.startRoutine(n.parent());
  for (int i = 0; i < 4; ++i) w.frame(kFrame);
  EXPECT_EQ(n.log, (std::vector<std::string>{"child", "child done", "parent after child"}));

  std::vector<std::string> log;
  auto& t = w.createObject("t").addComponent<Ticker>();
  t.log = &log;
  auto h = t.startRoutine(t.forever());
  // The routine has already logged one tick on starting. Stopped before any frame, it must not log
  // a second.
  t.stopRoutine(h);
  w.frame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"tick"}));
}

// --- fixed steps and time

TEST(Engine, FixedStepsFollowScaledTime) {
  Journal j;  // outlives the world: its teardown still writes
  World w;
  w.createObject("o").addComponent<Probe>(j, "p");
  w.frame(0.1f);  // start runs; 5 fixed steps are due
  EXPECT_EQ(j.count("p:fixed"), 5);
  w.setTimeScale(0.f);
  w.frame(0.1f);
  EXPECT_EQ(j.count("p:fixed"), 5) << "time scale 0 runs no fixed step";
  EXPECT_EQ(j.count("p:update"), 2) << "but frames go on";
  w.setTimeScale(1.f);
  // At the rate seen above, five steps for 0.1 s, a ten-second frame would owe 500 fixed steps at
  // once; the cap on deltaTime prevents that.
  w.frame(10.f);
  EXPECT_LE(w.time().deltaTime, engine::Time::maximumDeltaTime) << "a stall is capped";
}

TEST(Engine, TheEarlyHookRunsEveryFrameBeforeItsFixedSteps) {
  Journal j;
  World w;
  w.createObject("o").addComponent<Probe>(j, "p");
  // This frame gets start out of the way, and the clear removes it. In the next one a single fixed
  // step is due, so each hook shows up once.
  w.frame(0.02f);
  j.clear();
  w.frame(0.02f);
  EXPECT_EQ(j.entries, (std::vector<std::string>{"p:early", "p:fixed", "p:update", "p:late"}));
  j.clear();
  w.setTimeScale(0.f);
  w.frame(0.02f);
  EXPECT_EQ(j.entries, (std::vector<std::string>{"p:early", "p:update", "p:late"})) << "a pause still reads input";
}

// --- finds

TEST(Engine, FindIndexesFollowActivationAndRenames) {
  Journal j;
  World w;
  GameObject& a = w.createObject("Alpha");
  a.setTag("Coin");
  GameObject& b = w.createObject("Beta");
  b.setTag("Coin");
  b.addComponent<Probe>(j, "x");
  EXPECT_EQ(w.find("Alpha"), &a);
  EXPECT_EQ(w.countWithTag("Coin"), 2u);
  EXPECT_NE(w.findObjectOfType<Probe>(), nullptr);

  // Deactivation takes the object out of the searches by name, tag and type alike, and activation
  // puts it back.
  b.setActive(false);
  EXPECT_EQ(w.find("Beta"), nullptr);
  EXPECT_EQ(w.countWithTag("Coin"), 1u);
  EXPECT_EQ(w.findObjectOfType<Probe>(), nullptr) << "finds look only at active objects";
  b.setActive(true);
  EXPECT_EQ(w.findObjectOfType<Probe>(), b.getComponent<Probe>());

  // Toggling makes Alpha the object activated last. It must still answer before Beta because it
  // was created first, so putting it back at the end of a list would not do.
  a.setActive(false);
  a.setActive(true);
  EXPECT_EQ(w.findWithTag("Coin"), &a) << "with several matches the oldest answers, whatever the activation order";

  a.setName("Gamma");
  EXPECT_EQ(w.find("Alpha"), nullptr);
  EXPECT_EQ(w.find("Gamma"), &a);
  // A new tag moves the object from one group to the other, which leaves Beta as the only Coin.
  a.setTag("Border");
  EXPECT_EQ(w.findWithTag("Border"), &a);
  EXPECT_EQ(w.countWithTag("Coin"), 1u);
}

TEST(Engine, WeakReferencesReadNullOnceTargetIsGone) {
  World w;
  GameObject& o = w.createObject("o");
  Journal j;
  auto& p = o.addComponent<Probe>(j, "p");
  engine::Ref<GameObject> objRef(&o);
  engine::Ref<Probe> compRef(&p);
  // A reference converted to the base type follows the same component, so it must read null along
  // with the one it was made from.
  engine::Ref<engine::Component> baseRef = compRef;
  w.destroy(&o);
  w.frame(kFrame);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(baseRef);
}

// --- scenes

TEST(Engine, SurvivorCrossesSceneLoadAndOthersGo) {
  Journal j;  // outlives the world: its teardown still writes
  World w;
  int builds = 0;
  // The builder runs on every load. On the second the survivor is already there, and without the
  // find check each load would add another Keeper.
  w.registerScene("A", [&](World& world) {
    ++builds;
    world.createObject("Temp").addComponent<Probe>(j, "temp");
    if (!world.find("Keeper")) {
      GameObject& k = world.createObject("Keeper");
      k.addComponent<Probe>(j, "keeper");
      world.dontDestroyOnLoad(k);
    }
  });
  // This load takes effect within the call, unlike loadScene below, which waits for the end of the
  // frame.
  w.loadSceneNow("A");
  w.frame(kFrame);
  GameObject* keeper = w.find("Keeper");
  ASSERT_NE(keeper, nullptr);
  engine::Ref<GameObject> tempRef(w.find("Temp"));

  w.loadScene("A");
  EXPECT_TRUE(tempRef) << "a load happens at the end of the frame";
  w.frame(kFrame);
  EXPECT_FALSE(tempRef);
  // The pointer must be the same, not just the name: the object itself crosses over and is not
  // rebuilt.
  EXPECT_EQ(w.find("Keeper"), keeper);
  EXPECT_EQ(j.count("keeper:destroy"), 0);
  EXPECT_EQ(j.count("temp:destroy"), 1);
  EXPECT_EQ(builds, 2);
  // One new Temp and the one Keeper. Objects that were given no tag are counted under "Untagged",
  // so a leftover from the first load would show here.
  EXPECT_EQ(w.countWithTag("Untagged"), 2u);
}

TEST(Engine, AsyncLoadReportsNineTenthsAndWaitsForActivation) {
  World w;
  w.registerScene("A", [](World& world) { world.createObject("a"); });
  w.registerScene("B", [](World& world) { world.createObject("b"); });
  w.loadSceneNow("A");
  auto op = w.loadSceneAsync("B");
  // Closed before any frame runs, so that the load cannot finish early. The old scene then stays
  // active, however many frames pass, until the flag is set again.
  op->allowSceneActivation = false;
  EXPECT_GE(op->progress, 0.9f) << "a poll that does not yield must see 0.9";
  for (int i = 0; i < 3; ++i) w.frame(kFrame);
  EXPECT_EQ(w.activeSceneName(), "A");
  EXPECT_FALSE(op->isDone);
  op->allowSceneActivation = true;
  w.frame(kFrame);
  EXPECT_EQ(w.activeSceneName(), "B");
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(w.find("b"), nullptr);
  EXPECT_EQ(w.find("a"), nullptr);
}

// --- tweens

TEST(Engine, TweensEaseDelayCompleteAndDieWithOwner) {
  World w;
  GameObject& o = w.createObject("o");
  std::vector<float> seen;
  bool done = false;
  // The delay and the run add up to 1.5 s, just what the 15 frames cover. The first update may
  // come a frame into the run, where 0.1 s of a linear rise to 10 is worth 1; that is why the
  // check on the first value allows 1.01.
  w.tweens().value(&o, 0.f, 10.f, 1.f).setDelay(0.5f).onUpdate([&](float v) { seen.push_back(v); }).onComplete([&] {
    done = true;
  });
  for (int i = 0; i < 15; ++i) w.frame(0.1f);  // 1.5 s
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.front(), 0.f, 1.01f) << "no updates during the delay";
  EXPECT_FLOAT_EQ(seen.back(), 10.f);
  EXPECT_TRUE(done);

  int calls = 0;
  w.tweens().value(&o, 0.f, 1.f, 1.f).onUpdate([&](float) { ++calls; });
  w.destroy(&o);
  // The owner lives until the end of this frame, so the tween may still update once. The second
  // frame must add nothing.
  w.frame(0.1f);
  w.frame(0.1f);
  EXPECT_LE(calls, 1) << "the tween ends with its owner";

  bool called = false;
  w.setTimeScale(0.f);
  // No owner is given, so the call is tied to no object's life. Ten frames at scale 0 add nothing
  // to its 0.2 s; at scale 1 the two later frames bring 0.25 s, and it fires.
  w.tweens().delayedCall(nullptr, 0.2f, [&] { called = true; });
  for (int i = 0; i < 10; ++i) w.frame(0.1f);
  EXPECT_FALSE(called) << "delayed calls run on scaled time";
  w.setTimeScale(1.f);
  w.frame(0.1f);
  w.frame(0.15f);
  EXPECT_TRUE(called);
}

TEST(Engine, EasesStartAtZeroAndEndAtOne) {
  // Goes through the eases by number, with OutElastic as the last. An ease numbered after it would
  // not be tested until this bound is moved.
  for (int e = 0; e <= static_cast<int>(engine::Ease::OutElastic); ++e) {
    auto ease = static_cast<engine::Ease>(e);
    EXPECT_NEAR(engine::applyEase(ease, 0.f), 0.f, 1e-3f) << e;
    EXPECT_NEAR(engine::applyEase(ease, 1.f), 1.f, 1e-3f) << e;
  }
  // Lying under the straight line at a quarter and above it at three quarters means slow at both
  // ends and fast in the middle.
  EXPECT_LT(engine::applyEase(engine::Ease::InOutExpo, 0.25f), 0.25f);
  EXPECT_GT(engine::applyEase(engine::Ease::InOutExpo, 0.75f), 0.75f);
}

// --- random

TEST(Engine, RandomIsRepeatableAndRespectsBounds) {
  // Equal seeds give equal draws only while both generators make the same calls in the same order.
  engine::Random a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    int x = a.range(0, 99);
    EXPECT_EQ(x, b.range(0, 99));
    // For integers the upper bound is left out, so 99 never comes; the float range below may touch
    // its upper end.
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 99);
    float f = a.range(2.f, 3.f);
    // The result is not needed, but the draw is: without it b would fall behind a, and the next
    // integers would differ.
    b.range(2.f, 3.f);
    EXPECT_GE(f, 2.f);
    EXPECT_LE(f, 3.f);
  }
  EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its lower end";
  engine::Random c(8);
  int same = 0;
  // Each match adds one. With a million possible values, chance matches in 100 draws are very
  // rare, so fewer than 5 leaves ample room.
  for (int i = 0; i < 100; ++i) same += a.range(0, 1000000) == c.range(0, 1000000);
  EXPECT_LT(same, 5) << "different seeds draw differently";
}
