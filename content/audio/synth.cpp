/*
 * Synthesizes notes and drum hits as float samples, mixes them into a Track and converts the
 * result to 16-bit PCM. Notes and drums work in blocks of 64 samples: an oscillator or noise
 * source fills a small buffer, filters and an envelope shape it in place, and Track::accumulate
 * adds it to the output, wrapping at the seam of a loop. Oscillator phase, filter memory and
 * envelope level carry over from block to block, so blocks must be rendered in order. Filters,
 * echo and fade then rework a whole track, and toPcm16 comes last because it measures the finished
 * peak.
 */
#include "content/audio/synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/core/portable.h"

namespace content::synth {
namespace {

constexpr float kRate = static_cast<float>(kSampleRate);

/// A one-pole coefficient without exp(): close enough below a quarter of the rate, and cheap
/// enough to recompute while a filter sweeps.
float onePoleCoefficient(float hz) {
  // The result w / (1 + w) approximates 1 - exp(-w) and stays below 1, so the filter can't
  // overshoot. At 1000 Hz w is 0.1425, giving 0.125 where the exact form gives 0.133.
  const float w = 2.f * static_cast<float>(kPi) * std::clamp(hz, 1.f, kRate * 0.45f) / kRate;
  return w / (1.f + w);
}

/// sin(2π·phase) for phase already in [0, 1); branch-free so loops over it vectorize.
inline float unitSine(float phase) {
  // sin(2πp) = -sin(2πu) with u = p - ½; fold |u| onto [0, ¼], where a short odd polynomial is
  // accurate, using sin(2π|u|) = sin(2π(½ - |u|)).
  const float u = phase - 0.5f;
  const float a = std::fabs(u);
  const float x = std::min(a, 0.5f - a) * 2.f * static_cast<float>(kPi);
  const float x2 = x * x;
  const float s = x * (1.f + x2 * (-1.f / 6.f + x2 * (1.f / 120.f + x2 * (-1.f / 5040.f + x2 * (1.f / 362880.f)))));
  // The sign comes from which half of the cycle the phase is in: 0.25 gives u = -0.25 and +1, 0.75
  // gives u = 0.25 and -1.
  return std::copysign(s, -u);
}

// Truncation equals floor only from 0 up; -0.25 would come back as -0.25, not 0.75, so callers
// must keep the phase non-negative.
inline float frac(float x) { return x - static_cast<float>(static_cast<int>(x)); }  // x >= 0

/// The polyBLEP correction for the edge at phase 0, branch-free (selects of constants only, the
/// form the compiler vectorizes).
inline float blepAt(float t, float dt, float invDt) {
  // For a step from -1 up to 1 the correction reaches +1 just before the edge and -1 just after
  // it, so both sides meet at 0, and it fades to nothing one sample away. The two windows don't
  // overlap as long as dt is below a half, which renderWave's clamp ensures.
  const float after = t < dt ? 1.f : 0.f;
  const float before = t > 1.f - dt ? 1.f : 0.f;
  const float x = t * invDt, y = (t - 1.f) * invDt;
  return after * (x + x - x * x - 1.f) + before * (y * y + y + y + 1.f);
}

// One tight loop per wave, each sample's phase computed straight from the block's start so
// the samples don't wait on each other.
template <class Emit>
void renderWave(Wave wave, float width, float& phase, Noise& noise, int count, float hz, Emit emit) {
  // The lower bound keeps 1 / dt finite at 0 Hz; the upper one keeps the pitch under half the
  // sample rate.
  const float dt = std::clamp(hz / kRate, 1e-7f, 0.49f);
  const float invDt = 1.f / dt;
  const float ph = phase;
  switch (wave) {
    case Wave::Sine:
      for (int i = 0; i < count; ++i) emit(i, unitSine(frac(ph + static_cast<float>(i) * dt)));
      break;
    case Wave::Triangle:
      for (int i = 0; i < count; ++i) {
        const float t = frac(ph + 0.25f + static_cast<float>(i) * dt);  // starts at a zero crossing
        emit(i, 1.f - 4.f * std::fabs(t - 0.5f));
      }
      break;
    case Wave::Square:
    case Wave::Pulse: {
      const float w = wave == Wave::Square ? 0.5f : std::clamp(width, 0.02f, 0.98f);
      // The mean of a pulse of width 0.25 is 0.25 - 0.75 = -0.5, which is 2 * 0.25 - 1.
      const float dc = 2.f * w - 1.f;  // a narrow pulse sits off centre; take that out
      for (int i = 0; i < count; ++i) {
        const float p = frac(ph + static_cast<float>(i) * dt);
        // Phase measured from the falling edge: at p = w it is 0. That edge goes down, so its
        // correction is subtracted while the one for the rising edge at p = 0 is added.
        const float t = frac(p + 1.f - w);
        emit(i, (p < w ? 1.f : -1.f) + blepAt(p, dt, invDt) - blepAt(t, dt, invDt) - dc);
      }
      break;
    }
    case Wave::Saw:
      for (int i = 0; i < count; ++i) {
        const float p = frac(ph + static_cast<float>(i) * dt);
        // The saw jumps down from 1 to -1 where the phase wraps, hence the minus sign.
        emit(i, 2.f * p - 1.f - blepAt(p, dt, invDt));
      }
      break;
    case Wave::Noise:
      for (int i = 0; i < count; ++i) emit(i, noise.next());
      break;
  }
  // Storing where the block ended lets the next call use another frequency without a jump in the
  // waveform.
  phase = frac(ph + static_cast<float>(count) * dt);
}

}  // namespace

float midiToHz(float midi) { return 440.f * std::exp2((midi - 69.f) / 12.f); }

// Subtracting the floor, unlike frac, also brings negative phases into range: -0.25 becomes 0.75.
float sine01(float phase) { return unitSine(phase - std::floor(phase)); }

float Oscillator::next(float hz) {
  float v = 0.f;
  renderWave(wave_, width_, phase_, noise_, 1, hz, [&v](int, float x) { v = x; });
  return v;
}

void Oscillator::render(float* out, int count, float hz) {
  renderWave(wave_, width_, phase_, noise_, count, hz, [out](int i, float v) { out[i] = v; });
}

void Oscillator::renderAdd(float* out, int count, float hz, float gain) {
  renderWave(wave_, width_, phase_, noise_, count, hz, [out, gain](int i, float v) { out[i] += v * gain; });
}

// Zero-length stages are skipped by the comparisons before their divisions are reached. The
// release scales the level held at `gate`, so a note let go early doesn't jump: with the defaults
// and a gate of 0.0025 s the attack has reached 0.5, and halfway through the release the level is
// 0.5 * 0.25 = 0.125.
float Adsr::level(float t, float gate) const {
  auto held = [this](float x) {
    if (x < attack) return x / attack;
    x -= attack;
    if (x < decay) {
      const float r = 1.f - x / decay;
      // The fall is quadratic, fast at first: halfway through the default decay the level is 0.7 +
      // 0.3 * 0.25 = 0.775.
      return sustain + (1.f - sustain) * r * r;
    }
    return sustain;
  };
  if (t < 0.f) return 0.f;
  if (t < gate) return held(t);
  const float r = t - gate;
  if (r >= release) return 0.f;
  const float k = 1.f - r / release;
  return held(gate) * k * k;
}

float Sweep::at(float t) const {
  // Besides ending the glide, this keeps a zero duration and non-positive frequencies out of the
  // division and pow below. Equal times give equal ratios: from 400 to 100 Hz over 1 s, the pitch
  // at 0.5 s is 200 Hz.
  if (seconds <= 0.f || t >= seconds || from <= 0.f || to <= 0.f) return to;
  return from * std::pow(to / from, std::max(0.f, t) / seconds);
}

void LowPass::setCutoff(float hz) {
  a_ = 1.f - std::exp(-2.f * static_cast<float>(kPi) * std::clamp(hz, 1.f, kRate * 0.49f) / kRate);
}

// Expands the recurrence over four samples: p2 to p4 gather what the group's own inputs
// contribute, and powers of b carry in the output from before the group. `y` holds the filter's
// memory between calls.
void onePole(float* s, std::size_t count, float a, float& y) {
  const float b = 1.f - a, b2 = b * b, b3 = b2 * b, b4 = b2 * b2;
  const std::size_t whole = count / 4;
  for (std::size_t q = 0; q < whole; ++q) {
    float* x = s + 4 * q;
    // All four inputs are read before the writes below, since the buffer is filtered in place.
    const float u1 = a * x[0], u2 = a * x[1], u3 = a * x[2], u4 = a * x[3];
    const float p2 = b * u1 + u2, p3 = b * p2 + u3, p4 = b * p3 + u4;
    x[0] = b * y + u1;
    x[1] = b2 * y + p2;
    x[2] = b3 * y + p3;
    // y changes only here, after the three lines above have used its old value.
    x[3] = y = b4 * y + p4;
  }
  // The one to three samples left over use the plain recurrence.
  for (std::size_t j = 4 * whole; j < count; ++j) s[j] = y = b * y + a * s[j];
}

void LowPass::process(float* samples, std::size_t count) { onePole(samples, count, a_, y_); }

void HighPass::process(float* samples, std::size_t count) {
  // The low-passed copy needs its own storage, as the input is still needed for the subtraction.
  // Working in chunks of 256 keeps it on the stack, and low_ keeps its state across chunks, so the
  // cuts don't show in the result.
  float low[256];
  while (count > 0) {
    const std::size_t n = std::min<std::size_t>(count, 256);
    std::copy(samples, samples + n, low);
    low_.process(low, n);
    for (std::size_t i = 0; i < n; ++i) samples[i] -= low[i];
    samples += n;
    count -= n;
  }
}

Track::Track(double seconds, bool loop) : samples_(index(seconds)), loop_(loop) {}

// On a loop of 100 samples, 25 samples written at 90 go to 90..99 and then to 0..14. A source
// longer than the loop goes round repeatedly, adding to itself. On a one-shot, a start past the
// end writes nothing.
void Track::accumulate(std::size_t at, const float* src, std::size_t count, float gain) {
  const std::size_t n = samples_.size();
  if (n == 0) return;
  if (loop_) at %= n;
  while (count > 0 && at < n) {
    const std::size_t run = std::min(count, n - at);
    float* dst = samples_.data() + at;
    for (std::size_t i = 0; i < run; ++i) dst[i] += src[i] * gain;
    src += run;
    count -= run;
    at = 0;
    if (!loop_) break;
  }
}

void Track::mix(const Track& other, float gain) { accumulate(0, other.samples_.data(), other.size(), gain); }

void Track::scale(float gain) {
  for (float& s : samples_) s *= gain;
}

float Track::peak() const {
  float p = 0.f;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

void sweptNote(Track& out, double start, float gate, const Sweep& sweep, float gain, const Patch& p) {
  // The length covers the gate and the release, so the envelope reaches zero at the last block's
  // end.
  const std::size_t n = Track::index(p.env.length(gate));
  const std::size_t first = Track::index(start);
  // Mixing the start index into the seed gives noise notes at different times different noise,
  // while the same start repeats exactly.
  Oscillator a(p.wave, p.pulseWidth, 0.f, 0x9E3779B9u ^ static_cast<std::uint32_t>(first));
  // Starting at phase 0.31 keeps the two oscillators from lining up at note-on.
  Oscillator b(p.wave, p.pulseWidth, 0.31f, 0x85EBCA6Bu ^ static_cast<std::uint32_t>(first));
  Oscillator h2(Wave::Sine), h3(Wave::Sine);
  const bool sine = p.wave == Wave::Sine;
  const float detune = std::exp2(p.detuneCents / 1200.f);
  // 0.6931472 is ln 2, and 2^x is close to 1 + x ln 2 for small x: 50 cents gives 1.0289 where the
  // exact ratio is 1.0293.
  const float vibratoDepth = p.vibratoCents / 1200.f * 0.6931472f;  // in ln units, small-angle
  // A steady note skips the pow in Sweep::at and takes `to` directly, which is also how note()
  // gets its fixed pitch.
  const bool glides = sweep.from > 0.f && sweep.to > 0.f && sweep.from != sweep.to && sweep.seconds > 0.f;
  float lpY = 0.f, env = 0.f;

  // Pitch, envelope and cutoff move slowly, so they are set once a block (the envelope ramping
  // linearly across it); only the waveform and the filter run per sample.
  constexpr int kBlock = 64;
  constexpr float kDt = 1.f / kRate;
  float buf[kBlock];
  for (std::size_t i0 = 0; i0 < n; i0 += kBlock) {
    const int m = static_cast<int>(std::min<std::size_t>(kBlock, n - i0));
    const float t = static_cast<float>(i0) * kDt;
    // Pitch and cutoff are sampled at the block's middle, which represents the whole block better
    // than its start.
    const float mid = t + 0.5f * static_cast<float>(m) * kDt;
    float f = glides ? sweep.at(mid) : sweep.to;
    if (p.vibratoCents != 0.f && mid > p.vibratoDelay) {
      // Vibrato grows to full depth over a quarter of a second: 0.1 s past the delay it is at 0.4.
      const float fadeIn = std::min(1.f, (mid - p.vibratoDelay) * 4.f);
      f *= 1.f + vibratoDepth * fadeIn * sine01(mid * p.vibratoHz);
    }

    // Whole blocks even at the tail (the excess is never laid down): fixed-length loops are the
    // ones the compiler vectorizes at every optimization level.
    a.render(buf, kBlock, f);
    if (sine) {
      // Partials from the fundamental itself: cos 2θ = 1 − 2 sin²θ, sin 3θ = sin θ (3 − 4 sin²θ).
      for (int j = 0; j < kBlock; ++j) {
        // The second partial is a cosine and so doesn't begin at zero; the envelope, starting from
        // 0, keeps that from clicking.
        const float s = buf[j], s2 = s * s;
        buf[j] = s + p.second * (1.f - 2.f * s2) + p.third * s * (3.f - 4.f * s2);
      }
    } else {
      if (p.second != 0.f) h2.renderAdd(buf, kBlock, 2.f * f, p.second);
      if (p.third != 0.f) h3.renderAdd(buf, kBlock, 3.f * f, p.third);
    }
    if (p.detuneCents != 0.f) {
      b.renderAdd(buf, kBlock, f * detune, 1.f);
      // Two full-level oscillators can sum to about 2; this brings them down to about 1.2.
      for (int j = 0; j < kBlock; ++j) buf[j] *= 0.6f;
    }
    if (p.cutoff > 0.f) {
      float open = 0.f;
      if (p.cutoffEnv > 0.f) {
        // The extra opening rises linearly through the attack, then falls with the square of the
        // remaining decay. With cutoff 2 and cutoffEnv 6, halfway through the decay it is 6 * 0.25
        // = 1.5, so the filter sits at 3.5 times the pitch. The small minimums prevent division by
        // zero.
        const float r = std::max(0.f, 1.f - std::max(0.f, mid - p.env.attack) / std::max(0.001f, p.env.decay));
        open = p.cutoffEnv * (mid < p.env.attack ? mid / std::max(0.0005f, p.env.attack) : r * r);
      }
      onePole(buf, kBlock, onePoleCoefficient(f * (p.cutoff + open)), lpY);
    }

    // The ramp is measured over m samples, not the full block, so a short last block still lands
    // on its target; what lies beyond m is not copied out. Since the ramp starts from the previous
    // level, an attack shorter than a block still takes one block, about 1.5 ms.
    const float envEnd = p.env.level(t + static_cast<float>(m) * kDt, gate);
    const float envStep = (envEnd - env) / static_cast<float>(m);
    for (int j = 0; j < kBlock; ++j) buf[j] *= env + envStep * static_cast<float>(j);
    out.accumulate(first + i0, buf, static_cast<std::size_t>(m), gain);
    env = envEnd;
  }
}

void note(Track& out, double start, float gate, float hz, float gain, const Patch& patch) {
  sweptNote(out, start, gate, Sweep{hz, hz, 0.f}, gain, patch);
}

namespace {
constexpr double kLongestCachedNote = 1.5;  // seconds
}  // namespace

// Notes are rendered at time 0 with gain 1, and both start and gain are applied when the copy is
// laid down. That is why neither is part of the key.
void NoteCache::note(Track& out, double start, float gate, float hz, float gain, const Patch& patch) {
  // Long notes (pads) are rendered and dropped: kept, they made a loop's synthesis peak at
  // tens of megabytes for a clip of two.
  const double length = patch.env.length(gate);
  if (length > kLongestCachedNote) {
    Track sound(length, false);
    synth::note(sound, 0.0, gate, hz, 1.f, patch);
    out.accumulate(Track::index(start), sound.samples().data(), sound.size(), gain);
    return;
  }
  // Gate and pitch are compared exactly, so values that differ by rounding get separate entries.
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.gate == gate && e.hz == hz && e.patch == patch; });
  if (it == entries_.end()) {
    Track sound(patch.env.length(gate), false);
    synth::note(sound, 0.0, gate, hz, 1.f, patch);
    // Inserting may move the vector's storage, so `it` is taken from the return value. Entries
    // stay for the life of the cache.
    it = entries_.insert(entries_.end(), Entry{patch, gate, hz, std::move(sound)});
  }
  out.accumulate(Track::index(start), it->sound.samples().data(), it->sound.size(), gain);
}

namespace {

constexpr int kDrumBlock = 64;

/// Shapes a block of a drum hit `n` samples long: a linear attack, an exponential decay
/// (env *= k each sample) and a short fade before the end so it never stops on a step.
void shapeHit(float* buf, int m, std::size_t i0, std::size_t n, float attack, float fade, float& env, float k) {
  const float invAttack = 1.f / std::max(1.f, attack * kRate), invFade = 1.f / std::max(1.f, fade * kRate);
  for (int j = 0; j < m; ++j) {
    const std::size_t i = i0 + static_cast<std::size_t>(j);
    const float a = std::min(1.f, static_cast<float>(i) * invAttack);
    // n - i is at least 1 here, so a 0.01 s fade (441 samples) ends at 1/441 of the level.
    const float f = std::min(1.f, static_cast<float>(n - i) * invFade);
    buf[j] *= env * a * f;
    env *= k;
  }
}

void fillNoise(float* buf, int m, Noise& noise) {
  for (int j = 0; j < m; ++j) buf[j] = noise.next();
}

// The factor that brings a level to 1/e after `seconds`; 0.13 s is 5733 samples.
float decayPerSample(float seconds) { return std::exp(-1.f / (seconds * kRate)); }

}  // namespace

// A sine falling in pitch makes the body, and low-passed noise that dies within milliseconds makes
// the click. Each has its own envelope. The body is still at about 5% after 0.4 s, so it relies on
// shapeHit's end fade.
void kick(Track& out, double start, float gain) {
  const std::size_t first = Track::index(start);
  const std::size_t n = Track::index(0.4);
  Oscillator body(Wave::Sine);
  Noise noise(0x1234567u);
  LowPass clickFilter(3000.f);
  const float bodyK = decayPerSample(0.13f), clickK = decayPerSample(0.004f);
  float bodyEnv = 1.f, clickEnv = 1.f;
  float tone[kDrumBlock], click[kDrumBlock];
  for (std::size_t i0 = 0; i0 < n; i0 += kDrumBlock) {
    const int m = static_cast<int>(std::min<std::size_t>(kDrumBlock, n - i0));
    const float t = (static_cast<float>(i0) + 0.5f * static_cast<float>(m)) / kRate;
    // The glide is exponential from 150 to 48 Hz over 90 ms, passing about 85 Hz at 45 ms, and
    // then holds.
    body.render(tone, m, 150.f * std::pow(48.f / 150.f, std::min(1.f, t / 0.09f)));  // the thump drops
    fillNoise(click, m, noise);
    clickFilter.process(click, static_cast<std::size_t>(m));
    shapeHit(tone, m, i0, n, 0.0015f, 0.03f, bodyEnv, bodyK);
    shapeHit(click, m, i0, n, 0.0015f, 0.03f, clickEnv, clickK);
    out.accumulate(first + i0, tone, static_cast<std::size_t>(m), gain);
    out.accumulate(first + i0, click, static_cast<std::size_t>(m), 0.25f * gain);
  }
}

// Noise between roughly 1500 and 7000 Hz is laid over a short 185 Hz tone. The seed picks the
// noise, so a caller can make hits differ or repeat.
void snare(Track& out, double start, float gain, std::uint32_t seed) {
  const std::size_t first = Track::index(start);
  const std::size_t n = Track::index(0.25);
  Noise noise(seed);
  HighPass hp(1500.f);
  LowPass lp(7000.f);
  Oscillator body(Wave::Sine);
  const float noiseK = decayPerSample(0.055f), toneK = decayPerSample(0.04f);
  float noiseEnv = 1.f, toneEnv = 1.f;
  float rattle[kDrumBlock], tone[kDrumBlock];
  for (std::size_t i0 = 0; i0 < n; i0 += kDrumBlock) {
    const int m = static_cast<int>(std::min<std::size_t>(kDrumBlock, n - i0));
    fillNoise(rattle, m, noise);
    hp.process(rattle, static_cast<std::size_t>(m));
    lp.process(rattle, static_cast<std::size_t>(m));
    body.render(tone, m, 185.f);
    // Shaping follows the filters, so the attack and the end fade act on the signal that is
    // actually mixed.
    shapeHit(rattle, m, i0, n, 0.001f, 0.02f, noiseEnv, noiseK);
    shapeHit(tone, m, i0, n, 0.001f, 0.02f, toneEnv, toneK);
    out.accumulate(first + i0, rattle, static_cast<std::size_t>(m), 0.8f * gain);
    out.accumulate(first + i0, tone, static_cast<std::size_t>(m), 0.45f * gain);
  }
}

void hat(Track& out, double start, float gain, float decay, std::uint32_t seed) {
  const std::size_t first = Track::index(start);
  // Six decay times bring the level to about 0.25%; a decay of 0.05 s gives a hit of 0.3 s.
  const std::size_t n = Track::index(decay * 6.f);
  Noise noise(seed);
  // Two filters in series double the slope to 12 dB per octave.
  HighPass hp1(6500.f), hp2(6500.f);
  const float k = decayPerSample(decay);
  float env = 1.f;
  float buf[kDrumBlock];
  for (std::size_t i0 = 0; i0 < n; i0 += kDrumBlock) {
    const int m = static_cast<int>(std::min<std::size_t>(kDrumBlock, n - i0));
    fillNoise(buf, m, noise);
    hp1.process(buf, static_cast<std::size_t>(m));
    hp2.process(buf, static_cast<std::size_t>(m));
    shapeHit(buf, m, i0, n, 0.0008f, 0.01f, env, k);
    out.accumulate(first + i0, buf, static_cast<std::size_t>(m), gain);
  }
}

void shaker(Track& out, double start, float gain, std::uint32_t seed) {
  const std::size_t first = Track::index(start);
  const std::size_t n = Track::index(0.16);
  Noise noise(seed);
  HighPass hp(4500.f);
  LowPass lp(11000.f);
  // A shaker swells in rather than strikes: a 12 ms rise before the decay.
  const float k = decayPerSample(0.035f);
  // The decay runs during the rise too, so it starts at about 1.41 and is back at 1 when the 12 ms
  // attack ends.
  float env = std::exp(0.012f / 0.035f);
  float buf[kDrumBlock];
  for (std::size_t i0 = 0; i0 < n; i0 += kDrumBlock) {
    const int m = static_cast<int>(std::min<std::size_t>(kDrumBlock, n - i0));
    fillNoise(buf, m, noise);
    hp.process(buf, static_cast<std::size_t>(m));
    lp.process(buf, static_cast<std::size_t>(m));
    shapeHit(buf, m, i0, n, 0.012f, 0.01f, env, k);
    out.accumulate(first + i0, buf, static_cast<std::size_t>(m), gain);
  }
}

// Reading "C5:1.5 r:1 Bb4:2" from beat 0 gives midi 72 at beat 0 and midi 70 at beat 2.5. A
// skipped token doesn't advance the beat, so the notes after it move earlier.
std::vector<ScoreNote> parseScore(std::string_view score, double startBeat) {
  std::vector<ScoreNote> notes;
  double beat = startBeat;
  std::size_t pos = 0;
  while (pos < score.size()) {
    while (pos < score.size() && score[pos] == ' ') ++pos;
    std::size_t end = score.find(' ', pos);
    if (end == std::string_view::npos) end = score.size();
    const std::string_view token = score.substr(pos, end - pos);
    pos = end;
    const std::size_t colon = token.find(':');
    if (token.empty() || colon == std::string_view::npos || colon == 0) continue;
    double beats = 0.0;
    const std::string_view len = token.substr(colon + 1);
    if (portable::from_chars(len.data(), len.data() + len.size(), beats).ec != std::errc() || beats <= 0.0) continue;
    const std::string_view name = token.substr(0, colon);
    if (name == "r") {
      beat += beats;
      continue;
    }
    static constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (name[0] < 'A' || name[0] > 'G') continue;
    int pc = kPitchClass[name[0] - 'A'];
    std::size_t i = 1;
    // The pitch class may leave 0..11 here, and the sum below still comes out right: B#4 is 60 +
    // 12 = 72, the same as C5, and Cb4 is 59.
    if (i < name.size() && name[i] == '#') ++pc, ++i;
    else if (i < name.size() && name[i] == 'b') --pc, ++i;
    int octave = 0;
    // Negative octaves parse as well, so "C-1" is midi 0. Characters after the number are ignored.
    if (std::from_chars(name.data() + i, name.data() + name.size(), octave).ec != std::errc()) continue;
    notes.push_back({beat, beats, (octave + 1) * 12 + pc});
    beat += beats;
  }
  return notes;
}

namespace {

// A loop's filter first runs over its last half second, so it meets the seam in the state the
// end leaves it in (half a second settles any of our filters, 20 Hz up, below a 16-bit step).
template <class Filter>
void filterTrack(Track& track, Filter filter) {
  // The filter is a copy, so its state lasts for this track only. The warm-up below discards the
  // one-sample results, leaving the buffer unfiltered until the real pass.
  auto& s = track.samples();
  if (track.loops())
    for (std::size_t i = s.size() - std::min(s.size(), Track::index(0.5)); i < s.size(); ++i) filter.process(s[i]);
  filter.process(s.data(), s.size());
}

}  // namespace

void lowPass(Track& track, float hz) { filterTrack(track, LowPass(hz)); }
void highPass(Track& track, float hz) { filterTrack(track, HighPass(hz)); }

void echoInPlace(Track& track, double delay, float feedback, int taps) {
  std::vector<float>& s = track.samples();
  const std::size_t n = s.size();
  if (n == 0) return;
  struct Tap {
    std::size_t offset;
    float gain;
  };
  std::vector<Tap> echoes;
  std::size_t longest = 0;
  float g = 1.f;
  for (int k = 1; k <= taps; ++k) {
    g *= feedback;
    std::size_t offset = Track::index(delay * k);
    // A delay longer than the loop comes round again: 130 samples on a loop of 100 is an offset of
    // 30. Offsets therefore stay below n, and the copy of the end below fits in the buffer.
    if (track.loops()) offset %= n;
    else if (offset >= n) continue;  // falls past a one-shot's end
    echoes.push_back({offset, g});
    longest = std::max(longest, offset);
  }
  // Written from the end back, each sample hears only earlier ones, still untouched; on a loop
  // the first ones hear the end, which is overwritten by then, so that much of it is kept.
  const std::vector<float> end =
      track.loops() ? std::vector<float>(s.end() - static_cast<std::ptrdiff_t>(longest), s.end()) : std::vector<float>();
  for (std::size_t i = n; i-- > 0;) {
    float wet = 0.f;
    for (const Tap& t : echoes) {
      if (i >= t.offset) wet += s[i - t.offset] * t.gain;
      else if (track.loops()) wet += end[i + longest - t.offset] * t.gain;
    }
    s[i] = wet;
  }
}

// The weight is 0 on the last sample and grows quadratically going back: over four samples it is
// 0, 1/16, 1/4, 9/16. A fade longer than the track covers the whole track.
void fadeOut(Track& track, double seconds) {
  auto& s = track.samples();
  const std::size_t n = std::min(s.size(), Track::index(seconds));
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    s[s.size() - 1 - i] *= k * k;
  }
}

float softLimit(float x) {
  constexpr float kKnee = 0.6f;
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  // tanh has slope 1 at zero, so the curve leaves the knee without a corner. An input of 1 comes
  // out at about 0.905.
  const float y = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
  return x < 0.f ? -y : y;
}

std::vector<std::int16_t> toPcm16(const Track& track, float peak) {
  const float p = track.peak();
  // A silent track gets gain 0 instead of a division by zero. The limiter runs after this gain, so
  // a `peak` above 0.6 comes out lower: 0.9 becomes about 0.854.
  const float gain = p > 0.f ? peak / p : 0.f;
  std::vector<std::int16_t> out;
  out.reserve(track.size());
  for (float s : track.samples()) {
    const float v = std::clamp(softLimit(s * gain) * 32767.f, -32767.f, 32767.f);
    // The cast truncates towards zero, so adding half away from zero rounds to nearest: -2.6
    // becomes -3.1 and then -3.
    out.push_back(static_cast<std::int16_t>(v < 0.f ? v - 0.5f : v + 0.5f));
  }
  return out;
}

}  // namespace content::synth
