/*
 * Checks the built-in sound clips as raw 16-bit samples. One table gives each name a length range
 * and a kind, and the parameterised tests run once for each of its rows, measuring loudness,
 * headroom, offset and identity. The other tests look across clips: how a loop's end meets its
 * start, whether two clips are too alike, what the name lists hold, and whether threads and the
 * warm-up receive the same shared objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/audio/sound_bank.h"

namespace content {
namespace {

struct Expected {
  const char* name;
  float minSeconds;
  float maxSeconds;
  bool music;
};

// ListsItsNames compares this table with soundNames() and musicNames() in both directions, so a
// new clip needs a row here. The last field picks which list must hold the name and says nothing
// about looping: burner loops yet counts as a sound.
const Expected kClips[] = {
    {"coin_pick_1", 0.15f, 0.4f, false},  {"mission_complete", 0.9f, 1.6f, false},
    {"powerup", 0.4f, 0.9f, false},       {"rockdestroy", 0.5f, 1.1f, false},
    {"witch", 0.7f, 1.4f, false},         {"gameover", 1.1f, 2.0f, false},
    {"burner", 0.5f, 2.f, false},         {"click", 0.02f, 0.15f, false},
    {"levelup", 1.2f, 2.5f, false},
    {"Idle", 16.f, 30.f, true},           {"InGame", 16.f, 30.f, true},
};

// The level limits below are fractions of this: 0.03 is about 983 and 0.95 about 31129.
constexpr double kFullScale = 32767.0;

// Divides by the sample count, so the caller has to rule out an empty clip first. The sum is a
// double because a third full-scale square would already overflow a 32-bit int.
double rms(const std::vector<std::int16_t>& s) {
  double sum = 0.0;
  for (auto v : s) sum += double(v) * v;
  return std::sqrt(sum / double(s.size()));
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected; failures then show the clip's name.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name; }

class SoundBankClip : public ::testing::TestWithParam<Expected> {};

TEST_P(SoundBankClip, IsAudibleCleanAndTheRightLength) {
  const Expected& e = GetParam();
  const engine::ClipPtr clip = makeSound(e.name);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, e.name);
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_EQ(clip->channels, 1);
  ASSERT_FALSE(clip->samples.empty());
  EXPECT_GE(clip->seconds(), e.minSeconds);
  EXPECT_LE(clip->seconds(), e.maxSeconds);

  const auto& s = clip->samples;
  EXPECT_GT(rms(s), 0.03 * kFullScale) << "too quiet to hear";
  int peak = 0;
  std::size_t pinned = 0;
  double sum = 0.0;
  for (auto v : s) {
    peak = std::max(peak, std::abs(int(v)));
    if (std::abs(int(v)) >= 32700) ++pinned;
    sum += v;
  }
  EXPECT_LT(peak, 0.95 * kFullScale) << "no headroom";
  EXPECT_EQ(pinned, 0u) << "samples pinned at full scale: hard clipping";
  EXPECT_LT(std::abs(sum / double(s.size())), 0.005 * kFullScale) << "DC offset";
  // Loops are exempt because their ends only have to meet each other, which the seam test below
  // measures.
  if (!loops(e.name)) {
    // A one-shot starts and ends at silence, or it clicks.
    EXPECT_LT(std::abs(int(s.front())), 0.01 * kFullScale);
    EXPECT_LT(std::abs(int(s.back())), 0.01 * kFullScale);
  }
}

// The pointers are compared, not the samples, so an identical second clip would fail. Holding the
// first pointer keeps its address from being reused.
TEST_P(SoundBankClip, IsMadeOnceAndShared) {
  const engine::ClipPtr first = makeSound(GetParam().name);
  EXPECT_EQ(makeSound(GetParam().name), first);
}

// The clip name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(All, SoundBankClip, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<Expected>& info) { return std::string(info.param.name); });

TEST(SoundBank, LoopsFlowWithoutAClickAtTheSeam) {
  std::vector<std::string> looping = musicNames();
  for (const std::string& name : soundNames())
    if (loops(name)) looping.push_back(name);
  EXPECT_TRUE(loops("burner")) << "the burner roars for as long as it is held";
  // It is started from silence over and over, so it begins at a zero crossing.
  EXPECT_LT(std::abs(int(makeSound("burner")->samples.front())), 0.01 * kFullScale);
  EXPECT_FALSE(loops("click"));
  for (const std::string& name : looping) {
    const auto& s = makeSound(name)->samples;
    ASSERT_GT(s.size(), 2u);
    std::vector<int> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    // Puts the 99th percentile in place without a full sort: of 1000 steps, index 990 has 990
    // values no larger before it. The limit comes from the clip itself, so a noisy loop may jump
    // further at its seam than a smooth one.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int typical = steps[steps.size() * 99 / 100];
    const int seam = std::abs(int(s.front()) - int(s.back()));
    EXPECT_LE(seam, typical) << name << ": the end does not flow into the start";
  }
}

TEST(SoundBank, EveryClipIsItsOwn) {
  // Normalized correlation over the common length: a copy, even at another level, scores ~1.
  std::vector<engine::ClipPtr> clips;
  for (const Expected& e : kClips) clips.push_back(makeSound(e.name));
  for (std::size_t a = 0; a < clips.size(); ++a) {
    for (std::size_t b = a + 1; b < clips.size(); ++b) {
      const auto& x = clips[a]->samples;
      const auto& y = clips[b]->samples;
      const std::size_t n = std::min(x.size(), y.size());
      double xy = 0, xx = 0, yy = 0;
      for (std::size_t i = 0; i < n; ++i) {
        xy += double(x[i]) * y[i];
        xx += double(x[i]) * x[i];
        yy += double(y[i]) * y[i];
      }
      // If x is y at twice the level, xy is 2yy and xx is 4yy, which gives 1. The absolute value
      // catches an inverted copy too, and the added 1.0 avoids dividing by zero for silence.
      EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy + 1.0), 0.5) << clips[a]->name << " vs " << clips[b]->name;
    }
  }
}

TEST(SoundBank, ListsItsNames) {
  std::set<std::string> sounds, music;
  for (const Expected& e : kClips) (e.music ? music : sounds).insert(e.name);
  const auto listedSounds = soundNames();
  const auto listedMusic = musicNames();
  EXPECT_EQ(std::set<std::string>(listedSounds.begin(), listedSounds.end()), sounds);
  EXPECT_EQ(std::set<std::string>(listedMusic.begin(), listedMusic.end()), music);
  EXPECT_EQ(listedSounds.size(), sounds.size()) << "no name twice";
  EXPECT_EQ(listedMusic.size(), music.size()) << "no name twice";
}

TEST(SoundBank, UnknownNamesGiveNothing) {
  // Near misses in case, trailing space and length show that a name has to match exactly.
  for (const char* name : {"", "nope", "COIN_PICK_1", "idle", "coin_pick_1 ", "coin_pick"})
    EXPECT_EQ(makeSound(name), nullptr) << '"' << name << '"';
}

TEST(SoundBank, ThreadsAskingAtOnceShareOneClip) {
  std::vector<engine::ClipPtr> got(4);
  std::vector<std::thread> threads;
  // Each thread writes its own element and the vector keeps its size, so no lock is needed. The
  // index is captured by value because the loop goes on changing it.
  for (std::size_t i = 0; i < got.size(); ++i) threads.emplace_back([&got, i] { got[i] = makeSound("witch"); });
  for (auto& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (const auto& clip : got) EXPECT_EQ(clip, got[0]);
}

// The warm-up at launch and the scene that asks at the same time get the same clips.
TEST(SoundBank, TheLaunchWarmUpAndAnEarlyAskShareTheClips) {
  std::vector<engine::ClipPtr> asked;
  {
    auto makers = prepareSounds();
    for (const Expected& e : kClips) asked.push_back(makeSound(e.name));
  }
  // A second warm-up, dropped at once, must not replace the clips already handed out.
  auto again = prepareSounds();
  again.clear();
  for (std::size_t i = 0; i < asked.size(); ++i) {
    ASSERT_NE(asked[i], nullptr) << kClips[i].name;
    EXPECT_EQ(makeSound(kClips[i].name), asked[i]) << kClips[i].name;
  }
}

}  // namespace
}  // namespace content
