// Past the usual size as the one book of the game's sound recipes (the effects, then the music),
// each recipe read on its own; the table at the end names them.
#include "content/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "content/audio/synth.h"
#include "platform/core/memory.h"

namespace content {
namespace {

using namespace synth;

engine::ClipPtr finish(std::string name, Track& track, float peak, bool fromZeroCrossing = false) {
  highPass(track, 20.f);  // no DC, no sub-audible drift
  if (!track.loops()) fadeOut(track, 0.02);
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kSampleRate;
  clip->channels = 1;
  clip->samples = toPcm16(track, peak);
  if (track.loops() && fromZeroCrossing) {
    // A loop started from silence again and again starts at its first sample: turn it to
    // begin where the wave crosses zero, so the first instant makes no step.
    std::vector<std::int16_t>& pcm = clip->samples;
    std::size_t start = 0;
    int gentlest = 1 << 16;
    for (std::size_t i = 0; i + 1 < pcm.size(); ++i)
      if (pcm[i] <= 0 && pcm[i + 1] >= 0 && pcm[i + 1] < gentlest) gentlest = pcm[i + 1], start = i + 1;
    std::rotate(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(start), pcm.end());
  }
  return clip;
}

float hz(int midi) { return midiToHz(static_cast<float>(midi)); }

Patch bellPatch(float decay) {
  Patch p;
  p.wave = Wave::Sine;
  p.second = 0.3f;
  p.third = 0.1f;
  p.env = {0.003f, decay, 0.f, 0.08f};
  return p;
}

/// The fanfares' detuned, filtered saw, its filter opening at each note-on.
Patch brassPatch(float detuneCents, float cutoff, Adsr env) {
  Patch p;
  p.wave = Wave::Saw;
  p.detuneCents = detuneCents;
  p.cutoff = cutoff;
  p.cutoffEnv = 5.f;
  p.env = env;
  return p;
}

// ---- Sounds

engine::ClipPtr coin() {
  Track t(0.3, false);
  Patch bell = bellPatch(0.16f);
  bell.third = 0.14f;
  Patch edge;
  edge.wave = Wave::Square;
  edge.cutoff = 3.f;
  edge.env = {0.002f, 0.08f, 0.15f, 0.05f};
  note(t, 0.0, 0.07f, hz(83), 0.5f, bell);  // B5
  note(t, 0.0, 0.06f, hz(83), 0.16f, edge);
  note(t, 0.065, 0.17f, hz(88), 0.7f, bell);  // E6
  note(t, 0.065, 0.1f, hz(88), 0.2f, edge);
  return finish("coin_pick_1", t, 0.85f);
}

engine::ClipPtr missionComplete() {
  Track t(1.3, false);
  const Patch brass = brassPatch(7.f, 1.5f, {0.012f, 0.18f, 0.65f, 0.12f});
  Patch lead = brass;
  lead.vibratoHz = 5.5f;
  lead.vibratoCents = 18.f;
  lead.vibratoDelay = 0.15f;
  lead.env.release = 0.3f;
  Patch chord = brass;
  chord.cutoff = 1.2f;
  chord.cutoffEnv = 3.f;
  chord.env = {0.03f, 0.3f, 0.6f, 0.3f};

  const int run[] = {67, 72, 76, 79, 76, 79};  // G4 C5 E5 G5, then E5 G5
  const double at[] = {0.0, 0.085, 0.17, 0.255, 0.37, 0.44};
  for (int i = 0; i < 6; ++i) note(t, at[i], i == 3 ? 0.09f : 0.065f, hz(run[i]), 0.34f, brass);

  const double land = 0.52;
  note(t, land, 0.45f, hz(84), 0.45f, lead);  // C6
  for (int m : {60, 64, 67}) note(t, land, 0.5f, hz(m), 0.17f, chord);
  Patch bass;
  bass.wave = Wave::Triangle;
  bass.env = {0.01f, 0.3f, 0.7f, 0.25f};
  note(t, land, 0.5f, hz(48), 0.35f, bass);
  kick(t, land, 0.45f);
  const int sparkle[] = {96, 91, 100, 103};
  for (int i = 0; i < 4; ++i) note(t, land + 0.05 + 0.06 * i, 0.02f, hz(sparkle[i]), 0.07f, bellPatch(0.15f));
  return finish("mission_complete", t, 0.85f);
}

engine::ClipPtr powerup() {
  Track t(0.62, false);
  const std::size_t n = t.size();
  Oscillator pulse(Wave::Pulse, 0.3f), sub(Wave::Triangle), shimmer(Wave::Sine);
  LowPass lp;
  const Sweep rise{260.f, 1400.f, 0.5f};
  const float steps[] = {1.f, 1.2599f, 1.4983f};  // the major triad, climbing with the sweep
  for (std::size_t i = 0; i < n; ++i) {
    const float s = static_cast<float>(i) / kSampleRate;
    const float f = rise.at(s) * steps[static_cast<int>(s / 0.03f) % 3];
    pulse.setPulseWidth(0.3f + 0.15f * sine01(s * 7.f));
    if ((i & 31) == 0) lp.setCutoff(1800.f + 9000.f * (s / 0.62f));
    const float attack = std::min(1.f, s / 0.01f);
    const float tail = std::min(1.f, (0.62f - s) / 0.16f);
    const float v = 0.5f * pulse.next(f) + 0.35f * sub.next(f * 0.5f) + 0.2f * shimmer.next(f * 2.f);
    t.add(i, lp.process(v) * attack * tail * tail * 0.6f);
  }
  Noise noise(0xC0FFEEu);
  for (int k = 0; k < 14; ++k) {
    const double when = 0.08 + 0.45 * k / 14.0 + 0.02 * noise.uniform();
    note(t, when, 0.01f, 2200.f + 2600.f * static_cast<float>(k) / 14.f + 300.f * noise.next(), 0.1f,
         bellPatch(0.07f));
  }
  return finish("powerup", t, 0.7f);  // dense and bright: reads loud at a lower peak
}

engine::ClipPtr rockDestroy() {
  Track t(0.82, false);
  Patch thump;
  thump.env = {0.002f, 0.3f, 0.f, 0.05f};
  sweptNote(t, 0.0, 0.3f, Sweep{120.f, 38.f, 0.2f}, 0.9f, thump);

  // The burst: noise whose brightness falls away, driven into a soft clip for crunch.
  Noise noise(0x5EEDu);
  LowPass lp1, lp2;
  const std::size_t n = Track::index(0.65);
  for (std::size_t i = 0; i < n; ++i) {
    const float s = static_cast<float>(i) / kSampleRate;
    if ((i & 15) == 0) {
      const float cutoff = 5500.f * std::pow(300.f / 5500.f, std::min(1.f, s / 0.45f));
      lp1.setCutoff(cutoff);
      lp2.setCutoff(cutoff * 1.5f);
    }
    const float env = std::min(1.f, s / 0.002f) * (std::exp(-s / 0.09f) + 0.3f * std::exp(-s / 0.3f));
    const float y = lp2.process(lp1.process(noise.next()));
    t.add(i, std::tanh(y * 3.5f) * env * 0.55f);
  }

  // Debris: short grains of bright noise, dense at first and thinning out.
  for (int k = 0; k < 34; ++k) {
    const float u = noise.uniform();
    const double when = 0.03 + 0.68 * std::pow(u, 1.6f);
    const std::size_t first = Track::index(when);
    const std::size_t len = Track::index(0.003 + 0.01 * noise.uniform());
    const float gain = 0.45f * (1.f - static_cast<float>(when) / 0.8f) * (0.5f + 0.5f * noise.uniform());
    HighPass hp(1600.f + 2500.f * noise.uniform());
    LowPass top(7000.f);
    for (std::size_t i = 0; i < len; ++i) {
      const float k01 = static_cast<float>(i) / static_cast<float>(len);
      const float env = std::min(1.f, k01 * 12.f) * (1.f - k01) * (1.f - k01);
      t.add(first + i, top.process(hp.process(noise.next())) * env * gain);
    }
  }
  return finish("rockdestroy", t, 0.95f);  // all transient: the limiter gives it body
}

engine::ClipPtr witch() {
  Track t(1.05, false);
  Patch voice;
  voice.wave = Wave::Saw;
  voice.cutoff = 2.5f;
  voice.cutoffEnv = 2.f;
  voice.env = {0.012f, 0.05f, 0.7f, 0.04f};
  voice.vibratoHz = 13.f;
  voice.vibratoCents = 70.f;
  Patch nasal = voice;
  nasal.wave = Wave::Pulse;
  nasal.pulseWidth = 0.15f;
  Patch breath;
  breath.wave = Wave::Noise;
  breath.cutoff = 4.f;
  breath.env = {0.005f, 0.04f, 0.3f, 0.03f};

  // "Heh-heh-heh...": each syllable falls a little, the run falls a little, and then a rising squeal.
  for (int k = 0; k < 7; ++k) {
    const double start = k * 0.112;
    const float base = 1050.f * std::pow(0.955f, static_cast<float>(k));
    const Sweep ha{base * 1.18f, base * 0.9f, 0.085f};
    sweptNote(t, start, 0.068f, ha, 0.45f, voice);
    sweptNote(t, start, 0.068f, ha, 0.18f, nasal);
    note(t, start, 0.05f, base, 0.12f, breath);
  }
  Patch squeal = voice;
  squeal.vibratoCents = 110.f;
  squeal.vibratoHz = 9.f;
  squeal.env = {0.02f, 0.08f, 0.8f, 0.06f};
  sweptNote(t, 0.81, 0.16f, Sweep{880.f, 1400.f, 0.14f}, 0.45f, squeal);
  sweptNote(t, 0.81, 0.16f, Sweep{880.f, 1400.f, 0.14f}, 0.15f, nasal);
  return finish("witch", t, 0.8f);
}

engine::ClipPtr gameOver() {
  Track t(1.55, false);
  Patch sad;
  sad.wave = Wave::Square;
  sad.cutoff = 2.f;
  sad.cutoffEnv = 2.f;
  sad.env = {0.02f, 0.15f, 0.7f, 0.15f};
  Patch soft = sad;
  soft.wave = Wave::Triangle;
  soft.cutoff = 0.f;
  const int fall[] = {72, 67, 63};  // C5 G4 Eb4: down the minor triad
  for (int i = 0; i < 3; ++i) {
    note(t, 0.28 * i, 0.22f, hz(fall[i]), 0.25f, sad);
    note(t, 0.28 * i, 0.22f, hz(fall[i]), 0.3f, soft);
  }
  Patch last = sad;
  last.vibratoHz = 5.f;
  last.vibratoCents = 25.f;
  last.vibratoDelay = 0.15f;
  last.env.release = 0.22f;
  Patch lastSoft = last;
  lastSoft.wave = Wave::Triangle;
  lastSoft.cutoff = 0.f;
  const Sweep droop{hz(60), hz(60) * 0.985f, 0.5f};  // C4 sagging flat
  sweptNote(t, 0.84, 0.45f, droop, 0.25f, last);
  sweptNote(t, 0.84, 0.45f, droop, 0.3f, lastSoft);
  Patch bass;
  bass.wave = Wave::Triangle;
  bass.env = {0.02f, 0.2f, 0.8f, 0.2f};
  note(t, 0.56, 0.22f, hz(44), 0.3f, bass);  // Ab2 under the Eb...
  note(t, 0.84, 0.45f, hz(48), 0.3f, bass);  // ...settling on C3
  return finish("gameover", t, 0.72f);
}

engine::ClipPtr burner() {
  // The burner's roar as a seamless loop: a low, breathy rush of filtered noise that flutters
  // like a flame. Every modulation completes whole cycles over the loop, so the seam is
  // invisible, and the whole-track filters wrap round it too.
  constexpr double kLoop = 1.0;
  Track t(kLoop, true);
  const std::size_t n = t.size();
  Noise noise(0xF1A3Eu);
  std::vector<float>& s = t.samples();
  for (std::size_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n);  // 0..1 over the loop
    const float flutter = 0.78f + 0.12f * sine01(u * 9.f) + 0.07f * sine01(u * 23.f + 0.3f) + 0.03f * sine01(u * 41.f);
    s[i] = noise.next() * flutter;
  }
  lowPass(t, 900.f);
  lowPass(t, 1400.f);
  // The low body of the flame, also whole cycles over the loop.
  Oscillator rumble(Wave::Triangle);
  for (std::size_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n);
    t.add(i, 0.05f * rumble.next(55.f) * (0.8f + 0.2f * sine01(u * 5.f)));
  }
  return finish("burner", t, 0.6f, true);
}

engine::ClipPtr click() {
  // A short, soft tick: a woody blip with a breath of noise at its front.
  Track t(0.07, false);
  Patch blip;
  blip.wave = Wave::Sine;
  blip.second = 0.25f;
  blip.env = {0.001f, 0.035f, 0.f, 0.02f};
  sweptNote(t, 0.0, 0.03f, Sweep{1900.f, 1250.f, 0.03f}, 0.7f, blip);
  Noise noise(0xC11Cu);
  HighPass hp(2500.f);
  const std::size_t n = Track::index(0.006);
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    t.add(i, hp.process(noise.next()) * std::min(1.f, k * 20.f) * (1.f - k) * 0.25f);
  }
  return finish("click", t, 0.6f);
}

engine::ClipPtr levelUp() {
  // A rising fanfare, brighter and longer than a mission's: up the major scale to a held chord.
  Track t(1.9, false);
  const Patch brass = brassPatch(9.f, 1.6f, {0.015f, 0.16f, 0.7f, 0.12f});
  const int climb[] = {60, 64, 67, 72, 67, 72, 76};  // C4 E4 G4 C5, G4 C5 E5
  const double at[] = {0.0, 0.11, 0.22, 0.33, 0.5, 0.58, 0.66};
  for (int i = 0; i < 7; ++i) note(t, at[i], i == 3 ? 0.13f : 0.08f, hz(climb[i]), 0.3f, brass);
  const double land = 0.78;
  Patch lead = brass;
  lead.vibratoHz = 5.f;
  lead.vibratoCents = 15.f;
  lead.vibratoDelay = 0.2f;
  lead.env.release = 0.35f;
  note(t, land, 0.7f, hz(79), 0.42f, lead);  // G5
  Patch chord = brass;
  chord.cutoff = 1.2f;
  chord.env = {0.04f, 0.3f, 0.6f, 0.35f};
  for (int m : {60, 64, 67, 72}) note(t, land, 0.75f, hz(m), 0.14f, chord);
  Patch bass;
  bass.wave = Wave::Triangle;
  bass.env = {0.01f, 0.3f, 0.7f, 0.3f};
  note(t, land, 0.75f, hz(36), 0.35f, bass);
  kick(t, land, 0.4f);
  snare(t, land, 0.18f, 0x1E7Eu);
  for (int i = 0; i < 6; ++i) note(t, land + 0.08 * i, 0.02f, hz(96 + (i % 3) * 4), 0.06f, bellPatch(0.2f));
  return finish("levelup", t, 0.85f);
}

// ---- Music

struct Chord {
  double beat;
  double beats;
  std::vector<int> notes;
  int bass;
};

/// Each chord struck as long, soft, overlapping pad notes.
void pads(NoteCache& cache, Track& out, const std::vector<Chord>& chords, double beat, float gain, const Patch& patch) {
  for (const Chord& c : chords)
    for (int m : c.notes) cache.note(out, c.beat * beat, static_cast<float>(c.beats * beat), hz(m), gain, patch);
}

void melody(NoteCache& cache, Track& out, std::string_view score, double beat, float legato, float gain,
            const Patch& patch) {
  for (const ScoreNote& n : parseScore(score))
    cache.note(out, n.beat * beat, static_cast<float>(n.beats * beat * legato), hz(n.midi), gain, patch);
}

/// Mixes `dry` and its darkened echoes into `mix`, then frees `dry`: a loop's buses are its
/// whole length each, so the echoes are made in the dry bus once it is mixed.
void mixWithEcho(Track& mix, Track& dry, double delay, float feedback, int repeats) {
  mix.mix(dry, 1.f);
  echoInPlace(dry, delay, feedback, repeats);
  lowPass(dry, 2200.f);
  mix.mix(dry, 1.f);
  dry = Track(0.0, false);
}

/// A drum hit rendered once, to be laid down wherever it plays.
template <class Draw>
Track hit(double seconds, Draw draw) {
  Track t(seconds, false);
  draw(t);
  return t;
}

void lay(Track& out, const Track& sound, double seconds, float gain) {
  out.accumulate(Track::index(seconds), sound.samples().data(), sound.size(), gain);
}

engine::ClipPtr idle() {
  constexpr double kBeat = 60.0 / 80.0;
  constexpr double kBeats = 32.0;  // eight bars
  Track mix(kBeats * kBeat, true);
  Track sends(kBeats * kBeat, true);  // the bells and the flute, which echo

  // F major, drifting: Fmaj7 Am7 Bbmaj7 Csus-C, Dm7 Am7 Bbmaj7 Csus-C.
  const std::vector<Chord> chords = {
      {0, 4, {53, 57, 60, 64}, 41},  {4, 4, {55, 57, 60, 64}, 45},  {8, 4, {53, 57, 58, 62}, 46},
      {12, 2, {55, 60, 65, 67}, 48}, {14, 2, {55, 60, 64, 67}, 48}, {16, 4, {53, 57, 60, 62}, 50},
      {20, 4, {55, 57, 60, 64}, 45}, {24, 4, {53, 57, 58, 62}, 46}, {28, 2, {55, 60, 65, 67}, 48},
      {30, 2, {55, 60, 64, 67}, 48},
  };

  Patch pad;
  pad.wave = Wave::Saw;
  pad.detuneCents = 9.f;
  pad.cutoff = 2.4f;
  pad.env = {0.9f, 0.6f, 0.85f, 1.4f};
  NoteCache cache;
  pads(cache, mix, chords, kBeat, 0.06f, pad);

  Patch bass;
  bass.second = 0.2f;
  bass.third = 0.05f;
  bass.env = {0.04f, 0.3f, 0.8f, 0.4f};
  Patch arp = bellPatch(0.7f);
  arp.third = 0.22f;  // a little glassier than the flute it sits under
  arp.env.release = 0.25f;
  const int pattern[] = {0, 1, 2, 3, 4, 3, 2, 1};
  for (const Chord& c : chords) {
    // Root held, the fifth leading on to the next bar.
    if (c.beats >= 4) {
      cache.note(mix, c.beat * kBeat, static_cast<float>(2.8 * kBeat), hz(c.bass), 0.3f, bass);
      cache.note(mix, (c.beat + 3) * kBeat, static_cast<float>(0.9 * kBeat), hz(c.bass + 7), 0.22f, bass);
    } else {
      cache.note(mix, c.beat * kBeat, static_cast<float>((c.beats - 0.2) * kBeat), hz(c.bass), 0.3f, bass);
    }
    for (int e = 0; e < static_cast<int>(c.beats * 2); ++e) {
      const int idx = pattern[(static_cast<int>(c.beat * 2) + e) % 8];
      const int m = c.notes[idx % 4] + 12 * (idx / 4) + 12;
      cache.note(sends, (c.beat + e * 0.5) * kBeat, 0.3f, hz(m), e % 2 ? 0.07f : 0.09f, arp);
    }
  }

  Patch flute;
  flute.second = 0.05f;
  flute.third = 0.08f;
  flute.vibratoHz = 5.f;
  flute.vibratoCents = 12.f;
  flute.vibratoDelay = 0.25f;
  flute.env = {0.06f, 0.2f, 0.85f, 0.25f};
  melody(cache, sends,
         "C5:1.5 F5:0.5 A5:2 "
         "G5:1 E5:1 C5:2 "
         "D5:1.5 F5:0.5 A5:1 Bb5:1 "
         "G5:3 r:1 "
         "A5:1.5 C6:0.5 A5:1 F5:1 "
         "E5:1.5 G5:0.5 E5:1 C5:1 "
         "D5:1 F5:1 A5:1 G5:1 "
         "F5:2 E5:2",
         kBeat, 0.92f, 0.2f, flute);

  // The echoes are darkened so they sit behind the dry sound.
  mixWithEcho(mix, sends, 0.75 * kBeat, 0.38f, 3);

  std::vector<Track> shakes;
  for (std::uint32_t k = 0; k < 4; ++k)
    shakes.push_back(hit(0.16, [k](Track& t) { shaker(t, 0.0, 1.f, 0xA5A5u + k * 7919u); }));
  for (int e = 0; e < static_cast<int>(kBeats * 2); ++e)
    lay(mix, shakes[static_cast<std::size_t>(e) % shakes.size()], e * 0.5 * kBeat, e % 2 ? 0.05f : 0.03f);
  const Track thump = hit(0.4, [](Track& t) { kick(t, 0.0, 1.f); });
  for (int bar = 0; bar < 8; ++bar) lay(mix, thump, bar * 4 * kBeat, 0.22f);
  return finish("Idle", mix, 0.7f);
}

engine::ClipPtr inGame() {
  constexpr double kBeat = 60.0 / 132.0;
  constexpr double kBeats = 64.0;  // sixteen bars
  Track lead(kBeats * kBeat, true);

  // G major: G Em C D twice, then C D Bm Em, Am C D D back round to G.
  const std::vector<std::pair<std::vector<int>, int>> bars = {
      {{55, 59, 62}, 43}, {{55, 59, 64}, 40}, {{55, 60, 64}, 48}, {{57, 62, 66}, 50},
      {{55, 59, 62}, 43}, {{55, 59, 64}, 40}, {{55, 60, 64}, 48}, {{57, 62, 66}, 50},
      {{55, 60, 64}, 48}, {{57, 62, 66}, 50}, {{54, 59, 62}, 47}, {{55, 59, 64}, 40},
      {{57, 60, 64}, 45}, {{55, 60, 64}, 48}, {{57, 62, 66}, 50}, {{57, 62, 66}, 50},
  };

  // The lead first, on its own: its many cached notes are gone before the mix is even made.
  {
    const std::string_view tune =
        "D5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 D5:1 "
        "E5:0.5 G5:0.5 B5:1.5 A5:0.5 G5:1 "
        "E5:1 G5:0.5 E5:0.5 C6:1 B5:0.5 A5:0.5 "
        "A5:1.5 F#5:0.5 D5:1 r:1 "
        "D5:0.5 G5:0.5 B5:1 D6:0.5 C6:0.5 B5:1 "
        "B5:0.5 G5:0.5 E5:1 G5:0.5 B5:0.5 E6:1 "
        "E6:1 D6:0.5 C6:0.5 B5:1 A5:0.5 G5:0.5 "
        "A5:2 r:0.5 D5:0.5 E5:0.5 F#5:0.5 "
        "G5:1.5 E5:0.5 C5:1 E5:1 "
        "F#5:1.5 D5:0.5 A5:1 F#5:1 "
        "B5:1.5 A5:0.5 F#5:1 D5:1 "
        "E5:0.5 F#5:0.5 G5:0.5 A5:0.5 B5:2 "
        "C6:1.5 B5:0.5 A5:1 E5:1 "
        "G5:1.5 A5:0.5 G5:1 E5:1 "
        "F#5:1 A5:1 D6:1.5 C6:0.5 "
        "A5:1.5 G5:0.5 F#5:1 E5:0.5 F#5:0.5";
    Patch square;
    square.wave = Wave::Pulse;
    square.pulseWidth = 0.25f;
    square.cutoff = 4.f;
    square.cutoffEnv = 3.f;
    square.vibratoHz = 5.5f;
    square.vibratoCents = 15.f;
    square.vibratoDelay = 0.15f;
    square.env = {0.01f, 0.1f, 0.7f, 0.08f};
    NoteCache leadNotes;
    melody(leadNotes, lead, tune, kBeat, 0.88f, 0.2f, square);
    // The last four bars get a bell an octave up for lift.
    Patch bell = bellPatch(0.35f);
    for (const ScoreNote& n : parseScore(tune))
      if (n.beat >= 48) leadNotes.note(lead, n.beat * kBeat, 0.05f, hz(n.midi + 12), 0.06f, bell);
  }
  engine::releaseFreedMemory();  // a loop leaves thousands of small notes freed between its big buses

  Track mix(kBeats * kBeat, true);
  Patch bass;
  bass.wave = Wave::Saw;
  bass.cutoff = 3.f;
  bass.cutoffEnv = 6.f;
  bass.env = {0.004f, 0.12f, 0.6f, 0.05f};
  Patch stab;
  stab.wave = Wave::Pulse;
  stab.pulseWidth = 0.3f;
  stab.cutoff = 3.f;
  stab.cutoffEnv = 4.f;
  stab.env = {0.003f, 0.1f, 0.3f, 0.06f};
  const int bassline[] = {0, 0, 12, 0, 0, 7, 12, 0};
  NoteCache cache;
  for (int bar = 0; bar < 16; ++bar) {
    const double b0 = bar * 4.0;
    const auto& [chord, root] = bars[static_cast<std::size_t>(bar)];
    for (int e = 0; e < 8; ++e)
      cache.note(mix, (b0 + e * 0.5) * kBeat, static_cast<float>(0.38 * kBeat), hz(root + bassline[e]),
                 e % 2 ? 0.2f : 0.26f, bass);
    for (int off = 0; off < 4; ++off)
      for (int m : chord)
        cache.note(mix, (b0 + off + 0.5) * kBeat, static_cast<float>(0.25 * kBeat), hz(m), 0.05f, stab);
  }

  mixWithEcho(mix, lead, 0.75 * kBeat, 0.25f, 2);

  // A few takes of each noisy drum, dealt round so repeats don't sound stamped out.
  const Track kickHit = hit(0.4, [](Track& t) { kick(t, 0.0, 1.f); });
  std::vector<Track> snares, hats;
  for (std::uint32_t k = 0; k < 4; ++k) {
    snares.push_back(hit(0.25, [k](Track& t) { snare(t, 0.0, 1.f, 0xBEEFu + 101u * k); }));
    hats.push_back(hit(0.15, [k](Track& t) { hat(t, 0.0, 1.f, 0.025f, 0xF00Du + 31u * k); }));
  }
  const Track openHat = hit(0.54, [](Track& t) { hat(t, 0.0, 1.f, 0.09f, 0xF00Du); });
  std::size_t nextSnare = 0, nextHat = 0;
  auto snareAt = [&](double beat, float gain) { lay(mix, snares[nextSnare++ % snares.size()], beat * kBeat, gain); };
  for (int bar = 0; bar < 16; ++bar) {
    const double b0 = bar * 4.0;
    lay(mix, kickHit, b0 * kBeat, 0.5f);
    lay(mix, kickHit, (b0 + 2) * kBeat, 0.45f);
    if (bar % 2 == 1) lay(mix, kickHit, (b0 + 2.5) * kBeat, 0.3f);
    const bool fill = bar == 15;
    snareAt(b0 + 1, 0.3f);
    if (!fill) {
      snareAt(b0 + 3, 0.3f);
    } else {
      for (int s = 0; s < 4; ++s) snareAt(b0 + 3 + s * 0.25, 0.16f + 0.05f * s);
    }
    for (int e = 0; e < 8; ++e) {
      const bool open = e == 7 && bar % 4 == 3 && !fill;
      const Track& h = open ? openHat : hats[nextHat++ % hats.size()];
      lay(mix, h, (b0 + e * 0.5) * kBeat, e % 2 ? 0.1f : 0.06f);
    }
  }
  return finish("InGame", mix, 0.7f);
}

struct Entry {
  const char* name;
  engine::ClipPtr (*make)();
  bool music;
  bool loop;
  std::once_flag once;
  engine::ClipPtr clip;
};

Entry g_entries[] = {
    {"coin_pick_1", coin, false, false, {}, nullptr},
    {"mission_complete", missionComplete, false, false, {}, nullptr},
    {"powerup", powerup, false, false, {}, nullptr},
    {"rockdestroy", rockDestroy, false, false, {}, nullptr},
    {"witch", witch, false, false, {}, nullptr},
    {"gameover", gameOver, false, false, {}, nullptr},
    {"burner", burner, false, true, {}, nullptr},
    {"click", click, false, false, {}, nullptr},
    {"levelup", levelUp, false, false, {}, nullptr},
    {"Idle", idle, true, true, {}, nullptr},
    {"InGame", inGame, true, true, {}, nullptr},
};

void make(Entry& e) {
  std::call_once(e.once, [&e] {
    e.clip = e.make();
    if (e.music) engine::releaseFreedMemory();  // what the loop was mixed in is gone by now
  });
}

}  // namespace

engine::ClipPtr makeSound(std::string_view name) {
  for (Entry& e : g_entries) {
    if (name != e.name) continue;
    make(e);
    return e.clip;
  }
  return nullptr;
}

std::vector<SoundMaker> prepareSounds() {
#ifdef __EMSCRIPTEN__
  return {};
#else
  // Two workers: the music loops one after the other (each needs two buffers of its whole
  // length while it is mixed, so two at once would double the peak memory), the short sounds
  // beside them.
  auto makeAll = [](bool music) {
    for (Entry& e : g_entries)
      if (e.music == music) make(e);
  };
  std::vector<SoundMaker> workers;
  workers.emplace_back([makeAll] { makeAll(true); });
  workers.emplace_back([makeAll] { makeAll(false); });
  return workers;
#endif
}

std::vector<std::string> soundNames() {
  std::vector<std::string> names;
  for (const Entry& e : g_entries)
    if (!e.music) names.emplace_back(e.name);
  return names;
}

bool loops(std::string_view name) {
  for (const Entry& e : g_entries)
    if (name == e.name) return e.loop;
  return false;
}

std::vector<std::string> musicNames() {
  std::vector<std::string> names;
  for (const Entry& e : g_entries)
    if (e.music) names.emplace_back(e.name);
  return names;
}

}  // namespace content
