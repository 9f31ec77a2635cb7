#include "platform/desktop/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

// The mixer and its channels are process-wide, so only one device may hold them at a time.
std::atomic<bool> g_deviceOpen{false};

float clampVolume(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
float clampPitch(float p) { return std::isnan(p) ? 1.f : std::clamp(p, 0.125f, 8.f); }

// Pitches are cached in tenth-of-a-semitone steps: random pitch jitter must not grow the cache
// without bound, and nobody hears 10 cents on a sound effect.
int pitchStep(float pitch) { return static_cast<int>(std::lround(std::log2(pitch) * 120.0)); }

bool usable(const AudioClip& clip) {
  return clip.channels > 0 && clip.sampleRate > 0 &&
         clip.samples.size() >= static_cast<std::size_t>(clip.channels);
}

/// Writes little-endian fields into a buffer sized beforehand.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void u16(std::uint32_t v) {
    out_[at_++] = static_cast<std::uint8_t>(v & 0xff);
    out_[at_++] = static_cast<std::uint8_t>((v >> 8) & 0xff);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  void tag(const char (&t)[5]) {
    for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<std::uint8_t>(t[i]);
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t at_ = 0;
};

/// The clip's frames played `pitch` times faster, by linear interpolation.
std::vector<std::int16_t> resample(const AudioClip& clip, float pitch) {
  const std::size_t ch = static_cast<std::size_t>(clip.channels);
  const std::size_t frames = clip.samples.size() / ch;
  const auto outFrames = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(frames / static_cast<double>(pitch))));
  std::vector<std::int16_t> out(outFrames * ch);
  for (std::size_t j = 0; j < outFrames; ++j) {
    const double src = static_cast<double>(j) * pitch;
    const std::size_t i0 = std::min(frames - 1, static_cast<std::size_t>(src));
    const std::size_t i1 = std::min(frames - 1, i0 + 1);
    const double frac = src - static_cast<double>(i0);
    for (std::size_t c = 0; c < ch; ++c) {
      const double a = clip.samples[i0 * ch + c];
      const double b = clip.samples[i1 * ch + c];
      out[j * ch + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
    }
  }
  return out;
}

/// A WAV file in memory, so SDL_mixer converts it to whatever the device was opened with.
std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples, int rate, int channels) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out(44 + dataBytes);
  ByteWriter w(out);
  w.tag("RIFF");
  w.u32(36 + dataBytes);
  w.tag("WAVE");
  w.tag("fmt ");
  w.u32(16);
  w.u16(1);  // PCM
  w.u16(static_cast<std::uint32_t>(channels));
  w.u32(static_cast<std::uint32_t>(rate));
  w.u32(static_cast<std::uint32_t>(rate * channels * 2));
  w.u16(static_cast<std::uint32_t>(channels * 2));
  w.u16(16);
  w.tag("data");
  w.u32(dataBytes);
  for (std::int16_t s : samples) w.u16(static_cast<std::uint16_t>(s));
  return out;
}

/// The clip as a chunk in the device's own format, its buffer exactly the size it needs, or
/// null when the device's rate or format is not the clip's. SDL_mixer's own conversion keeps
/// the buffer it converted in, four times the clip's size for a mono clip on a stereo
/// device: for the game's music that was 17 MB instead of 8.
/// With `own` the samples are a clip's, alive as long as any voice may play the chunk (a voice
/// holds its clip, and clips do not change): when they are already in the device's format
/// the chunk plays them where they are.
Mix_Chunk* chunkInDeviceFormat(const std::vector<std::int16_t>& samples, int rate, int channels, bool own) {
  int deviceRate = 0, deviceChannels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&deviceRate, &format, &deviceChannels) == 0 || deviceRate != rate || format != AUDIO_S16SYS) return nullptr;
  if (channels < 1 || channels > 2 || deviceChannels < 1 || deviceChannels > 2) return nullptr;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  const std::size_t bytes = frames * static_cast<std::size_t>(deviceChannels) * sizeof(std::int16_t);
  if (frames == 0 || bytes > 0xffffffffu) return nullptr;
  if (own && channels == deviceChannels) {
    // SDL_mixer only reads a chunk's samples; allocated stays 0, so it never frees them.
    return Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data())), static_cast<Uint32>(bytes));
  }
  auto* buffer = static_cast<std::int16_t*>(SDL_malloc(bytes));
  if (!buffer) return nullptr;
  framesForDevice(samples.data(), frames, channels, buffer, deviceChannels);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(buffer), static_cast<Uint32>(bytes));
  if (!chunk) {
    SDL_free(buffer);
    return nullptr;
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the buffer with the chunk
  return chunk;
}

/// The mix bus. SDL_mixer adds each channel into the 16-bit output and clips there, so every
/// voice carries an effect that adds its samples, at its volume, into a float sum and hands
/// SDL_mixer silence; after the last channel the limited sum becomes the output. SDL_mixer
/// calls the music hook first in every buffer, which is where the sum starts afresh.
struct MixBus {
  explicit MixBus(int rate, int channels) : limiter(rate), frameChannels(channels) {}
  std::vector<float> sum;
  std::vector<std::size_t> added;  // bytes each mixer channel has added to this buffer
  std::atomic<int> mixerChannels{0};
  MixLimiter limiter;
  int frameChannels;
};

void SDLCALL busStart(void* udata, Uint8*, int len) {
  auto* bus = static_cast<MixBus*>(udata);
  bus->sum.assign(static_cast<std::size_t>(len) / sizeof(std::int16_t), 0.f);
  bus->added.assign(std::max<std::size_t>(bus->added.size(), static_cast<std::size_t>(bus->mixerChannels.load())), 0);
}

void SDLCALL busAdd(int channel, void* stream, int len, void* udata) {
  auto* bus = static_cast<MixBus*>(udata);
  if (channel < 0 || static_cast<std::size_t>(channel) >= bus->added.size()) return;  // mixed as it is
  auto* in = static_cast<std::int16_t*>(stream);
  const std::size_t at = bus->added[static_cast<std::size_t>(channel)] / sizeof(std::int16_t);
  const std::size_t n = std::min(static_cast<std::size_t>(len) / sizeof(std::int16_t), bus->sum.size() - std::min(at, bus->sum.size()));
  const float gain = static_cast<float>(Mix_Volume(channel, -1)) / (MIX_MAX_VOLUME * 32768.f);
  for (std::size_t k = 0; k < n; ++k) bus->sum[at + k] += static_cast<float>(in[k]) * gain;
  bus->added[static_cast<std::size_t>(channel)] += static_cast<std::size_t>(len);
  std::memset(stream, 0, static_cast<std::size_t>(len));
}

void SDLCALL busEnd(void* udata, Uint8* stream, int len) {
  auto* bus = static_cast<MixBus*>(udata);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t n = std::min(static_cast<std::size_t>(len) / sizeof(std::int16_t), bus->sum.size());
  // Whatever SDL_mixer mixed itself (a channel between its start and its effect) is kept.
  for (std::size_t k = 0; k < n; ++k) bus->sum[k] += static_cast<float>(out[k]) / 32768.f;
  bus->limiter.process(bus->sum.data(), n / static_cast<std::size_t>(bus->frameChannels), bus->frameChannels);
  for (std::size_t k = 0; k < n; ++k)
    out[k] = static_cast<std::int16_t>(std::lround(std::clamp(bus->sum[k], -1.f, 1.f) * 32767.f));
}

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() {
    allocated_ = Mix_AllocateChannels(-1);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS && channels >= 1) {
      bus_ = std::make_unique<MixBus>(rate, channels);
      bus_->mixerChannels = allocated_;
      Mix_HookMusic(busStart, bus_.get());
      Mix_SetPostMix(busEnd, bus_.get());
    } else {
      log::warning("audio: the device is not 16-bit; voices are mixed without the limiter");
    }
  }

  ~SdlAudioDevice() override {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HookMusic(nullptr, nullptr);
    for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
  }

  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  Voice createVoice() override {
    int channel;
    if (!freeChannels_.empty()) {
      channel = freeChannels_.back();
      freeChannels_.pop_back();
    } else {
      channel = channelsUsed_++;
      if (channelsUsed_ > allocated_) {
        allocated_ = Mix_AllocateChannels(std::max(8, allocated_ * 2));
        if (bus_) bus_->mixerChannels = allocated_;
      }
    }
    Voice v = nextVoice_++;
    voices_.emplace(v, VoiceState::on(channel));
    return v;
  }

  void destroyVoice(Voice voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix_HaltChannel(it->second.channel);
    freeChannels_.push_back(it->second.channel);
    voices_.erase(it);
  }

  void play(Voice voice, const ClipPtr& clip, float volume, float pitch, bool loop) override {
    VoiceState* s = find(voice);
    if (!s) return;
    Mix_Chunk* chunk = clip && usable(*clip) ? chunkFor(clip, clampPitch(pitch)) : nullptr;
    if (!chunk) {
      Mix_HaltChannel(s->channel);
      *s = VoiceState::on(s->channel);
      return;
    }
    Mix_Volume(s->channel, mixVolume(volume));
    if (bus_) {
      // SDL_mixer drops a channel's effects when its chunk ends or is cut, so the bus is
      // joined again for every play, before it starts.
      Mix_HaltChannel(s->channel);
      Mix_UnregisterAllEffects(s->channel);
      Mix_RegisterEffect(s->channel, busAdd, nullptr, bus_.get());
    }
    if (Mix_PlayChannel(s->channel, chunk, loop ? -1 : 0) < 0) {
      log::warning(std::string("audio: cannot play '") + clip->name + "': " + Mix_GetError());
      *s = VoiceState::on(s->channel);
      return;
    }
    s->clip = clip;
    s->chunk = chunk;
    s->paused = false;
  }

  void pause(Voice voice) override {
    VoiceState* s = find(voice);
    if (!s || !isPlaying(voice)) return;
    Mix_Pause(s->channel);
    s->paused = true;
  }

  void resume(Voice voice) override {
    VoiceState* s = find(voice);
    if (!s || !s->paused) return;
    Mix_Resume(s->channel);
    s->paused = false;
  }

  void stop(Voice voice) override {
    VoiceState* s = find(voice);
    if (!s) return;
    Mix_HaltChannel(s->channel);
    s->chunk = nullptr;
    s->paused = false;
  }

  void setVolume(Voice voice, float volume) override {
    if (VoiceState* s = find(voice)) Mix_Volume(s->channel, mixVolume(volume));
  }

  bool isPlaying(Voice voice) const override {
    const VoiceState* s = find(voice);
    return s && ownsChannel(*s) && !Mix_Paused(s->channel);
  }

  bool isPaused(Voice voice) const override {
    const VoiceState* s = find(voice);
    return s && s->paused && ownsChannel(*s);
  }

 private:
  struct VoiceState {
    int channel = -1;
    ClipPtr clip;  // keeps the clip, and so its cached chunk, alive while the voice may sound
    Mix_Chunk* chunk = nullptr;
    bool paused = false;
    static VoiceState on(int ch) {
      VoiceState v;
      v.channel = ch;
      return v;
    }
  };
  struct CachedChunk {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };

  static int mixVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

  static bool ownsChannel(const VoiceState& s) {
    return s.chunk && Mix_Playing(s.channel) && Mix_GetChunk(s.channel) == s.chunk;
  }

  const VoiceState* find(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }
  VoiceState* find(Voice voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
  }

  Mix_Chunk* chunkFor(const ClipPtr& clip, float pitch) {
    const int step = pitchStep(pitch);
    const std::pair key{clip.get(), step};
    if (auto it = chunks_.find(key); it != chunks_.end()) {
      if (it->second.clip.lock() == clip) return it->second.chunk;
      // A new clip where a freed one lived.
      Mix_FreeChunk(it->second.chunk);
      chunks_.erase(it);
    }
    dropExpired();
    const float quantized = step == 0 ? 1.f : static_cast<float>(std::exp2(step / 120.0));
    std::vector<std::int16_t> shifted;
    if (step != 0) shifted = resample(*clip, quantized);
    const std::vector<std::int16_t>& samples = step == 0 ? clip->samples : shifted;
    Mix_Chunk* chunk = chunkInDeviceFormat(samples, clip->sampleRate, clip->channels, step == 0);
    if (!chunk) {
      const std::vector<std::uint8_t> wav = wavFile(samples, clip->sampleRate, clip->channels);
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    }
    if (!chunk) {
      log::warning(std::string("audio: cannot convert '") + clip->name + "': " + Mix_GetError());
      return nullptr;
    }
    chunks_.emplace(key, CachedChunk{clip, chunk});
    return chunk;
  }

  // Clips nobody holds any more cannot be on a channel (voices hold theirs), so their chunks go.
  void dropExpired() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (it->second.clip.expired()) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::unique_ptr<MixBus> bus_;
  std::map<Voice, VoiceState> voices_;
  std::map<std::pair<const AudioClip*, int>, CachedChunk> chunks_;
  std::vector<int> freeChannels_;
  int channelsUsed_ = 0;
  int allocated_ = 0;
  Voice nextVoice_ = 1;
};

}  // namespace

MixLimiter::MixLimiter(int sampleRate)
    : release_(1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))) {}

void MixLimiter::process(float* samples, std::size_t frames, int channels) {
  const auto ch = static_cast<std::size_t>(std::max(1, channels));
  for (std::size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * ch;
    float peak = 0.f;
    for (std::size_t c = 0; c < ch; ++c) {
      frame[c] *= kHeadroom;
      peak = std::max(peak, std::abs(frame[c]));
    }
    const float allowed = peak > kCeiling ? kCeiling / peak : 1.f;
    gain_ = allowed < gain_ ? allowed : gain_ + (allowed - gain_) * release_;
    for (std::size_t c = 0; c < ch; ++c) frame[c] *= gain_;
  }
}

void framesForDevice(const std::int16_t* in, std::size_t frames, int inChannels, std::int16_t* out, int outChannels) {
  for (std::size_t f = 0; f < frames; ++f) {
    if (inChannels == outChannels) {
      for (int c = 0; c < outChannels; ++c) out[f * outChannels + c] = in[f * inChannels + c];
    } else if (inChannels == 1) {
      out[f * 2] = out[f * 2 + 1] = in[f];
    } else {
      out[f] = static_cast<std::int16_t>((static_cast<int>(in[f * 2]) + static_cast<int>(in[f * 2 + 1])) / 2);
    }
  }
}

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
  if (g_deviceOpen.exchange(true)) {
    log::warning("audio: the mixer is already open for another device");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("audio: no audio subsystem: ") + SDL_GetError());
    g_deviceOpen = false;
    return nullptr;
  }
  // Every sound the game makes is mono and none is panned: a mono mix sounds the same on both
  // speakers (SDL spreads it) at half the mixing and half the memory of stereo chunks.
  // 16-bit always (SDL converts for the hardware): the mix bus works on it.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 1, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE) != 0) {
    log::warning(std::string("audio: cannot open an audio device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
    return nullptr;
  }
  // SDL_mixer marks a paused channel with the tick it paused at, and tick 0 reads as not
  // paused: a pause in SDL's first millisecond would not hold.
  while (SDL_GetTicks64() == 0) SDL_Delay(1);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  const char* driver = SDL_GetCurrentAudioDriver();
  log::info("audio: " + std::string(driver ? driver : "?") + ", " + std::to_string(rate) + " Hz, " +
            std::to_string(channels) + " channels, " + std::to_string(SDL_AUDIO_BITSIZE(format)) + "-bit");
  return std::make_unique<SdlAudioDevice>();
}

}  // namespace engine
