#pragma once
// The little synthesizer the game's sounds and music are made with. Everything renders into
// mono float buffers at 44.1 kHz and is deterministic: noise comes from a fixed-seed generator.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace content::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

/// Equal-tempered pitch, A4 = midi 69 = 440 Hz.
float midiToHz(float midi);

/// sin(2π·phase), any phase, to within 1e-5: a polynomial, as the sine is the inner loop of everything.
float sine01(float phase);

/// xorshift32; the same seed always gives the same noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed = 0x2545F491u) : state_(seed ? seed : 1u) {}
  /// Uniform in [-1, 1).
  float next() { return uniform() * 2.f - 1.f; }
  /// Uniform in [0, 1).
  float uniform() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (1.f / 16777216.f);
  }

 private:
  std::uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Pulse, Saw, Noise };

/// Phase-accumulating oscillator. Square, pulse and saw are band-limited with polyBLEP so
/// high notes don't alias; the triangle's harmonics fall fast enough to leave it naive.
class Oscillator {
 public:
  explicit Oscillator(Wave wave = Wave::Sine, float pulseWidth = 0.5f, float phase = 0.f,
                      std::uint32_t noiseSeed = 0x2545F491u)
      : wave_(wave), width_(pulseWidth), phase_(phase - std::floor(phase)), noise_(noiseSeed) {}
  /// The next sample at kSampleRate, in [-1, 1] (roughly, for the band-limited shapes).
  float next(float hz);
  /// `count` samples at a steady frequency, written (or added, times `gain`) to `out`.
  void render(float* out, int count, float hz);
  void renderAdd(float* out, int count, float hz, float gain);
  void setPulseWidth(float width) { width_ = width; }

 private:
  Wave wave_;
  float width_;
  float phase_;
  Noise noise_;
};

/// Attack, decay, sustain, release; times in seconds.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;

  /// Level `t` seconds after note-on for a note held `gate` seconds (releases from wherever it is).
  float level(float t, float gate) const;
  float length(float gate) const { return gate + release; }
  bool operator==(const Adsr&) const = default;
};

/// Exponential glide between two frequencies over `seconds`, holding `to` afterwards.
struct Sweep {
  float from = 440.f;
  float to = 440.f;
  float seconds = 1.f;
  float at(float t) const;
};

/// One-pole low-pass, 6 dB per octave.
class LowPass {
 public:
  explicit LowPass(float hz = 20000.f) { setCutoff(hz); }
  void setCutoff(float hz);
  float process(float x) { return y_ += a_ * (x - y_); }
  /// Filters `count` samples in place; the same result as process() on each, faster.
  void process(float* samples, std::size_t count);
  void reset(float value = 0.f) { y_ = value; }
  float coefficient() const { return a_; }

 private:
  float a_ = 1.f;
  float y_ = 0.f;
};

/// The one-pole y = y + a·(x − y) over a buffer, in steps of four so that only one multiply-add
/// per step waits on the previous output.
void onePole(float* samples, std::size_t count, float a, float& y);

/// One-pole high-pass (the input less its low-pass).
class HighPass {
 public:
  explicit HighPass(float hz = 20.f) : low_(hz) {}
  void setCutoff(float hz) { low_.setCutoff(hz); }
  float process(float x) { return x - low_.process(x); }
  void process(float* samples, std::size_t count);

 private:
  LowPass low_;
};

/// A mono buffer sounds are mixed into. A looping track wraps whatever is written past its end
/// back onto its start, so a note ringing over the seam carries on where the loop begins.
class Track {
 public:
  Track(double seconds, bool loop);
  std::size_t size() const { return samples_.size(); }
  bool loops() const { return loop_; }
  double seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
  static std::size_t index(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(seconds * kSampleRate + 0.5);
  }

  void add(std::size_t i, float value) {
    if (i >= samples_.size()) {
      if (!loop_ || samples_.empty()) return;
      i %= samples_.size();
    }
    samples_[i] += value;
  }
  /// Adds `count` samples times `gain` from `at` on (wrapping on a loop, cut off otherwise).
  void accumulate(std::size_t at, const float* src, std::size_t count, float gain);
  void mix(const Track& other, float gain);
  void scale(float gain);
  float peak() const;

  std::vector<float>& samples() { return samples_; }
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::vector<float> samples_;
  bool loop_;
};

/// How a pitched note sounds.
struct Patch {
  Wave wave = Wave::Sine;
  float pulseWidth = 0.5f;
  Adsr env;
  /// A second oscillator this many cents above (0: none), for chorus and width.
  float detuneCents = 0.f;
  /// Sine partials at 2× and 3× the fundamental, relative to it (bells, organs).
  float second = 0.f;
  float third = 0.f;
  /// Low-pass cutoff as a multiple of the note's frequency (0: unfiltered), opening by
  /// `cutoffEnv` more multiples at note-on and closing over the decay.
  float cutoff = 0.f;
  float cutoffEnv = 0.f;
  float vibratoHz = 0.f;
  float vibratoCents = 0.f;
  float vibratoDelay = 0.f;
  bool operator==(const Patch&) const = default;
};

/// Renders one note into the track: held `gate` seconds from `start`, then released.
void note(Track& out, double start, float gate, float hz, float gain, const Patch& patch);
/// The same with the pitch gliding along `sweep` from note-on.
void sweptNote(Track& out, double start, float gate, const Sweep& sweep, float gain, const Patch& patch);

/// Renders each distinct note (patch, pitch, length) once and lays down copies of it after:
/// music repeats itself, and this saves most of its render time. Sounds as note() does, except
/// that a noise patch repeats the same noise.
class NoteCache {
 public:
  void note(Track& out, double start, float gate, float hz, float gain, const Patch& patch);

 private:
  struct Entry {
    Patch patch;
    float gate;
    float hz;
    Track sound;
  };
  std::vector<Entry> entries_;
};

// Percussion, all from noise and swept sines.
void kick(Track& out, double start, float gain);
void snare(Track& out, double start, float gain, std::uint32_t seed);
void hat(Track& out, double start, float gain, float decay, std::uint32_t seed);
void shaker(Track& out, double start, float gain, std::uint32_t seed);

/// A note of a written part, in beats.
struct ScoreNote {
  double beat;
  double beats;
  int midi;
};
/// Parses "C5:1.5 F#5:0.5 r:1 Bb4:2" (name, octave, length in beats; "r" rests). Bad tokens
/// are skipped.
std::vector<ScoreNote> parseScore(std::string_view score, double startBeat = 0.0);

// Whole-track processing; on a looping track each treats the buffer as repeating forever.
void lowPass(Track& track, float hz);
void highPass(Track& track, float hz);
/// Replaces the track with `taps` echoes of itself, `delay` seconds apart, each `feedback` times
/// the last, and nothing of the dry sound: no second buffer, as a loop's buses are its whole
/// length each.
void echoInPlace(Track& track, double delay, float feedback, int taps);
/// Fades a one-shot's last `seconds` to silence so it never ends on a click.
void fadeOut(Track& track, double seconds);

/// x below the knee passes as is; above, it bends smoothly towards (never reaching) 1.
float softLimit(float x);
/// Normalizes the track's peak to `peak`, soft-limits and converts to 16-bit.
std::vector<std::int16_t> toPcm16(const Track& track, float peak);

}  // namespace content::synth
