/*
 * Drives an Animator frame by frame and checks which poses its clips apply and which clip is
 * current. A rig owns a world with one animated object, whose "Grow" clip appends each pose to a
 * list; the tests fire triggers, let a stretch of time pass at 60 frames a second and then read
 * that list. The second clip applies nothing, so it shows up only through the current clip's name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using engine::Animator;
using engine::Ease;

namespace {

constexpr float kFrame = 1.f / 60.f;

struct AnimatorRig {
  engine::World world;
  Animator* animator = nullptr;
  std::vector<float> poses;  // what the "Grow" clip applied, in order

  AnimatorRig() {
    animator = &world.createObject("Badge").addComponent<Animator>();
    // The callback keeps a pointer to this rig, so a rig must stay where it was built and not be
    // copied or moved while its world runs.
    animator->addClip("Grow", 0.5f, Ease::OutExpo, [this](float t) { poses.push_back(t); });
    animator->addClip("Fade", 0.2f, Ease::Linear, nullptr);
    animator->addTrigger("Start", "Grow");
    animator->addTrigger("Hide", "Fade");
    animator->addTrigger("Broken", "NoSuchClip");
  }
  // Adding a half rounds to the nearest whole frame, so a quotient such as 17.99 still gives 18
  // frames for 0.3 s.
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world.frame(kFrame);
  }
};

}  // namespace

TEST(AnimatorTest, TriggerShowsTheFirstPoseAtOnceAndEndsExactlyAtOne) {
  AnimatorRig rig;
  rig.world.frame(kFrame);
  rig.animator->setTrigger("Start");
  ASSERT_EQ(rig.poses, std::vector<float>{0.f}) << "the first pose is not a frame late";
  EXPECT_TRUE(rig.animator->isPlaying());
  rig.seconds(0.25f);
  EXPECT_GT(rig.poses.back(), 0.9f) << "out-expo is most of the way at half time";
  EXPECT_LT(rig.poses.back(), 1.f);
  // 15 frames have run and 18 more follow, 0.55 s in all, which takes the clip past its 0.5 s
  // length.
  rig.seconds(0.3f);
  EXPECT_EQ(rig.poses.back(), 1.f);
  EXPECT_FALSE(rig.animator->isPlaying());
  std::size_t n = rig.poses.size();
  rig.seconds(0.2f);
  EXPECT_EQ(rig.poses.size(), n) << "a finished clip is not applied again";
}

TEST(AnimatorTest, TriggersRestartOrReplaceTheClipAndUnknownOnesChangeNothing) {
  AnimatorRig rig;
  rig.animator->setTrigger("Start");
  rig.seconds(0.3f);
  rig.animator->setTrigger("Start");
  EXPECT_EQ(rig.poses.back(), 0.f) << "a trigger starts its clip from the beginning";

  rig.animator->setTrigger("Hide");
  EXPECT_EQ(rig.animator->currentClip(), "Fade");
  std::size_t n = rig.poses.size();
  rig.seconds(0.1f);
  EXPECT_EQ(rig.poses.size(), n) << "the replaced clip stops";

  engine::log::Capture log;
  rig.animator->setTrigger("Missing");
  rig.animator->setTrigger("Broken");
  EXPECT_EQ(rig.animator->currentClip(), "Fade");
  EXPECT_TRUE(log.contains("no trigger Missing"));
  EXPECT_TRUE(log.contains("names no clip NoSuchClip"));
  // "Broken" is a known trigger and enters the history although its clip does not exist; "Missing"
  // is no trigger at all and leaves no entry.
  EXPECT_EQ(rig.animator->triggerHistory(), (std::vector<std::string>{"Start", "Start", "Hide", "Broken"}));
}

TEST(AnimatorTest, ClipsStandStillAtTimeScaleZeroUnlessOnTheUnscaledClock) {
  for (bool unscaled : {false, true}) {
    AnimatorRig rig;
    rig.animator->unscaledTime = unscaled;
    rig.world.setTimeScale(0.f);
    rig.animator->setTrigger("Start");
    rig.seconds(0.6f);
    EXPECT_EQ(rig.poses.back(), unscaled ? 1.f : 0.f) << "unscaled " << unscaled;
  }
}

TEST(AnimatorTest, EntryClipPlaysWhenTheAnimatorStarts) {
  AnimatorRig rig;
  rig.animator->entryClip = "Grow";
  rig.world.frame(kFrame);
  ASSERT_FALSE(rig.poses.empty());
  EXPECT_EQ(rig.animator->currentClip(), "Grow");
}
