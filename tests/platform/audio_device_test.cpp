/*
 * Checks the audio devices behind the game's voice interface, then the limiter and the channel
 * conversion. The simulated device moves a voice's position only when update is called, so its
 * tests are exact and need no waiting; the recording device adds a log of calls to that behaviour.
 * The SDL tests run the real mixer, which plays on its own thread, so whatever depends on elapsed
 * playback is polled for. They set the driver's environment variables before opening the device,
 * because SDL reads them at that point, and skip when nothing opens. SDL_mixer is one per process,
 * so a device has to be closed before the next can open.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/simulated_audio_device.h"
#include "platform/core/log.h"
#include "platform/desktop/sdl_audio_device.h"
#include "tests/support/process.h"

namespace engine {
namespace {

// Builds a 440 Hz sine, one sample per frame, at the clip's own default rate. Its peak of 8000 is
// about a quarter of full scale. A length of 0 seconds gives a clip without samples, which the
// empty clip case relies on.
ClipPtr tone(float seconds, const std::string& name = "tone") {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  const auto n = static_cast<std::size_t>(seconds * clip->sampleRate);
  for (std::size_t i = 0; i < n; ++i)
    clip->samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(i * 2.0 * 3.14159265 * 440.0 / clip->sampleRate)));
  return clip;
}

// ---- Simulated device: a script of calls on one voice, and where it must leave the voice.

struct Step {
  // Pause, Resume and Stop take no value, so their steps leave it at 0.
  enum Op { Play, PlayLoop, Pause, Resume, Stop, Update } op;
  float value = 0.f;  // seconds for Update, pitch for Play/PlayLoop
};

// The position is in seconds of the clip, not of elapsed time: 0.3 s at pitch 2 stands at 0.6.
struct ScriptCase {
  const char* name;
  float clipSeconds;
  std::vector<Step> steps;
  bool playing;
  bool paused;
  float position;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures;
// without it the parameter would appear as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class SimulatedVoiceScript : public ::testing::TestWithParam<ScriptCase> {};

// Runs the steps on a new device with a single voice and checks only the final state, so a case
// that cares about a moment in between has to end there.
TEST_P(SimulatedVoiceScript, LeavesTheVoiceWhereARealMixerWould) {
  const ScriptCase& c = GetParam();
  SimulatedAudioDevice device;
  const auto voice = device.createVoice();
  const ClipPtr clip = tone(c.clipSeconds);
  for (const Step& s : c.steps) {
    switch (s.op) {
      case Step::Play: device.play(voice, clip, 1.f, s.value, false); break;
      case Step::PlayLoop: device.play(voice, clip, 1.f, s.value, true); break;
      case Step::Pause: device.pause(voice); break;
      case Step::Resume: device.resume(voice); break;
      case Step::Stop: device.stop(voice); break;
      case Step::Update: device.update(s.value); break;
    }
  }
  EXPECT_EQ(device.isPlaying(voice), c.playing);
  EXPECT_EQ(device.isPaused(voice), c.paused);
  EXPECT_NEAR(device.position(voice), c.position, 1e-4f);
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedVoiceScript,
    ::testing::Values(
        ScriptCase{"PlayAdvancesWithRealTime", 1.f, {{S::Play, 1}, {S::Update, 0.3f}}, true, false, 0.3f},
        ScriptCase{"PlayAgainRestarts", 1.f, {{S::Play, 1}, {S::Update, 0.4f}, {S::Play, 1}}, true, false, 0.f},
        ScriptCase{"PauseHoldsThePosition", 1.f, {{S::Play, 1}, {S::Update, 0.25f}, {S::Pause}, {S::Update, 0.5f}},
                   false, true, 0.25f},
        ScriptCase{"ResumeCarriesOn", 1.f,
                   {{S::Play, 1}, {S::Update, 0.25f}, {S::Pause}, {S::Update, 0.5f}, {S::Resume}, {S::Update, 0.1f}},
                   true, false, 0.35f},
        ScriptCase{"PlayAfterPauseRestartsUnpaused", 1.f, {{S::Play, 1}, {S::Update, 0.2f}, {S::Pause}, {S::Play, 1}},
                   true, false, 0.f},
        ScriptCase{"StopEndsAndRewinds", 1.f, {{S::Play, 1}, {S::Update, 0.2f}, {S::Stop}}, false, false, 0.f},
        ScriptCase{"StopWhilePausedEnds", 1.f, {{S::Play, 1}, {S::Pause}, {S::Stop}}, false, false, 0.f},
        ScriptCase{"ResumeAfterStopStaysStopped", 1.f, {{S::Play, 1}, {S::Stop}, {S::Resume}, {S::Update, 0.1f}},
                   false, false, 0.f},
        ScriptCase{"PauseBeforePlayIsIgnored", 1.f, {{S::Pause}, {S::Update, 0.1f}}, false, false, 0.f},
        ScriptCase{"OneShotPlaysUpToItsEnd", 1.f, {{S::Play, 1}, {S::Update, 0.99f}}, true, false, 0.99f},
        ScriptCase{"OneShotEndsOnceItsLengthIsPassed", 1.f, {{S::Play, 1}, {S::Update, 0.6f}, {S::Update, 0.6f}},
                   false, false, 1.f},
        ScriptCase{"PausingAnEndedOneShotIsIgnored", 0.5f, {{S::Play, 1}, {S::Update, 0.6f}, {S::Pause}}, false,
                   false, 0.5f},
        ScriptCase{"LoopWraps", 1.f, {{S::PlayLoop, 1}, {S::Update, 0.75f}, {S::Update, 0.75f}}, true, false, 0.5f},
        ScriptCase{"LoopWrapsManyTimesInOneLongFrame", 0.5f, {{S::PlayLoop, 1}, {S::Update, 2.2f}}, true, false, 0.2f},
        ScriptCase{"PitchSpeedsPlayback", 1.f, {{S::Play, 2}, {S::Update, 0.3f}}, true, false, 0.6f},
        ScriptCase{"LowPitchSlowsPlayback", 1.f, {{S::Play, 0.5f}, {S::Update, 0.3f}}, true, false, 0.15f},
        ScriptCase{"HighPitchEndsAOneShotSooner", 1.f, {{S::Play, 2}, {S::Update, 0.55f}}, false, false, 1.f},
        ScriptCase{"NegativeFrameTimeIsIgnored", 1.f, {{S::Play, 1}, {S::Update, 0.3f}, {S::Update, -5.f}}, true,
                   false, 0.3f},
        ScriptCase{"EmptyClipPlaysNothing", 0.f, {{S::Play, 1}, {S::Update, 0.1f}}, false, false, 0.f}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST(SimulatedAudioDevice, VoicesSoundIndependently) {
  SimulatedAudioDevice device;
  const auto a = device.createVoice(), b = device.createVoice();
  device.play(a, tone(1.f, "a"), 1.f, 1.f, false);
  device.play(b, tone(1.f, "b"), 1.f, 1.f, true);
  device.update(0.2f);
  // Paused between the two updates, voice a keeps the 0.2 of the first while b goes on to 0.2 +
  // 0.3 = 0.5.
  device.pause(a);
  device.update(0.3f);
  EXPECT_TRUE(device.isPaused(a));
  EXPECT_TRUE(device.isPlaying(b));
  EXPECT_NEAR(device.position(a), 0.2f, 1e-5f);
  EXPECT_NEAR(device.position(b), 0.5f, 1e-5f);
  EXPECT_EQ(device.clipName(a), "a");
  EXPECT_EQ(device.clipName(b), "b");
  EXPECT_TRUE(device.looping(b));
  EXPECT_FALSE(device.looping(a));
}

TEST(SimulatedAudioDevice, VolumeAndPitchAreHeldInRange) {
  SimulatedAudioDevice device;
  const auto v = device.createVoice();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float given, volume;
  };
  // NaN fails every ordered comparison, so a plain clamp can let it through; here it has to come
  // out as silence. The same values go through setVolume and play, since a volume can arrive by
  // either.
  for (const Case& c : {Case{0.4f, 0.4f}, Case{1.7f, 1.f}, Case{-0.2f, 0.f}, Case{nan, 0.f}}) {
    device.setVolume(v, c.given);
    EXPECT_EQ(device.volume(v), c.volume) << "setVolume(" << c.given << ")";
    device.play(v, tone(1.f), c.given, 1.f, false);
    EXPECT_EQ(device.volume(v), c.volume) << "play(volume " << c.given << ")";
  }
  device.play(v, tone(1.f), 1.f, nan, false);
  device.update(0.25f);
  EXPECT_NEAR(device.position(v), 0.25f, 1e-5f) << "a NaN pitch plays at normal speed";
  // Only some movement is asked for, not a speed: a one-shot that never advances would never end
  // and would hold its voice.
  device.play(v, tone(1.f), 1.f, 0.f, false);
  device.update(0.5f);
  EXPECT_GT(device.position(v), 0.f) << "a zero pitch must not freeze the voice forever";
}

TEST(SimulatedAudioDevice, UnknownAndDestroyedVoicesAreIgnored) {
  SimulatedAudioDevice device;
  const auto live = device.createVoice();
  const auto gone = device.createVoice();
  // Destroyed before the next voice is made, so a device that handed freed ids out again would be
  // caught by the comparison below.
  device.destroyVoice(gone);
  const auto fresh = device.createVoice();
  EXPECT_NE(fresh, gone) << "voice ids are never reused";
  EXPECT_NE(fresh, live);
  device.destroyVoice(fresh);
  device.play(live, tone(1.f), 0.5f, 1.f, true);
  // A destroyed id, zero, a negative one and one never given out. Every call on them has to be
  // harmless, and play must not bring a voice into being.
  for (AudioDevice::Voice v : {gone, 0, -3, 12345}) {
    device.play(v, tone(1.f), 1.f, 1.f, false);
    device.pause(v);
    device.resume(v);
    device.setVolume(v, 0.1f);
    device.stop(v);
    device.destroyVoice(v);
    EXPECT_FALSE(device.isPlaying(v));
    EXPECT_FALSE(device.isPaused(v));
    EXPECT_FALSE(device.hasVoice(v));
    EXPECT_EQ(device.clipName(v), "");
  }
  // The live voice shows that nothing spilled over: it still loops, and its volume is 0.5, not the
  // 0.1 set on the others. The count of 1 shows that no stray voice was left behind.
  device.update(0.1f);
  EXPECT_TRUE(device.isPlaying(live));
  EXPECT_EQ(device.volume(live), 0.5f);
  EXPECT_EQ(device.voiceCount(), 1u);
}

TEST(RecordingAudioDevice, RecordsEveryCallInOrder) {
  RecordingAudioDevice device;
  const auto v = device.createVoice();
  device.play(v, tone(1.f, "coin"), 0.7f, 1.25f, true);
  device.setVolume(v, 2.f);
  device.pause(v);
  device.resume(v);
  device.stop(v);
  device.play(99, tone(1.f, "ghost"), 1.f, 1.f, false);  // unknown voice: recorded, changes nothing
  device.destroyVoice(v);

  using K = RecordingAudioDevice::Kind;
  const auto& e = device.events();
  // Has to stop the test on a mismatch, because the loop and the checks below index both lists by
  // these eight entries.
  ASSERT_EQ(e.size(), 8u);
  const K kinds[] = {K::Create, K::Play, K::SetVolume, K::Pause, K::Resume, K::Stop, K::Play, K::Destroy};
  for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].kind, kinds[i]) << "event " << i;
  EXPECT_EQ(e[1].voice, v);
  EXPECT_EQ(e[1].clip, "coin");
  EXPECT_FLOAT_EQ(e[1].volume, 0.7f);
  EXPECT_FLOAT_EQ(e[1].pitch, 1.25f);
  EXPECT_TRUE(e[1].loop);
  EXPECT_FLOAT_EQ(e[2].volume, 2.f) << "the call as made, before clamping";
  EXPECT_EQ(e[6].voice, 99);
  // Counting by kind includes the play on the unknown voice; counting by clip name finds "coin"
  // once.
  EXPECT_EQ(device.count(K::Play), 2u);
  EXPECT_EQ(device.playCount("coin"), 1u);
  EXPECT_FALSE(device.hasVoice(99));

  device.clearEvents();
  EXPECT_TRUE(device.events().empty());
}

// Calls go through a base reference, so this also shows that the recorder's overrides are reached
// and still pass each call on to the simulated voice.
TEST(RecordingAudioDevice, KeepsTheSimulatedVoiceState) {
  RecordingAudioDevice device;
  AudioDevice& base = device;  // the game only sees the interface
  const auto v = base.createVoice();
  base.play(v, tone(2.f, "music"), 0.3f, 1.f, true);
  base.update(0.5f);
  base.setVolume(v, 0.6f);
  EXPECT_TRUE(device.isPlaying(v));
  EXPECT_EQ(device.clipName(v), "music");
  EXPECT_NEAR(device.position(v), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(device.volume(v), 0.6f);
  EXPECT_TRUE(device.looping(v));
}

// ---- The SDL device, on SDL's dummy driver so it runs without sound hardware.

TEST(SdlAudioDevice, OpensOnTheDummyDriverOrDeclines) {
  // The last argument replaces a value already set, so the test does not open real hardware on a
  // machine that names another driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Has to exist before the device is opened, to catch the message logged when opening fails.
  log::Capture capture;
  auto device = makeSdlAudioDevice();
  if (!device) {
    EXPECT_TRUE(capture.contains("audio")) << "a device that cannot open says why";
    GTEST_SKIP() << "no audio device could be opened";
  }
  EXPECT_EQ(makeSdlAudioDevice(), nullptr) << "the mixer is held by the first device";

  const ClipPtr music = tone(2.f, "music");
  const auto v = device->createVoice();
  device->play(v, music, 0.8f, 1.f, true);
  EXPECT_TRUE(device->isPlaying(v));
  device->pause(v);
  EXPECT_TRUE(device->isPaused(v));
  EXPECT_FALSE(device->isPlaying(v));
  device->resume(v);
  EXPECT_TRUE(device->isPlaying(v));
  EXPECT_FALSE(device->isPaused(v));
  // Whatever a NaN volume becomes, the voice must still take the next play.
  device->setVolume(v, std::numeric_limits<float>::quiet_NaN());
  device->play(v, music, 1.f, 1.5f, true);  // a resampled copy
  EXPECT_TRUE(device->isPlaying(v));
  device->stop(v);
  EXPECT_FALSE(device->isPlaying(v));
  EXPECT_FALSE(device->isPaused(v));
  // The voice was stopped just before, so a null clip has to leave it silent.
  device->play(v, nullptr, 1.f, 1.f, false);
  EXPECT_FALSE(device->isPlaying(v));
  // Set going again because this voice joins the channel check further down.
  device->play(v, music, 0.1f, 1.f, true);

  // More voices than the mixer starts with, all sounding together.
  std::vector<AudioDevice::Voice> voices;
  // Together with v this makes 21 looping voices, at pitches from 1.0 to 1.95. Making room for the
  // later ones must not cut off those already sounding.
  for (int i = 0; i < 20; ++i) {
    voices.push_back(device->createVoice());
    device->play(voices.back(), music, 0.1f, 1.f + 0.05f * i, true);
  }
  for (auto voice : voices) EXPECT_TRUE(device->isPlaying(voice)) << "voice " << voice;
  // Frees a channel in the middle of the range, then starts another voice that may take it over.
  // The dead id must not report the newcomer's sound as its own.
  device->destroyVoice(voices[3]);
  EXPECT_FALSE(device->isPlaying(voices[3]));
  const auto reused = device->createVoice();
  device->play(reused, tone(1.f, "other"), 0.1f, 1.f, true);
  EXPECT_TRUE(device->isPlaying(reused));
  voices.push_back(v);
  // The destroyed voice is still in the list, so it is passed over; every other one must have kept
  // its channel.
  for (auto voice : voices) {
    if (voice != voices[3]) {
      EXPECT_TRUE(device->isPlaying(voice)) << "voice " << voice << " lost its channel";
    }
  }

  // A short one-shot ends on its own (the dummy driver consumes audio in real time).
  const auto blip = device->createVoice();
  device->play(blip, tone(0.05f, "blip"), 1.f, 1.f, false);
  // The mixer's thread decides when the clip is over, so the state is polled instead of being read
  // after a fixed delay.
  EXPECT_TRUE(testing_support::waitUntil([&] { return !device->isPlaying(blip); }));

  for (AudioDevice::Voice unknown : {0, 777}) {
    device->play(unknown, music, 1.f, 1.f, false);
    device->pause(unknown);
    device->resume(unknown);
    device->stop(unknown);
    device->destroyVoice(unknown);
    EXPECT_FALSE(device->isPlaying(unknown));
  }

  // Closed first, since Mix_QuerySpec returns 0 only when the mixer is not open, and a second
  // device could not be made while this one held it.
  device.reset();
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer is closed with the device";
  auto again = makeSdlAudioDevice();
  ASSERT_NE(again, nullptr) << "a closed device can be opened again";
  const auto w = again->createVoice();
  again->play(w, music, 1.f, 1.f, true);
  EXPECT_TRUE(again->isPlaying(w));
}

// The mixer plays exactly the clip (on both sides of a stereo device), from the clip's own
// samples or a buffer of just its size: SDL_mixer's own conversion scaled samples by
// 32767/32768 and kept a buffer up to four times as big.
TEST(SdlAudioDevice, AClipPlaysAsItsOwnSamplesInABufferItsSize) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = makeSdlAudioDevice();
  if (!device) GTEST_SKIP() << "no audio device could be opened";
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // Asks what the device really opened with, which may differ from what was requested; the exact
  // comparison below holds only for some formats.
  Mix_QuerySpec(&rate, &format, &channels);
  // A copy of the tone whose first two samples are set to the ends of the 16-bit range, where a
  // scaling by 32767/32768 shows plainly: -32768 would become -32767.
  auto loud = std::make_shared<AudioClip>(*tone(0.5f));
  loud->samples[0] = -32768;
  loud->samples[1] = 32767;
  const ClipPtr clip = loud;
  const auto v = device->createVoice();
  device->play(v, clip, 1.f, 1.f, true);
  ASSERT_TRUE(device->isPlaying(v));
  if (rate != clip->sampleRate || format != AUDIO_S16SYS || channels < 1 || channels > 2)
    GTEST_SKIP() << "the device is not 16-bit mono or stereo at the clip's rate";
  const Mix_Chunk* chunk = nullptr;
  // Passing -1 asks for the number of channels without changing it. Only one voice is playing, so
  // the first busy channel is the one that holds its chunk.
  for (int c = 0, n = Mix_AllocateChannels(-1); c < n && !chunk; ++c)
    if (Mix_Playing(c)) chunk = Mix_GetChunk(c);
  ASSERT_NE(chunk, nullptr);
  if (channels == 1) {
    EXPECT_EQ(static_cast<const void*>(chunk->abuf), clip->samples.data()) << "a mono mix plays the clip where it is";
  }
  const auto sides = static_cast<std::size_t>(channels);
  // alen counts bytes: 1000 samples on a stereo device take 1000 * 2 * 2 = 4000.
  ASSERT_EQ(chunk->alen, clip->samples.size() * sides * sizeof(std::int16_t));
  const auto* played = reinterpret_cast<const std::int16_t*>(chunk->abuf);
  // Stereo samples are interleaved, so clip sample i is found at 2i and 2i + 1, the same on both
  // sides.
  for (std::size_t i = 0; i < clip->samples.size(); ++i)
    for (std::size_t side = 0; side < sides; ++side) ASSERT_EQ(played[sides * i + side], clip->samples[i]) << "sample " << i << ", side " << side;
}

// SDL_mixer marks a paused channel with the tick it paused at: a pause at tick 0, just after
// SDL starts its clock, read as no pause at all.
TEST(SdlAudioDevice, APauseRightAfterTheMixerOpensHolds) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const ClipPtr clip = tone(0.5f);
  // Whether a pause falls on tick 0 depends on timing, so one round could miss it. The device of
  // each round is destroyed at the end of the loop body, before the next round shuts SDL down.
  for (int round = 0; round < 20; ++round) {
    SDL_Quit();  // SDL's clock starts again at 0 with the next subsystem
    auto device = makeSdlAudioDevice();
    if (!device) GTEST_SKIP() << "no audio device could be opened";
    const auto v = device->createVoice();
    device->play(v, clip, 1.f, 1.f, true);
    device->pause(v);
    ASSERT_FALSE(device->isPlaying(v)) << "round " << round;
  }
}

// ---- The mix bus: headroom, and a limiter that never lets the sum past its ceiling.

TEST(MixLimiter, HoldsEveryFrameUnderTheCeilingAndLeavesQuietOnesScaled) {
  struct Case {
    const char* name;
    float amplitude;  // of a 440 Hz sine, full scale 1
    int channels;
  } cases[] = {{"quiet", 0.2f, 1}, {"at full scale", 1.f, 1}, {"three voices summed", 3.f, 1}, {"stereo, far past", 8.f, 2}};
  for (const Case& c : cases) {
    MixLimiter limiter(44100);
    std::vector<float> samples;
    for (int i = 0; i < 44100; ++i)
      for (int ch = 0; ch < c.channels; ++ch)
        samples.push_back(c.amplitude * static_cast<float>(std::sin(i * 2.0 * 3.14159265 * 440.0 / 44100.0)));
    // Works in place and takes a count of frames, not samples: the stereo case holds 88200
    // samples, passed as 44100 frames.
    limiter.process(samples.data(), samples.size() / static_cast<std::size_t>(c.channels), c.channels);
    float peak = 0.f;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    // Two outcomes are allowed. A signal that stays under the ceiling once the headroom is applied
    // must keep just that level, while a louder one must end between 80% of the ceiling and the
    // ceiling, so that turning everything down would fail as well.
    const float scaled = c.amplitude * MixLimiter::kHeadroom;
    EXPECT_LE(peak, std::min(scaled + 1e-4f, MixLimiter::kCeiling + 1e-6f)) << c.name;
    EXPECT_GE(peak, scaled < MixLimiter::kCeiling ? scaled - 1e-3f : 0.8f * MixLimiter::kCeiling) << c.name << ": loud stays loud";
  }
  // After a burst the gain comes back within a fraction of a second.
  MixLimiter limiter(44100);
  // A tenth of a second at twice full scale, then a whole second of quiet, through the same
  // limiter because its gain carries over between calls. Only the last sample is checked, which
  // gives the gain that second to recover.
  std::vector<float> loud(4410, 2.f), quiet(44100, 0.1f);
  limiter.process(loud.data(), loud.size(), 1);
  limiter.process(quiet.data(), quiet.size(), 1);
  EXPECT_NEAR(quiet.back(), 0.1f * MixLimiter::kHeadroom, 1e-3f);
}

// What SDL's disk driver writes is what the speakers would get: voices that each sit at full
// scale, sounding together, reach the ceiling and no further. SDL_mixer alone clipped them.
TEST(SdlAudioDevice, VoicesAtFullScaleTogetherStayUnderTheCeiling) {
  testing_support::TempDir dir;
  const std::filesystem::path file = dir / "out.raw";
  // The disk driver writes the mix to the named file, and a delay of 0 keeps it from pacing itself
  // like real hardware.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  auto device = makeSdlAudioDevice();
  // The environment belongs to the whole process, so the driver is put back as soon as the device
  // has been opened, ahead of the skip, and later tests do not write to disk.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!device) GTEST_SKIP() << "the disk driver could not be opened";
  // Half a second that flips between the two extremes every period samples, so the voice sits at
  // full scale all the time. Two clips share a period of 50 and the third uses 73, so it slides
  // against them and the three come to push the same way.
  auto square = [](int period, const char* name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    for (int i = 0; i < clip->sampleRate / 2; ++i) clip->samples.push_back((i / period) % 2 ? 32767 : -32768);
    return ClipPtr(clip);
  };
  const ClipPtr clips[] = {square(50, "a"), square(50, "b"), square(73, "c")};
  // The driver writes silence from the moment it opens, as fast as it can: only what it writes
  // after the voices start can hold them. A loaded machine may feed it slowly, so the wait is long.
  auto written = [&] {
    // The overload with an error code does not throw, so a file that is not there yet counts as 0
    // bytes.
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? std::uintmax_t{0} : size;
  };
  std::vector<AudioDevice::Voice> voices;
  for (const ClipPtr& c : clips) {
    voices.push_back(device->createVoice());
    device->play(voices.back(), c, 1.f, 1.f, true);
  }
  const std::uintmax_t before = written();
  // 88200 bytes are 44100 samples of 16 bits, counted from after the voices were started.
  testing_support::waitUntil([&] { return written() >= before + 88200; });
  // Closing the device ends the writing, so the file is whole before it is read.
  device.reset();
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> out;
  for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), sizeof v);) out.push_back(v);
  // Guards the peak check: an empty recording would have a peak of 0 and pass the upper limit.
  ASSERT_GE(out.size(), 22050u);
  int peak = 0;
  for (std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LE(peak, static_cast<int>(std::ceil(MixLimiter::kCeiling * 32767.f))) << "no sample past -1 dBFS";
  EXPECT_GE(peak, static_cast<int>(0.8f * MixLimiter::kCeiling * 32767.f)) << "and the sound is still there";
}

TEST(SdlAudioDevice, FramesAreSpreadOrFoldedForTheDevicesChannels) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> in;
    int inChannels, outChannels;
    std::vector<std::int16_t> out;
  };
  // Going to mono averages the two sides and drops the fraction toward zero: (100 - 101) / 2 gives
  // 0 and (3 + 4) / 2 gives 3. The pairs at the extremes need a sum wider than 16 bits, as -32768
  // twice is -65536 before it is halved.
  const Case cases[] = {
      {"mono on stereo", {-32768, 5, 32767}, 1, 2, {-32768, -32768, 5, 5, 32767, 32767}},
      {"stereo on mono", {-32768, -32768, 32767, 32767, 100, -101, 3, 4}, 2, 1, {-32768, 32767, 0, 3}},
      {"mono on mono", {1, -2, 3}, 1, 1, {1, -2, 3}},
      {"stereo on stereo", {1, -2, 3, -4}, 2, 2, {1, -2, 3, -4}},
  };
  for (const Case& c : cases) {
    const std::size_t frames = c.in.size() / static_cast<std::size_t>(c.inChannels);
    // Filled with a value that no case expects, so a sample left unwritten shows up in the
    // comparison.
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(c.outChannels), 1234);
    framesForDevice(c.in.data(), frames, c.inChannels, out.data(), c.outChannels);
    EXPECT_EQ(out, c.out) << c.name;
  }
}

}  // namespace
}  // namespace engine
