#include "platform/desktop/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/text.h"
#include "platform/core/world.h"
#include "platform/desktop/picture_parts.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"

namespace engine {

namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMaxRasterSide = 4096;
// A sprite zoomed far past the screen is stretched from this many pixels rather than rasterised bigger.
constexpr double kMaxRasterPixels = 4096.0 * 2048.0;
constexpr double kFontIdleSeconds = 10.0;
constexpr int kGlowSize = 128;
constexpr float kPi = 3.14159265358979f;
const Color kNoCameraColor = Color::rgb(38, 38, 42);

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Uint8 to8(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.f)); }

Color clampColor(Color c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

bool finite(float v) { return std::isfinite(v); }

/// Raster sizes come in steps of 12%, so a sprite that grows smoothly is redrawn now and then, not every frame.
int bucket(float pixels) {
  if (!(pixels > 8.f)) return 8;
  pixels = std::min(pixels, 65536.f);  // the request is capped later; this keeps the maths finite
  double steps = std::ceil(std::log(static_cast<double>(pixels) / 8.0) / std::log(1.12) - 1e-6);
  return static_cast<int>(std::ceil(8.0 * std::pow(1.12, steps) - 1e-6));
}

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

void setMods(SDL_Texture* t, Color c, SDL_BlendMode blend) {
  SDL_SetTextureColorMod(t, to8(c.r), to8(c.g), to8(c.b));
  SDL_SetTextureAlphaMod(t, to8(c.a));
  SDL_SetTextureBlendMode(t, blend);
}

SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace

struct SdlRenderer::Impl {
  SDL_Renderer* r;
  std::filesystem::path assets;
  bool ttfReady = false;
  double now = 0.0;
  double lastIdleSweep = 0.0;
  std::atomic<long> rasterizations{0};

  // --- SVG pictures
  struct Picture {
    int reqW = 0, reqH = 0;  // the size asked of the rasteriser: with `mask`, the cache key
    bool mask = false;       // white with the sprite's alpha, for materials that colour it themselves
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;        // the picture's size as drawn: its aspect and the box it fits
    int texW = 0, texH = 0;  // the rasterised pixels: fewer than w × h for a flat picture
    // What of those the texture keeps (the texture is held.w × held.h) and the blocks of it
    // worth drawing; see findPictureParts.
    SDL_Rect held{0, 0, 0, 0};
    std::vector<SDL_Rect> parts;
    bool opaque = false, blank = false;
    double lastUsed = 0.0;
    std::size_t bytes() const { return static_cast<std::size_t>(held.w) * static_cast<std::size_t>(held.h) * 4u; }
  };
  struct Source {
    bool generated = false;
    bool loaded = false;
    bool failed = false;
    std::string svg;
    float aspect = 0.f;  // width / height, once a rasterisation told it
    // One colour all over (a plain box, a mask): a small texture stretched looks the same as a
    // big one, and a full-screen one costs a long rasterisation and megabytes for nothing.
    enum class Flat { Unknown, Yes, No } flat = Flat::Unknown;
    std::vector<Picture> pictures;
    bool opaque = false;  // a picture of it hides everything behind it (but perhaps a rim pixel)
    unsigned serial = 0;  // a job's result for a source since replaced is dropped
    struct Asked {
      int rw, rh;
      bool mask, probe;  // probe: the aspect is not known yet, so neither is the size
      bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;  // jobs not back yet
  };
  std::unordered_map<std::string, Source, StringHash, std::equal_to<>> sources;
  unsigned serials = 0;

  // A frame never waits for a rasterisation: a picture it has not got goes to the workers as
  // a job, the frame draws without it (or from another size of it), and a later frame turns
  // the finished surface into a texture, on this thread, as textures must be.
  struct Job {
    std::string name;
    unsigned serial = 0;
    Source::Asked key{};
    std::string svg;  // a copy: the source may be replaced while the job runs
    float boxW = 0.f, boxH = 0.f;
    bool cover = false, mask = false;
    float aspect = 0.f;  // 0: a cover job learns it from a small probe first
    Source::Flat flat = Source::Flat::Unknown;
    // What came back.
    float learnt = 0.f;
    bool detailed = false;  // the probe showed the art is not one colour
    int rw = 0, rh = 0;     // the request the picture answers
    SDL_Surface* small = nullptr;
    SDL_Surface* full = nullptr;
    std::optional<PictureParts> fullParts;  // found here, so the frame that uploads it need not scan it
    std::string error;
    void release() {
      SDL_FreeSurface(small);
      SDL_FreeSurface(full);
      small = full = nullptr;
    }
  };

  /// Runs on a worker: touches nothing of the renderer but the rasterisation count.
  static void work(Job& j, std::atomic<long>& count) {
    auto raster = [&](int w, int h, bool mask) {
      ++count;
      SDL_Surface* surface = rasteriseText(j.svg, w, h, mask);
      if (!surface) j.error = IMG_GetError();  // SDL's errors are per thread
      return surface;
    };
    float aspect = j.aspect;
    SDL_Surface* probe = nullptr;
    if (j.cover && aspect <= 0.f) {
      // A stretched sprite is rasterised to cover its box, which needs its aspect: a small
      // rasterisation tells it, rather than a full-size one thrown away.
      if (!(probe = raster(kAspectProbeSide, kAspectProbeSide, false))) return;
      aspect = j.learnt = static_cast<float>(probe->w) / static_cast<float>(probe->h);
    }
    std::tie(j.rw, j.rh) = request(aspect, j.boxW, j.boxH, j.cover);
    if (mayBeFlat(j.flat, j.svg, j.rw, j.rh)) {
      j.detailed = probe && !uniform(probe);
      if (!j.detailed) {
        auto [sw, sh] = flatSize(j.rw, j.rh);
        j.small = raster(sw, sh, j.mask);
        if (j.small && uniform(j.small)) {
          SDL_FreeSurface(probe);
          return;
        }
      }
    }
    SDL_FreeSurface(probe);
    j.full = raster(j.rw, j.rh, j.mask);
    if (j.full) j.fullParts = findPictureParts(j.full);
  }

  /// Two to three threads that rasterise jobs in the order asked, those the frame draws first.
  class Workers {
   public:
    ~Workers() { stop(); }
    void push(Job j, bool ahead, std::atomic<long>& count) {
      std::lock_guard lock(m_);
#ifdef __EMSCRIPTEN__
      // The browser build has no threads: the frame makes the jobs itself when it takes them.
      count_ = &count;
      (ahead ? ahead_ : now_).push_back(std::move(j));
      return;
#endif
      if (threads_.empty()) {
        const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 3u);
        for (unsigned i = 0; i < n; ++i)
          threads_.emplace_back([this, &count] {
            run(count);
            SDL_TLSCleanup();  // a failed rasterisation left its error in SDL's storage for this thread
          });
      }
      (ahead ? ahead_ : now_).push_back(std::move(j));
      wake_.notify_one();
    }
    /// A job asked ahead that the frame now draws joins the drawn ones.
    void hurry(const std::string& name, unsigned serial, const Source::Asked& key) {
      std::lock_guard lock(m_);
      auto it = std::find_if(ahead_.begin(), ahead_.end(),
                             [&](const Job& j) { return j.serial == serial && j.key == key && j.name == name; });
      if (it == ahead_.end()) return;
      now_.push_back(std::move(*it));
      ahead_.erase(it);
    }
    /// Finished jobs in the order they finished, up to about `bytes` of pixels (one at least).
    std::vector<Job> take(std::size_t bytes) {
#ifdef __EMSCRIPTEN__
      makeHere(false);
#endif
      std::vector<Job> out;
      std::lock_guard lock(m_);
      std::size_t taken = 0;
      while (!done_.empty() && (out.empty() || taken < bytes)) {
        for (SDL_Surface* surface : {done_.front().small, done_.front().full})
          if (surface) taken += static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4u;
        out.push_back(std::move(done_.front()));
        done_.pop_front();
      }
      return out;
    }
    /// Once nothing is left to make, a worker hands back the pages the pictures' rasterising
    /// and their surfaces (freed on the render thread when uploaded) leave in its arena.
    void releaseWhenIdle() {
      std::lock_guard lock(m_);
      if (threads_.empty()) return;
      release_ = true;
      wake_.notify_one();
    }
    void waitIdle() {
#ifdef __EMSCRIPTEN__
      makeHere(true);
#endif
      std::unique_lock lock(m_);
      idle_.wait(lock, [&] { return now_.empty() && ahead_.empty() && busy_ == 0; });
    }
    void stop() {
      {
        std::lock_guard lock(m_);
        stopping_ = true;
        wake_.notify_all();
      }
      for (std::thread& t : threads_) t.join();
      threads_.clear();
      for (auto* queue : {&now_, &ahead_, &done_}) {
        for (Job& j : *queue) j.release();
        queue->clear();
      }
    }

   private:
#ifdef __EMSCRIPTEN__
    /// What the frame draws, all of it; what is asked ahead, a few milliseconds of it a frame
    /// (all of it when `everything`), so a scene's pictures come while its cover is up.
    void makeHere(bool everything) {
      const auto start = std::chrono::steady_clock::now();
      auto left = [&] { return everything || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(4); };
      while (!now_.empty() || (!ahead_.empty() && left())) {
        std::deque<Job>& from = now_.empty() ? ahead_ : now_;
        Job j = std::move(from.front());
        from.pop_front();
        work(j, *count_);
        done_.push_back(std::move(j));
      }
    }
    std::atomic<long>* count_ = nullptr;
#endif
    void run(std::atomic<long>& count) {
      std::unique_lock lock(m_);
      for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !now_.empty() || !ahead_.empty() || release_; });
        if (stopping_) return;
        if (now_.empty() && ahead_.empty()) {
          release_ = false;
          lock.unlock();
          releaseFreedMemory();
          lock.lock();
          continue;
        }
        std::deque<Job>& from = now_.empty() ? ahead_ : now_;
        Job j = std::move(from.front());
        from.pop_front();
        ++busy_;
        lock.unlock();
        work(j, count);
        lock.lock();
        --busy_;
        done_.push_back(std::move(j));
        if (now_.empty() && ahead_.empty() && busy_ == 0) idle_.notify_all();
      }
    }
    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::deque<Job> now_, ahead_, done_;
    int busy_ = 0;
    bool stopping_ = false;
    bool release_ = false;
    std::vector<std::thread> threads_;
  };
  Workers workers;
  bool complete = false;      // every frame waits for its pictures
  bool askingAhead = false;   // the sprite asked for is not drawn yet
  int missing = 0;            // pictures this frame did without
  int lastMissing = 0;
  SDL_Surface* brought = nullptr;  // a finished small rasterisation, for flatPicture to take
  static constexpr std::size_t kUploadBytes = 6u << 20;  // of new textures a frame, about
  std::size_t pictureBytes = 0;
  std::size_t pictureCount = 0;
  int libraryVersion = -1;
  std::unordered_set<std::string> warned;

  // --- text
  struct TextKey {
    std::string text;
    int pt = 0;
    bool bold = false;
    int wrap = -1;  // -1 one line; 0 breaks at newlines only; > 0 wraps at this many pixels
    int align = 0;
    bool operator==(const TextKey&) const = default;
  };
  struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
      std::size_t h = std::hash<std::string>{}(k.text);
      for (int v : {k.pt, k.bold ? 1 : 0, k.wrap, k.align}) h = h * 1000003u ^ std::hash<int>{}(v);
      return h;
    }
  };
  struct Text {
    SDL_Texture* texture = nullptr;
    bool rendered = false;
    int w = 0, h = 0;  // measured (one line) or rendered size
    double lastUsed = 0.0;
    std::size_t bytes() const { return texture ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u : 0u; }
  };
  std::unordered_map<TextKey, Text, TextKeyHash> texts;
  std::size_t textBytes = 0;
  struct Font {
    TTF_Font* font = nullptr;
    double lastUsed = 0.0;
  };
  std::map<std::pair<bool, int>, Font> fonts;
  bool fontWarned = false;
  bool textWarned = false;

  SDL_Texture* glow = nullptr;
  std::vector<SDL_Vertex> scratch;
  std::vector<int> scratchIndices;

  Impl(SDL_Renderer* renderer, std::filesystem::path dir) : r(renderer), assets(std::move(dir)) {
    if (TTF_Init() == 0) ttfReady = true;
    else log::error(std::string("SDL_ttf could not start: ") + TTF_GetError());
  }

  ~Impl() {
    workers.stop();
    for (auto& [name, s] : sources)
      for (Picture& p : s.pictures) SDL_DestroyTexture(p.texture);
    for (auto& [k, t] : texts)
      if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts) TTF_CloseFont(f.font);
    if (glow) SDL_DestroyTexture(glow);
    for (auto& [key, t] : targets) t.drop();
    dropWorldTarget();
    if (ttfReady) TTF_Quit();
  }

  void warnOnce(const std::string& key, const std::string& line) {
    if (warned.insert(key).second) log::warning(line);
  }

  // ---------------------------------------------------------------- pictures

  void dropPicture(Picture& p) {
    SDL_DestroyTexture(p.texture);
    p.texture = nullptr;
    pictureBytes -= p.bytes();
    --pictureCount;
  }

  /// After the sprite library changed: forgets the generated art whose text is not what it
  /// was (or was missing), keeping the rest, since a scene registering its own art would
  /// otherwise cost every cached picture (the cover's among them) a new rasterisation.
  void dropChangedGenerated() {
    for (auto it = sources.begin(); it != sources.end();) {
      const std::string* text = it->second.generated ? SpriteLibrary::find(it->first) : nullptr;
      if (it->second.generated && (it->second.failed || !text || *text != it->second.svg)) {
        for (Picture& p : it->second.pictures) dropPicture(p);
        it = sources.erase(it);
      } else {
        ++it;
      }
    }
  }

  bool loadSource(const std::string& name, Source& s) {
    s.generated = name.starts_with("gen:");
    if (s.generated) {
      const std::string* text = SpriteLibrary::find(name);
      if (!text) {
        warnOnce(name, "sprite '" + name + "' is not in the sprite library; it is not drawn");
        return false;
      }
      s.svg = *text;
    } else {
      std::ifstream in(assets / name, std::ios::binary);
      if (!in) {
        warnOnce(name, "sprite '" + name + "' was not found under " + assets.string() + "; it is not drawn");
        return false;
      }
      std::ostringstream bytes;
      bytes << in.rdbuf();
      s.svg = bytes.str();
    }
    s.loaded = true;
    return true;
  }

  /// Touches nothing of the renderer, so any thread may call it.
  static SDL_Surface* rasteriseText(const std::string& svg, int w, int h, bool mask) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (surface && (surface->w <= 0 || surface->h <= 0)) {
      SDL_FreeSurface(surface);
      surface = nullptr;
    }
    if (surface && mask) surface = whiten(surface);
    return surface;
  }

  /// Keeps the alpha and makes every pixel white, so vertex colours alone give the colour.
  static SDL_Surface* whiten(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return nullptr;
    if (SDL_LockSurface(rgba) == 0) {
      for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
      }
      SDL_UnlockSurface(rgba);
    }
    return rgba;
  }

  /// The request that gives at least w × h pixels: stretched sprites need the picture to cover
  /// the box; `contain` keeps the rasteriser's own fit (it preserves the aspect).
  static std::pair<int, int> request(float aspect, float w, float h, bool cover) {
    double rw = bucket(w), rh = bucket(h);
    if (cover && aspect > 0.f) {
      rw = std::max(rw, std::ceil(rh * aspect));
      rh = std::max(rh, std::ceil(rw / aspect));
    }
    double shrink = std::min({1.0, kMaxRasterSide / rw, kMaxRasterSide / rh, std::sqrt(kMaxRasterPixels / (rw * rh))});
    return {std::max(1, static_cast<int>(rw * shrink)), std::max(1, static_cast<int>(rh * shrink))};
  }

  /// A texture of the sprite for a box of w × h screen pixels, or nullptr (warned once, or
  /// not made yet). One not made yet is asked for and, meanwhile, another size stands in.
  Picture* picture(const std::string& name, float w, float h, bool cover, bool mask = false) {
    auto it = sources.find(std::string_view(name));
    if (it == sources.end()) {
      it = sources.emplace(name, Source{}).first;
      it->second.serial = ++serials;
    }
    Source& s = it->second;
    if (s.failed) return nullptr;
    if (!s.loaded && !loadSource(name, s)) {
      s.failed = true;
      return nullptr;
    }
    if (cover && s.aspect <= 0.f) {
      ask(name, s, {0, 0, mask, true}, w, h, cover);
      return nullptr;
    }
    auto [rw, rh] = request(s.aspect, w, h, cover);
    for (Picture& p : s.pictures)
      if (p.reqW == rw && p.reqH == rh && p.mask == mask) {
        p.lastUsed = now;
        return &p;
      }
    ask(name, s, {rw, rh, mask, false}, w, h, cover);
    return askingAhead ? nullptr : standIn(s, rw, rh, mask);
  }

  void ask(const std::string& name, Source& s, Source::Asked key, float w, float h, bool cover) {
    if (!askingAhead) ++missing;
    if (std::find(s.asked.begin(), s.asked.end(), key) != s.asked.end()) {
      if (!askingAhead) workers.hurry(name, s.serial, key);
      return;
    }
    s.asked.push_back(key);
    Job j;
    j.name = name;
    j.serial = s.serial;
    j.key = key;
    j.svg = s.svg;
    j.boxW = w;
    j.boxH = h;
    j.cover = cover;
    j.mask = key.mask;
    j.aspect = s.aspect;
    j.flat = s.flat;
    workers.push(std::move(j), askingAhead, rasterizations);
  }

  /// The held picture of the source nearest in size to rw × rh, drawn scaled until that one is made.
  Picture* standIn(Source& s, int rw, int rh, bool mask) {
    Picture* best = nullptr;
    double bestGap = 0.0;
    for (Picture& p : s.pictures) {
      if (p.mask != mask) continue;
      const double gap = std::fabs(std::log(static_cast<double>(p.reqW) * p.reqH / (static_cast<double>(rw) * rh)));
      if (!best || gap < bestGap) best = &p, bestGap = gap;
    }
    if (best) best->lastUsed = now;
    return best;
  }

  /// Finished jobs become pictures, up to `bytes` of new textures.
  void collect(std::size_t bytes) {
    std::vector<Job> jobs = workers.take(bytes);
    for (Job& j : jobs) {
      auto it = sources.find(std::string_view(j.name));
      if (it == sources.end() || it->second.serial != j.serial) {
        j.release();
        continue;
      }
      Source& s = it->second;
      std::erase(s.asked, j.key);
      if (j.learnt > 0.f && s.aspect <= 0.f) s.aspect = j.learnt;
      if (j.detailed) s.flat = Source::Flat::No;
      if (!j.small && !j.full) {
        warnOnce(j.name, "sprite '" + j.name + "' could not be rasterised (" + j.error + "); it is not drawn");
        s.failed = true;
        continue;
      }
      if (j.small) {
        brought = j.small;
        j.small = nullptr;
        const bool flat = flatPicture(s, j.rw, j.rh, j.mask) != nullptr;
        SDL_FreeSurface(takeBrought());  // when flatPicture did not want it
        if (flat) {
          j.release();
          continue;
        }
      }
      // A one-colour guess that did not hold is simply asked again by the next frame.
      if (!j.full) continue;
      if (s.aspect <= 0.f) s.aspect = static_cast<float>(j.full->w) / static_cast<float>(j.full->h);
      const bool kept = keepNew(s, j.rw, j.rh, j.mask, j.full, j.fullParts ? &*j.fullParts : nullptr);
      j.full = nullptr;
      if (!kept) {
        warnOnce(j.name, "sprite '" + j.name + "' could not become a texture (" + SDL_GetError() + "); it is not drawn");
        s.failed = true;
      }
    }
    if (!jobs.empty()) workers.releaseWhenIdle();
  }

  /// The small rasterisation of a flat picture: the one a job brought, if any.
  SDL_Surface* takeBrought() {
    SDL_Surface* surface = brought;
    brought = nullptr;
    return surface;
  }

  static constexpr int kAspectProbeSide = 128;

  /// Files `surface` (freed) as the source's picture for the request rw × rh; `parts`, when
  /// known, are the surface's.
  bool keepRasterised(Source& s, int rw, int rh, bool mask, SDL_Surface* surface, const PictureParts* parts = nullptr) {
    Picture p;
    p.reqW = rw;
    p.reqH = rh;
    p.mask = mask;
    p.w = p.texW = surface->w;
    p.h = p.texH = surface->h;
    return keep(s, p, surface, parts);
  }

  /// Makes the texture of `p` from `surface` (freed) and files it with the source's pictures.
  /// A big picture keeps only what shows of it; a mask is kept whole (the sky's ramp draws
  /// through it as one quad) and only learns whether it hides anything.
  bool keep(Source& s, Picture p, SDL_Surface* surface, const PictureParts* parts = nullptr) {
    p.held = {0, 0, surface->w, surface->h};
    PictureParts found = parts ? *parts : findPictureParts(surface);
    p.opaque = found.opaque;  // known of small ones too: a one-colour box may cover the screen
    if (found.opaqueInside && !p.mask) s.opaque = true;
    if (static_cast<long long>(surface->w) * surface->h >= kPartsMinPixels) {
      if (!p.mask) {
        p.blank = found.blank;
        if (!found.blank) {
          p.held = found.held;
          p.parts = std::move(found.parts);
        }
      }
    }
    // Nothing samples it: a blank picture is drawn as nothing, and the ramp through a mask that
    // hides nothing is a plain quad. A texel keeps the picture's bookkeeping whole.
    if (p.blank || (p.mask && p.opaque)) {
      p.held = {0, 0, 1, 1};
      p.parts.clear();
    }
    SDL_Surface* kept = surface;
    if (p.held.w != surface->w || p.held.h != surface->h) {
      auto* first = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(p.held.y) * surface->pitch + p.held.x * 4;
      kept = SDL_CreateRGBSurfaceWithFormatFrom(first, p.held.w, p.held.h, 32, surface->pitch, surface->format->format);
    }
    p.texture = kept ? makeTexture(r, kept) : nullptr;
    if (kept != surface) SDL_FreeSurface(kept);
    SDL_FreeSurface(surface);
    if (!p.texture) return false;
    p.lastUsed = now;
    pictureBytes += p.bytes();
    ++pictureCount;
    s.pictures.push_back(p);
    return true;
  }

  static constexpr long long kPartsMinPixels = 128 * 128;

  // Whatever an opaque picture over the whole screen hides is still laid out, and its pictures
  // and texts made, so it is ready when the cover goes; only its pixels are not filled.
  bool hidden = false;
  void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    if (!hidden) SDL_RenderCopyF(r, t, src, dst);
  }
  void copyEx(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle, const SDL_FPoint* centre, SDL_RendererFlip flip) {
    if (!hidden) SDL_RenderCopyExF(r, t, src, dst, angle, centre, flip);
  }
  void geometry(SDL_Texture* t, const SDL_Vertex* vertices, int count, const int* indices, int indexCount) {
    if (!hidden) SDL_RenderGeometry(r, t, vertices, count, indices, indexCount);
  }
  void fillRect(const SDL_FRect* rect) {
    if (!hidden) SDL_RenderFillRectF(r, rect);
  }
  void fillRects(const SDL_FRect* rects, int count) {
    if (!hidden) SDL_RenderFillRectsF(r, rects, count);
  }

  /// The picture over `dst` (its whole box), turned by `angle` degrees about the box's centre;
  /// `fill` keeps that share of it from the left, as a filling bar does.
  void drawPicture(const Picture& p, SDL_FRect dst, float angle, int flip, float fill = 1.f) {
    if (p.blank || !p.texture) return;
    const float sx = dst.w / static_cast<float>(p.texW), sy = dst.h / static_cast<float>(p.texH);
    const float cut = static_cast<float>(p.texW) * fill;
    const SDL_FPoint centre{dst.x + dst.w / 2.f, dst.y + dst.h / 2.f};
    auto one = [&](SDL_Rect part) {  // in the held texture's pixels
      const int x = p.held.x + part.x, y = p.held.y + part.y;
      if (fill < 1.f) {
        if (static_cast<float>(x) >= cut) return;
        part.w = std::min(part.w, std::max(1, static_cast<int>(std::lround(cut)) - x));
      }
      const float px = (flip & SDL_FLIP_HORIZONTAL) ? static_cast<float>(p.texW - x - part.w) : static_cast<float>(x);
      const float py = (flip & SDL_FLIP_VERTICAL) ? static_cast<float>(p.texH - y - part.h) : static_cast<float>(y);
      SDL_FRect to{dst.x + px * sx, dst.y + py * sy, static_cast<float>(part.w) * sx, static_cast<float>(part.h) * sy};
      SDL_FPoint about{centre.x - to.x, centre.y - to.y};
      if (angle == 0.f && flip == SDL_FLIP_NONE) copy(p.texture, &part, &to);
      else copyEx(p.texture, &part, &to, angle, &about, static_cast<SDL_RendererFlip>(flip));
    };
    if (p.parts.empty()) one({0, 0, p.held.w, p.held.h});
    else
      for (const SDL_Rect& part : p.parts) one(part);
  }

  static bool uniform(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool same = SDL_LockSurface(rgba) == 0;
    if (same) {
      const Uint32 first = *static_cast<const Uint32*>(rgba->pixels);
      for (int y = 0; same && y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; same && x < rgba->w; ++x) same = row[x] == first;
      }
      SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return same;
  }

  /// For a picture of one colour, a texture of at most kFlatSide pixels a side that stands for
  /// the requested size; nullptr when the source has any detail (found once, from a small
  /// rasterisation) or the request is small anyway.
  static constexpr std::size_t kFlatTextMax = 2048;  // detail-free art is short; long text is not probed
  static constexpr int kFlatSide = 64;
  static bool mayBeFlat(Source::Flat flat, const std::string& svg, int rw, int rh) {
    return flat != Source::Flat::No && std::max(rw, rh) > kFlatSide && svg.size() <= kFlatTextMax;
  }
  static std::pair<int, int> flatSize(int rw, int rh) {
    const double k = static_cast<double>(std::max(rw, rh)) / kFlatSide;
    return {std::max(1, static_cast<int>(std::ceil(rw / k))), std::max(1, static_cast<int>(std::ceil(rh / k)))};
  }
  Picture* flatPicture(Source& s, int rw, int rh, bool mask) {
    if (!mayBeFlat(s.flat, s.svg, rw, rh)) return nullptr;
    const double k = static_cast<double>(std::max(rw, rh)) / kFlatSide;
    SDL_Surface* small = takeBrought();
    if (!small) return nullptr;
    if (s.flat == Source::Flat::Unknown) s.flat = uniform(small) ? Source::Flat::Yes : Source::Flat::No;
    if (s.flat == Source::Flat::No) {
      SDL_FreeSurface(small);
      return nullptr;
    }
    Picture p;
    p.reqW = rw;
    p.reqH = rh;
    p.mask = mask;
    p.texW = small->w;
    p.texH = small->h;
    p.w = std::max(1, static_cast<int>(std::lround(small->w * k)));
    p.h = std::max(1, static_cast<int>(std::lround(small->h * k)));
    if (s.aspect <= 0.f) s.aspect = static_cast<float>(small->w) / static_cast<float>(small->h);
    if (!keep(s, p, small)) return nullptr;
    return &s.pictures.back();
  }

  // ---------------------------------------------------------------- text

  TTF_Font* font(bool bold, int pt) {
    if (!ttfReady) return nullptr;
    auto key = std::make_pair(bold, pt);
    if (auto it = fonts.find(key); it != fonts.end()) {
      it->second.lastUsed = now;
      return it->second.font;
    }
    TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, pt);
    if (!f) {
      if (!fontWarned) log::warning(std::string("font could not be opened (") + TTF_GetError() + "); text is not drawn");
      fontWarned = true;
      return nullptr;
    }
    fonts[key] = {f, now};
    return f;
  }

  Text* text(const std::string& content, int pt, bool bold, int wrap, int align) {
    TextKey key{content, pt, bold, wrap, align};
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.lastUsed = now;
      return &it->second;
    }
    TTF_Font* f = font(bold, pt);
    if (!f) return nullptr;
    Text t;
    t.lastUsed = now;
    if (wrap < 0) {
      // The one-line entry is measured first; it is only rendered if the line fits.
      if (TTF_SizeUTF8(f, content.c_str(), &t.w, &t.h) != 0) return nullptr;
    }
    return &texts.emplace(std::move(key), t).first->second;
  }

  // The top left of a surface too big for a texture; frees the original.
  static SDL_Surface* cropped(SDL_Surface* s) {
    SDL_Rect keep{0, 0, std::min(s->w, SdlRenderer::kMaxTextSide), std::min(s->h, SdlRenderer::kMaxTextSide)};
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, keep.w, keep.h, 32, s->format->format);
    if (out) {
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, &keep, out, nullptr);
    }
    SDL_FreeSurface(s);
    return out;
  }

  bool renderText(Text& t, const std::string& content, int pt, bool bold, int wrap, int align) {
    if (t.rendered) return t.texture != nullptr;
    t.rendered = true;
    TTF_Font* f = font(bold, pt);
    if (!f) return false;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    if (wrap < 0) {
      s = TTF_RenderUTF8_Blended(f, content.c_str(), white);
    } else {
      TTF_SetFontWrappedAlign(f, align);
      s = TTF_RenderUTF8_Blended_Wrapped(f, content.c_str(), white, static_cast<Uint32>(wrap));
    }
    if (s && (s->w > SdlRenderer::kMaxTextSide || s->h > SdlRenderer::kMaxTextSide)) s = cropped(s);
    if (s) {
      t.texture = makeTexture(r, s);
      t.w = s->w;
      t.h = s->h;
      SDL_FreeSurface(s);
    }
    if (!t.texture) {
      if (!textWarned) log::warning("text could not be drawn: " + std::string(s ? SDL_GetError() : TTF_GetError()));
      textWarned = true;
      return false;
    }
    textBytes += t.bytes();
    return true;
  }

  // ---------------------------------------------------------------- eviction

  void evict() {
    if (now - lastIdleSweep >= 0.5) {
      lastIdleSweep = now;
      for (auto& [name, s] : sources)
        std::erase_if(s.pictures, [&](Picture& p) {
          if (now - p.lastUsed <= kIdleSeconds) return false;
          dropPicture(p);
          return true;
        });
      std::erase_if(texts, [&](auto& entry) {
        if (now - entry.second.lastUsed <= kIdleSeconds) return false;
        textBytes -= entry.second.bytes();
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
      });
      std::erase_if(fonts, [&](auto& entry) {
        if (now - entry.second.lastUsed <= kFontIdleSeconds) return false;
        TTF_CloseFont(entry.second.font);
        return true;
      });
    }
    if (pictureBytes > kPictureBudget) {
      // Oldest first; whatever this frame drew stays even if that alone is over budget.
      std::vector<std::pair<double, std::pair<Source*, int>>> order;
      for (auto& [name, s] : sources)
        for (std::size_t i = 0; i < s.pictures.size(); ++i)
          if (s.pictures[i].lastUsed < now) order.push_back({s.pictures[i].lastUsed, {&s, static_cast<int>(i)}});
      std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& [t, where] : order) {
        if (pictureBytes <= kPictureBudget) break;
        dropPicture(where.first->pictures[static_cast<std::size_t>(where.second)]);
      }
      for (auto& [name, s] : sources) std::erase_if(s.pictures, [](const Picture& p) { return !p.texture; });
    }
    if (textBytes > kTextBudget) {
      std::vector<std::pair<double, const TextKey*>> order;
      for (auto& [k, t] : texts)
        if (t.texture && t.lastUsed < now) order.push_back({t.lastUsed, &k});
      std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<TextKey> doomed;
      std::size_t bytes = textBytes;
      for (auto& [t, k] : order) {
        if (bytes <= kTextBudget) break;
        bytes -= texts.at(*k).bytes();
        doomed.push_back(*k);
      }
      for (const TextKey& k : doomed) {
        auto it = texts.find(k);
        textBytes -= it->second.bytes();
        SDL_DestroyTexture(it->second.texture);
        texts.erase(it);
      }
    }
  }

  static bool drawsToScreen(const Camera& c) { return c.isLive() && !c.targetTexture; }

  static Camera* pickCamera(World& world) {
    Camera* first = nullptr;
    for (Camera* c : world.findObjectsOfType<Camera>()) {
      if (!drawsToScreen(*c)) continue;
      if (c->gameObject().compareTag("MainCamera")) return c;
      if (!first) first = c;
    }
    return first;
  }

  void clear(Color c) {
    SDL_SetRenderDrawColor(r, to8(c.r), to8(c.g), to8(c.b), 255);
    SDL_RenderClear(r);
  }

  // ---------------------------------------------------------------- render targets

  // A render texture is only ever seen blurred to an eighth of its size, so its camera draws
  // at a quarter of it: the blur's first two halvings for a sixteenth of the fill, the pause
  // menu's and home panels' backdrop no longer a second full-size world a frame.
  static constexpr int kTargetShrink = 4;
  struct Target {
    std::weak_ptr<RenderTexture> owner;  // the entry dies with its RenderTexture
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;          // the render texture's size
    int drawW = 0, drawH = 0;  // the pixels its camera draws
    unsigned releases = 0;
    std::array<SDL_Texture*, 4> blur{};  // the halvings the camera's picture needs to reach 1/8 of the size, then the 1/8 spread
    long blurredFrame = -1;
    void drop() {
      for (SDL_Texture*& t : blur) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
      }
      if (texture) SDL_DestroyTexture(texture);
      texture = nullptr;
      blurredFrame = -1;
    }
  };
  std::unordered_map<const RenderTexture*, Target> targets;
  long frameNumber = 0;
  SDL_Texture* screen = nullptr;  // the renderer's target when render() began

  void sweepTargets() {
    for (auto it = targets.begin(); it != targets.end();) {
      std::shared_ptr<RenderTexture> owner = it->second.owner.lock();
      if (!owner) {
        it->second.drop();
        it = targets.erase(it);
        continue;
      }
      if (owner->releaseCount() != it->second.releases) {
        it->second.drop();
        it->second.releases = owner->releaseCount();
      }
      ++it;
    }
  }

  SDL_Texture* makeTarget(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
  }

  /// The GPU side of a render texture, made on first use and again when its size changed.
  Target* target(const std::shared_ptr<RenderTexture>& rt, bool create) {
    auto it = targets.find(rt.get());
    if (it == targets.end()) {
      if (!create) return nullptr;
      it = targets.emplace(rt.get(), Target{rt, nullptr, 0, 0, 0, 0, rt->releaseCount(), {}, -1}).first;
    }
    Target& t = it->second;
    if (t.texture && (t.w != rt->width() || t.h != rt->height())) t.drop();
    if (!t.texture && create) {
      if (rt->width() <= 0 || rt->height() <= 0 || rt->width() > 16384 || rt->height() > 16384) {
        warnOnce("target:" + std::to_string(rt->width()) + "x" + std::to_string(rt->height()),
                 "render texture of " + std::to_string(rt->width()) + "x" + std::to_string(rt->height()) + " cannot be made; its camera draws nothing");
        return nullptr;
      }
      t.drawW = std::max(1, rt->width() / kTargetShrink);
      t.drawH = std::max(1, rt->height() / kTargetShrink);
      t.texture = makeTarget(t.drawW, t.drawH);
      if (!t.texture) {
        warnOnce("target", std::string("render texture could not be made (") + SDL_GetError() + "); its camera draws nothing");
        return nullptr;
      }
      t.w = rt->width();
      t.h = rt->height();
    }
    return t.texture ? &t : nullptr;
  }

  /// The render texture's picture this frame, blurred: halvings with linear filtering down to
  /// an eighth of its size average 8 × 8 blocks (the camera's quarter-size picture already
  /// stands for the first two), four offset copies at that size spread them over their
  /// neighbours, and drawing the result back up smooths it out. Made once a frame.
  SDL_Texture* blurred(const std::shared_ptr<RenderTexture>& rt) {
    if (!rt) return nullptr;
    Target* t = target(rt, false);
    if (!t) return nullptr;  // no camera has drawn into it yet
    if (t->blurredFrame == frameNumber) return t->blur[3];
    SDL_Texture* source = t->texture;
    int w = t->drawW, h = t->drawH;
    const int eighthW = std::max(1, t->w / 8), eighthH = std::max(1, t->h / 8);
    for (std::size_t i = 0; i < t->blur.size(); ++i) {
      if (i < 3) {
        if (w <= eighthW && h <= eighthH) {  // a halving the quarter-size picture does not need
          if (t->blur[i]) SDL_DestroyTexture(t->blur[i]);
          t->blur[i] = nullptr;
          continue;
        }
        w = std::max(eighthW, w / 2);
        h = std::max(eighthH, h / 2);
      }
      int have = 0, haveH = 0;
      if (t->blur[i]) SDL_QueryTexture(t->blur[i], nullptr, nullptr, &have, &haveH);
      if (t->blur[i] && (have != w || haveH != h)) {
        SDL_DestroyTexture(t->blur[i]);
        t->blur[i] = nullptr;
      }
      if (!t->blur[i] && !(t->blur[i] = makeTarget(w, h))) return nullptr;
      SDL_SetRenderTarget(r, t->blur[i]);
      SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(source, 255, 255, 255);
      SDL_SetTextureAlphaMod(source, 255);
      SDL_RenderCopy(r, source, nullptr, nullptr);
      if (i == 3) {
        // Each shifted copy blends in by 1/(n+1): an even average of the five.
        const std::array<SDL_Point, 4> shifts{SDL_Point{1, 0}, SDL_Point{-1, 0}, SDL_Point{0, 1}, SDL_Point{0, -1}};
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
        for (std::size_t k = 0; k < shifts.size(); ++k) {
          SDL_SetTextureAlphaMod(source, static_cast<Uint8>(std::lround(255.0 / static_cast<double>(k + 2))));
          SDL_Rect dst{shifts[k].x, shifts[k].y, w, h};
          SDL_RenderCopy(r, source, nullptr, &dst);
        }
        SDL_SetTextureAlphaMod(source, 255);
      }
      source = t->blur[i];
    }
    SDL_SetRenderTarget(r, currentTarget);
    t->blurredFrame = frameNumber;
    return t->blur[3];
  }

  SDL_Texture* currentTarget = nullptr;  // where the world or UI is being drawn now

  /// Cameras with a target draw first, by depth, then in creation order.
  void drawTargets(World& world) {
    std::vector<Camera*> cameras;
    for (Camera* c : world.findObjectsOfType<Camera>())
      if (c->isLive() && c->targetTexture) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) {
      if (!(c->orthographicSize > 0.f) || !finite(c->orthographicSize)) continue;
      std::shared_ptr<RenderTexture> rt = c->targetTexture;
      Target* t = target(rt, true);
      if (!t) continue;
      currentTarget = t->texture;
      SDL_SetRenderTarget(r, t->texture);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      clear(c->backgroundColor);
      drawWorld(world, *c, static_cast<float>(t->drawW), static_cast<float>(t->drawH), rt.get());
      t->blurredFrame = -1;  // a new picture: the blur is stale
    }
    currentTarget = screen;
    SDL_SetRenderTarget(r, screen);
  }

  // ---------------------------------------------------------------- world

  struct View {
    const Camera* camera;
    float w, h, ppu;
    Color light;
    const RenderTexture* into;  // the texture being drawn into, or null for the screen
    Vec2 toScreen(Vec2 world) const { return camera->worldToScreen(world, w, h); }
    /// Whether a box centred at `c` with half extents (hx, hy) touches the screen.
    bool visible(Vec2 c, float hx, float hy) const { return c.x + hx >= 0 && c.x - hx <= w && c.y + hy >= 0 && c.y - hy <= h; }
    /// Within half a screen of it: what the view may meet next.
    bool near(Vec2 c, float hx, float hy) const {
      return c.x + hx >= -w / 2.f && c.x - hx <= 1.5f * w && c.y + hy >= -h / 2.f && c.y - hy <= 1.5f * h;
    }
  };

  static Color lit(Color c, Color light) { return {c.r * light.r, c.g * light.g, c.b * light.b, c.a}; }
  static SDL_Color sdlColor(Color c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

  void drawMesh(const MeshRenderer& m, const View& v) {
    const std::size_t n = m.vertices.size();
    if (n < 3) return;
    const Material* material = m.effective();
    const bool ramp = material && material->shader() == Shader::SkyGradient;
    Color tint = material && !ramp ? material->color() : Color::white();
    float yLow = INFINITY, yHigh = -INFINITY;
    if (ramp)
      for (const MeshVertex& vert : m.vertices) yLow = std::min(yLow, vert.position.y), yHigh = std::max(yHigh, vert.position.y);
    const Transform& t = m.gameObject().transform;
    scratch.resize(n);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
      Vec2 p = v.toScreen(t.transformPoint(m.vertices[i].position));
      if (!finite(p.x) || !finite(p.y)) return;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      Color c = m.vertices[i].color;
      if (ramp) {
        // The ramp is the sky's final colour: the skylight does not darken it again.
        float f = yHigh > yLow ? (m.vertices[i].position.y - yLow) / (yHigh - yLow) : 0.f;
        c = c * lerp(material->getColor("Color_Bot"), material->getColor("Color_Top"), f);
      } else {
        c = lit(c * tint, v.light);
      }
      scratch[i] = {{p.x, p.y}, sdlColor(c), {0.f, 0.f}};
    }
    if (x1 < 0 || y1 < 0 || x0 > v.w || y0 > v.h) return;
    const int* indices = nullptr;
    int count = static_cast<int>(n - n % 3);
    if (!m.indices.empty()) {
      bool ok = m.indices.size() % 3 == 0;
      for (int i : m.indices) ok = ok && i >= 0 && static_cast<std::size_t>(i) < n;
      if (!ok) {
        warnOnce("mesh:" + m.gameObject().name(), "mesh on '" + m.gameObject().name() + "' has indices out of range; it is not drawn");
        return;
      }
      indices = m.indices.data();
      count = static_cast<int>(m.indices.size());
      geometry(nullptr, scratch.data(), static_cast<int>(n), indices, count);
    } else {
      geometry(nullptr, scratch.data(), count, nullptr, 0);
    }
  }

  /// A w × h box centred at `centre`, turned clockwise by `angle` degrees (SDL's sense), as
  /// corners top-left, top-right, bottom-right, bottom-left.
  static std::array<Vec2, 4> corners(Vec2 centre, float w, float h, float angle) {
    float rad = angle * kPi / 180.f, c = std::cos(rad), s = std::sin(rad);
    std::array<Vec2, 4> out{Vec2{-w / 2.f, -h / 2.f}, Vec2{w / 2.f, -h / 2.f}, Vec2{w / 2.f, h / 2.f}, Vec2{-w / 2.f, h / 2.f}};
    for (Vec2& p : out) p = centre + Vec2{p.x * c - p.y * s, p.x * s + p.y * c};
    return out;
  }

  /// Two triangles from `top` at the upper edge to `bottom` at the lower, through the
  /// texture's alpha when there is one (untextured: the plain box).
  void drawRamp(const std::array<Vec2, 4>& box, Color top, Color bottom, SDL_Texture* mask, bool flipH, bool flipV) {
    if (flipV) std::swap(top, bottom);
    float u0 = flipH ? 1.f : 0.f, u1 = 1.f - u0, v0 = flipV ? 1.f : 0.f, v1 = 1.f - v0;
    SDL_Color ct = sdlColor(clampColor(top)), cb = sdlColor(clampColor(bottom));
    std::array<SDL_Vertex, 4> quad{SDL_Vertex{{box[0].x, box[0].y}, ct, {u0, v0}}, SDL_Vertex{{box[1].x, box[1].y}, ct, {u1, v0}},
                                   SDL_Vertex{{box[2].x, box[2].y}, cb, {u1, v1}}, SDL_Vertex{{box[3].x, box[3].y}, cb, {u0, v1}}};
    static constexpr std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};
    if (mask) setMods(mask, Color::white(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    geometry(mask, quad.data(), 4, kQuad.data(), 6);
  }

  /// The blurred picture of `rt` over a box; false when there is nothing to show yet.
  bool drawBlurred(const Material& m, const View* v, SDL_FRect dst, float angle, Color tint) {
    std::shared_ptr<RenderTexture> rt = m.getTexture("_RenTex");
    if (!rt || (v && rt.get() == v->into)) return false;  // never sample the picture being drawn
    SDL_Texture* b = blurred(rt);
    if (!b) return false;
    setMods(b, clampColor(tint), SDL_BLENDMODE_BLEND);
    copyEx(b, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    return true;
  }

  void drawSprite(const SpriteRenderer& s, const View& v) {
    const Material* m = s.effective();
    const Shader shader = m ? m->shader() : Shader::Sprite;
    if (s.sprite.empty() && shader == Shader::Sprite) return;
    if (s.color.a <= 0.f) return;
    const Transform& t = s.gameObject().transform;
    Vec2 scale = t.lossyScale();
    float w = s.size.x * scale.x * v.ppu, h = s.size.y * scale.y * v.ppu;
    bool flipH = s.flipX != (w < 0.f), flipV = h < 0.f;
    w = std::fabs(w);
    h = std::fabs(h);
    if (!(w >= 0.25f && h >= 0.25f) || !finite(w) || !finite(h)) return;
    Vec2 centre = v.toScreen(t.position());
    float angle = -t.rotation();  // counter-clockwise in the world, clockwise for SDL
    float rad = angle * kPi / 180.f, ca = std::fabs(std::cos(rad)), sa = std::fabs(std::sin(rad));
    if (!finite(centre.x) || !finite(centre.y) || !finite(angle)) return;
    if (!v.visible(centre, (w * ca + h * sa) / 2.f, (w * sa + h * ca) / 2.f)) {
      if (v.near(centre, (w * ca + h * sa) / 2.f, (w * sa + h * ca) / 2.f)) askAhead(s.sprite, w, h, shader);
      return;
    }
    SDL_FRect dst{centre.x - w / 2.f, centre.y - h / 2.f, w, h};
    if (shader == Shader::SkyGradient) {
      SDL_Texture* mask = nullptr;
      if (!s.sprite.empty()) {
        Picture* p = picture(s.sprite, w, h, true, true);
        if (!p) return;
        if (!p->opaque) mask = p->texture;  // through a mask that hides nothing, the ramp is a plain quad
      }
      drawRamp(corners(centre, w, h, angle), m->getColor("Color_Top") * s.color, m->getColor("Color_Bot") * s.color, mask, flipH, flipV);
      return;
    }
    if (shader == Shader::Blur) {
      drawBlurred(*m, &v, dst, angle, lit(s.color * m->color(), v.light));
      return;
    }
    Color c = lit(m ? s.color * m->color() : s.color, v.light);
    if (c.a <= 0.f) return;
    Picture* p = picture(s.sprite, w, h, true);
    if (!p) return;
    setMods(p->texture, c, s.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    drawPicture(*p, dst, angle, (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0));
  }

  /// Art about to come into view is made before it does.
  void askAhead(const std::string& sprite, float w, float h, Shader shader) {
    if (sprite.empty() || shader == Shader::Blur) return;
    askingAhead = true;
    picture(sprite, w, h, true, shader == Shader::SkyGradient);
    askingAhead = false;
  }

  SDL_Texture* glowTexture() {
    if (glow) return glow;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kGlowSize, kGlowSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < kGlowSize; ++y)
      for (int x = 0; x < kGlowSize; ++x) {
        float dx = (static_cast<float>(x) + 0.5f) / (kGlowSize / 2.f) - 1.f;
        float dy = (static_cast<float>(y) + 0.5f) / (kGlowSize / 2.f) - 1.f;
        float f = 1.f - std::min(1.f, std::sqrt(dx * dx + dy * dy));
        Uint8* p = px + y * s->pitch + x * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = to8(f * f * (3.f - 2.f * f));  // smooth falloff to nothing at the rim
      }
    glow = makeTexture(r, s);
    SDL_FreeSurface(s);
    return glow;
  }

  void drawPointLight(const Light2D& l, const View& v) {
    float radius = l.radius * v.ppu;
    if (!(radius >= 0.5f) || !finite(radius) || l.intensity <= 0.f) return;
    Vec2 c = v.toScreen(l.gameObject().transform.position());
    if (!finite(c.x) || !finite(c.y) || !v.visible(c, radius, radius)) return;
    SDL_Texture* g = glowTexture();
    if (!g) return;
    Color tint = clampColor({l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, l.color.a});
    setMods(g, tint, SDL_BLENDMODE_ADD);
    SDL_FRect dst{c.x - radius, c.y - radius, 2.f * radius, 2.f * radius};
    copy(g, nullptr, &dst);
  }

  void flushParticles(SDL_Texture* texture, SDL_BlendMode blend) {
    if (!texture || scratch.empty()) return;
    setMods(texture, Color::white(), blend);
    geometry(texture, scratch.data(), static_cast<int>(scratch.size()), scratchIndices.data(),
                       static_cast<int>(scratchIndices.size()));
    scratch.clear();
    scratchIndices.clear();
  }

  /// Every live particle as a quad; quads that share a picture go out in one call (soft dots
  /// always do). Additive particles are lights of their own and the skylight leaves them be.
  void drawParticles(const ParticleSystem& ps, const View& v) {
    const int n = ps.particleCount();
    if (n <= 0) return;
    const SDL_BlendMode blend = ps.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* batch = nullptr;
    scratch.clear();
    scratchIndices.clear();
    for (int i = 0; i < n; ++i) {
      const ParticleSystem::Particle& p = ps.particles()[i];
      float side = p.size * v.ppu;
      if (!(side >= 0.25f) || !finite(side) || p.color.a <= 0.f) continue;
      Vec2 c = v.toScreen(ps.worldPosition(p));
      if (!finite(c.x) || !finite(c.y) || !finite(p.rotation) || !v.visible(c, side, side)) continue;
      SDL_Texture* texture = nullptr;
      float w = side, h = side;
      std::array<float, 4> held{0.f, 0.f, 1.f, 1.f};  // the texture's share of the picture: left, top, right, bottom
      if (ps.sprite.empty()) {
        texture = glowTexture();
      } else {
        Picture* pic = picture(ps.sprite, side, side, false);
        if (!pic) return;  // warned once; nothing of this emitter can draw
        if (pic->blank) continue;
        texture = pic->texture;
        const float tw = static_cast<float>(pic->texW), th = static_cast<float>(pic->texH);
        held = {static_cast<float>(pic->held.x) / tw, static_cast<float>(pic->held.y) / th,
                static_cast<float>(pic->held.x + pic->held.w) / tw, static_cast<float>(pic->held.y + pic->held.h) / th};
        // The picture keeps its own shape inside a side × side box.
        float aspect = static_cast<float>(pic->w) / static_cast<float>(pic->h);
        if (aspect > 1.f) h = side / aspect;
        else w = side * aspect;
      }
      if (!texture) return;
      if (texture != batch) {
        flushParticles(batch, blend);
        batch = texture;
      }
      SDL_Color colour = sdlColor(clampColor(ps.additive ? p.color : lit(p.color, v.light)));
      std::array<Vec2, 4> box = corners(c, w, h, -p.rotation);
      if (held != std::array<float, 4>{0.f, 0.f, 1.f, 1.f}) {
        const Vec2 across = box[1] - box[0], down = box[3] - box[0], origin = box[0];
        auto at = [&](float u, float v) { return origin + across * u + down * v; };
        box = {at(held[0], held[1]), at(held[2], held[1]), at(held[2], held[3]), at(held[0], held[3])};
      }
      int base = static_cast<int>(scratch.size());
      scratch.push_back({{box[0].x, box[0].y}, colour, {0.f, 0.f}});
      scratch.push_back({{box[1].x, box[1].y}, colour, {1.f, 0.f}});
      scratch.push_back({{box[2].x, box[2].y}, colour, {1.f, 1.f}});
      scratch.push_back({{box[3].x, box[3].y}, colour, {0.f, 1.f}});
      for (int k : {0, 1, 2, 0, 2, 3}) scratchIndices.push_back(base + k);
    }
    flushParticles(batch, blend);
  }

  void drawWorld(World& world, const Camera& camera, float w, float h, const RenderTexture* into) {
    View v{&camera, w, h, h / (2.f * camera.orthographicSize), Color::white(), into};
    std::vector<Light2D*> lights = world.findObjectsOfType<Light2D>();
    for (Light2D* l : lights)
      if (l->isLive() && l->kind == Light2D::Kind::Global) {
        v.light = clampColor({l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1.f});
        break;
      }

    struct Item {
      int layer, order;
      float z;
      std::uint64_t object, component;  // creation order
      const MeshRenderer* mesh;
      const SpriteRenderer* sprite;
      const ParticleSystem* particles;
    };
    std::vector<Item> items;
    auto add = [&](const Component& c, int layer, int order, const MeshRenderer* m, const SpriteRenderer* s, const ParticleSystem* p) {
      const GameObject& o = c.gameObject();
      items.push_back({layer, order, o.transform.z, o.serial(), c.serial(), m, s, p});
    };
    for (MeshRenderer* m : world.findObjectsOfType<MeshRenderer>())
      if (m->isLive()) add(*m, m->sortingLayer, m->sortingOrder, m, nullptr, nullptr);
    for (SpriteRenderer* s : world.findObjectsOfType<SpriteRenderer>())
      if (s->isLive()) add(*s, s->sortingLayer, s->sortingOrder, nullptr, s, nullptr);
    for (ParticleSystem* p : world.findObjectsOfType<ParticleSystem>())
      if (p->isLive() && p->particleCount() > 0) add(*p, p->sortingLayer, p->sortingOrder, nullptr, nullptr, p);
    // Among equals: further back (larger z) first, then older objects first, so nothing flickers.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      if (a.object != b.object) return a.object < b.object;
      return a.component < b.component;
    });
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const Item& it : items) {
      if (it.mesh) drawMesh(*it.mesh, v);
      else if (it.sprite) drawSprite(*it.sprite, v);
      else drawParticles(*it.particles, v);
    }
    for (Light2D* l : lights)
      if (l->isLive() && l->kind == Light2D::Kind::Point) drawPointLight(*l, v);
  }

  // ---------------------------------------------------------------- UI

  void fillRoundedRect(Rect rect, float radius, Color c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    radius = std::min({radius, rect.w / 2.f, rect.h / 2.f});
    if (!(radius >= 0.75f)) {
      SDL_SetRenderDrawColor(r, to8(c.r), to8(c.g), to8(c.b), to8(c.a));
      SDL_FRect f{rect.x, rect.y, rect.w, rect.h};
      fillRect(&f);
      return;
    }
    // A fan for the body and a one-pixel ring fading out around it, so the curves look smooth.
    const int segments = std::clamp(static_cast<int>(radius / 3.f), 3, 12);
    const std::array<Vec2, 4> centres{Vec2{rect.x + radius, rect.y + radius}, Vec2{rect.x + rect.w - radius, rect.y + radius},
                                      Vec2{rect.x + rect.w - radius, rect.y + rect.h - radius}, Vec2{rect.x + radius, rect.y + rect.h - radius}};
    SDL_Color solid{to8(c.r), to8(c.g), to8(c.b), to8(c.a)}, faded{solid.r, solid.g, solid.b, 0};
    scratch.clear();
    scratchIndices.clear();
    scratch.push_back({{rect.x + rect.w / 2.f, rect.y + rect.h / 2.f}, solid, {0, 0}});
    for (int corner = 0; corner < 4; ++corner)
      for (int i = 0; i <= segments; ++i) {
        float a = (180.f + 90.f * static_cast<float>(corner) + 90.f * static_cast<float>(i) / static_cast<float>(segments)) * kPi / 180.f;
        Vec2 n{std::cos(a), std::sin(a)};
        Vec2 edge = centres[static_cast<std::size_t>(corner)] + n * radius;
        Vec2 in = edge - n * 0.5f, out = edge + n * 0.5f;
        scratch.push_back({{in.x, in.y}, solid, {0, 0}});
        scratch.push_back({{out.x, out.y}, faded, {0, 0}});
      }
    const int ring = 4 * (segments + 1);
    for (int i = 0; i < ring; ++i) {
      int j = (i + 1) % ring;
      int in0 = 1 + 2 * i, out0 = in0 + 1, in1 = 1 + 2 * j, out1 = in1 + 1;
      scratchIndices.insert(scratchIndices.end(), {0, in0, in1, in0, out0, out1, in0, out1, in1});
    }
    geometry(nullptr, scratch.data(), static_cast<int>(scratch.size()), scratchIndices.data(),
                       static_cast<int>(scratchIndices.size()));
  }

  static Color selectableTint(const GameObject& o) {
    const Selectable* s = o.getComponent<Selectable>();
    if (!s || !s->isLive()) return Color::white();
    // Sliders and dropdowns have no tints of their own; they look as a default button does.
    static const Button defaults;
    const Button* b = dynamic_cast<const Button*>(s);
    if (!b) b = &defaults;
    if (!s->interactable) return b->disabledTint;
    return s->pressed() ? b->pressedTint : b->normalTint;
  }

  void drawImage(const Image& img, const GameObject& o, Rect rect, float scale) {
    Color c = img.color * selectableTint(o);
    float fill = clamp01(img.fillAmount);
    if (c.a <= 0.f || fill <= 0.f) return;
    if (img.material) {
      // The material fills the whole rectangle; fillAmount and corners are for plain images.
      const Material& m = *img.material;
      SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
      if (m.shader() == Shader::Blur) {
        drawBlurred(m, nullptr, dst, 0.f, c * m.color());
        return;
      }
      if (m.shader() == Shader::SkyGradient) {
        std::array<Vec2, 4> box{Vec2{rect.x, rect.y}, Vec2{rect.x + rect.w, rect.y}, Vec2{rect.x + rect.w, rect.y + rect.h},
                                Vec2{rect.x, rect.y + rect.h}};
        drawRamp(box, m.getColor("Color_Top") * c, m.getColor("Color_Bot") * c, nullptr, false, false);
        return;
      }
      c = c * m.color();
      if (c.a <= 0.f) return;
    }
    if (img.sprite.empty()) {
      rect.w *= fill;
      fillRoundedRect(rect, img.cornerRadius * scale, c);
      return;
    }
    Picture* p = picture(img.sprite, rect.w, rect.h, !img.preserveAspect);
    if (!p) return;
    Rect dst = rect;
    if (img.preserveAspect) {
      float aspect = static_cast<float>(p->w) / static_cast<float>(p->h);
      if (rect.w / rect.h > aspect) dst.w = rect.h * aspect;
      else dst.h = rect.w / aspect;
      dst.x += (rect.w - dst.w) / 2.f;
      dst.y += (rect.h - dst.h) / 2.f;
    }
    setMods(p->texture, c, SDL_BLENDMODE_BLEND);
    drawPicture(*p, {dst.x, dst.y, dst.w, dst.h}, 0.f, SDL_FLIP_NONE, fill);
  }

  static float alignOffset(Label::Align a, float room) {
    switch (a) {
      case Label::Align::Start: return 0.f;
      case Label::Align::Center: return room / 2.f;
      case Label::Align::End: return room;
    }
    return 0.f;
  }

  // Cuts the text after `maxLines` lines, judging wrapped paragraphs by their one-line width;
  // the texture is cropped too, should word wrapping need more.
  static std::string fitLines(TTF_Font* f, std::string text, int wrap, long maxLines) {
    long lines = 0;
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      int w = 0, h = 0;
      long here = 1;
      if (wrap > 0 && end > start && TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0)
        here = std::max(1L, (static_cast<long>(w) + wrap - 1) / wrap);
      if (lines + here > maxLines) {
        // Keep the share of this paragraph that fits, cut on a character boundary.
        std::size_t cut = start + static_cast<std::size_t>(static_cast<double>(end - start) *
                                                           static_cast<double>(maxLines - lines) /
                                                           static_cast<double>(here));
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
        text.resize(cut);
        text += "\u2026";
        return text;
      }
      lines += here;
      start = end + 1;
    }
    return text;
  }

  void drawLabel(const Label& l, Rect rect, float scale) {
    if (l.text.empty() || l.color.a <= 0.f || !(rect.w >= 1.f)) return;
    float ptf = l.fontSize * scale;
    if (!finite(ptf)) return;
    int pt = std::clamp(static_cast<int>(std::lround(ptf)), 1, 512);
    // Measuring and drawing cost grows with the text: a title from a file may be megabytes.
    std::string shown = clipUtf8(l.text, SdlRenderer::kMaxTextChars);
    Text* line = text(shown, pt, l.bold, -1, 0);
    if (!line) return;
    Text* t = line;
    int wrap = -1, align = 0, skip = 1;
    bool multiline = shown.find('\n') != std::string::npos;
    if (multiline || static_cast<float>(line->w) > rect.w + 0.5f) {
      wrap = static_cast<float>(line->w) > rect.w + 0.5f
                 ? std::clamp(static_cast<int>(std::min(rect.w, static_cast<float>(SdlRenderer::kMaxTextSide))), 1,
                              SdlRenderer::kMaxTextSide)
                 : 0;
      align = l.horizontal == Label::Align::Start ? TTF_WRAPPED_ALIGN_LEFT
              : l.horizontal == Label::Align::End ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER;
      if (TTF_Font* f = font(l.bold, pt)) {
        skip = std::max(1, TTF_FontLineSkip(f));
        // The lines the rect holds (a bounded texture holds fewer at most), with an ellipsis.
        const long inRect = static_cast<long>(std::min(rect.h, static_cast<float>(SdlRenderer::kMaxTextSide)) / static_cast<float>(skip));
        shown = fitLines(f, std::move(shown), wrap, std::max(1L, inRect));
      }
      t = text(shown, pt, l.bold, wrap, align);
      if (!t) return;
    }
    if (!renderText(*t, shown, pt, l.bold, wrap, align)) return;
    // Wrapped text never spills out of its rect: whole lines from the top, or a slice of one
    // when not even one fits.
    SDL_Rect src{0, 0, t->w, t->h};
    if (wrap >= 0) {
      src.w = std::min(src.w, static_cast<int>(rect.w));
      if (static_cast<float>(src.h) > rect.h) {
        const int lines = static_cast<int>(rect.h) / skip;
        src.h = lines > 0 ? lines * skip : static_cast<int>(rect.h);
      }
      if (src.w <= 0 || src.h <= 0) return;
    }
    float x = std::round(rect.x + alignOffset(l.horizontal, rect.w - static_cast<float>(src.w)));
    float y = std::round(rect.y + alignOffset(l.vertical, rect.h - static_cast<float>(src.h)));
    if (l.shadow) {
      // A dark copy beneath, spread over a few offsets so its edge is soft.
      float off = std::max(1.f, 0.03f * static_cast<float>(pt));
      float spread = std::max(0.5f, off * 0.5f);
      setMods(t->texture, Color{0.f, 0.f, 0.f, 0.22f * l.color.a}, SDL_BLENDMODE_BLEND);
      for (Vec2 d : {Vec2{0, 0}, Vec2{-spread, 0}, Vec2{spread, 0}, Vec2{0, -spread}, Vec2{0, spread}}) {
        SDL_FRect dst{x + off + d.x, y + off + d.y, static_cast<float>(src.w), static_cast<float>(src.h)};
        copy(t->texture, &src, &dst);
      }
    }
    setMods(t->texture, l.color, SDL_BLENDMODE_BLEND);
    SDL_FRect dst{x, y, static_cast<float>(src.w), static_cast<float>(src.h)};
    copy(t->texture, &src, &dst);
  }

  /// The keyboard focus: a bright frame around the control, over everything.
  void drawFocus(Rect rect, float scale) {
    float t = std::max(2.f, 6.f * scale), gap = std::max(1.f, 3.f * scale);
    Rect outer{rect.x - gap - t, rect.y - gap - t, rect.w + 2.f * (gap + t), rect.h + 2.f * (gap + t)};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 255, 206, 64, 255);
    const SDL_FRect sides[4] = {{outer.x, outer.y, outer.w, t},
                                {outer.x, outer.y + outer.h - t, outer.w, t},
                                {outer.x, outer.y + t, t, outer.h - 2.f * t},
                                {outer.x + outer.w - t, outer.y + t, t, outer.h - 2.f * t}};
    fillRects(sides, 4);
  }

  /// Whether `o` draws an opaque picture over all of the screen (`sr` its rectangle).
  bool coversScreen(const GameObject& o, const Rect& sr, float w, float h, float scale) {
    const Image* img = o.getComponent<Image>();
    if (!img || !img->isLive() || sr.x > 0.f || sr.y > 0.f || sr.x + sr.w < w || sr.y + sr.h < h) return false;
    if (img->fillAmount < 1.f || (img->color * selectableTint(o)).a < 1.f) return false;
    Rect clip;
    if (ScrollView::clipRect(o, w, h, clip)) return false;
    if (const Material* m = img->material.get()) {
      if (m->color().a < 1.f) return false;
      switch (m->shader()) {
        case Shader::Blur: {
          // A render texture is cleared opaque before its camera draws; not drawn yet, it shows nothing.
          std::shared_ptr<RenderTexture> rt = m->getTexture("_RenTex");
          return rt && target(rt, false);
        }
        case Shader::SkyGradient: return m->getColor("Color_Top").a >= 1.f && m->getColor("Color_Bot").a >= 1.f;
        default: break;
      }
    }
    if (img->sprite.empty()) return img->cornerRadius * scale < 0.75f;
    if (img->preserveAspect) return false;
    auto it = sources.find(std::string_view(img->sprite));
    return it != sources.end() && it->second.opaque && !it->second.pictures.empty();
  }

  void drawUI(const std::vector<GameObject*>& order, float w, float h, std::size_t cover) {
    std::optional<std::pair<Rect, float>> focus;
    for (std::size_t i = 0; i < order.size(); ++i) {
      GameObject* o = order[i];
      hidden = i < cover;
      const UIRect* rect = o->getComponent<UIRect>();
      if (!rect) continue;
      Rect sr = rect->screenRect(w, h);
      if (!(sr.w > 0.f && sr.h > 0.f) || !finite(sr.x) || !finite(sr.y) || !finite(sr.w) || !finite(sr.h)) continue;
      if (sr.x > w || sr.y > h || sr.x + sr.w < 0.f || sr.y + sr.h < 0.f) continue;
      // Inside a scrolling list only what shows through its viewport is drawn.
      Rect clip;
      bool clipped = ScrollView::clipRect(*o, w, h, clip);
      if (clipped && (sr.x >= clip.x + clip.w || sr.y >= clip.y + clip.h || sr.x + sr.w <= clip.x || sr.y + sr.h <= clip.y)) continue;
      setClip(clipped ? &clip : nullptr);
      const Canvas* canvas = rect->canvas();
      float scale = canvas ? canvas->scaleFactor(w, h) : 1.f;
      if (const Image* img = o->getComponent<Image>(); img && img->isLive()) drawImage(*img, *o, sr, scale);
      if (const Label* l = o->getComponent<Label>(); l && l->isLive()) drawLabel(*l, sr, scale * rect->accumulatedScale().y);
      if (const Selectable* s = o->getComponent<Selectable>(); s && s->focused() && s->isLive() && !hidden) focus = {sr, scale};
    }
    hidden = false;
    setClip(nullptr);
    if (focus) drawFocus(focus->first, focus->second);
  }

  std::optional<SDL_Rect> uiClip;  // the clip the UI draws under now

  void setClip(const Rect* clip) {
    std::optional<SDL_Rect> want;
    if (clip) {
      int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
      int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
      want = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    bool same = want.has_value() == uiClip.has_value() &&
                (!want || (want->x == uiClip->x && want->y == uiClip->y && want->w == uiClip->w && want->h == uiClip->h));
    if (same) return;
    uiClip = want;
    SDL_RenderSetClipRect(r, want ? &*want : nullptr);
  }

  SDL_Texture* worldTarget = nullptr;  // the world below full resolution
  int worldW = 0, worldH = 0;
  int lastWorldW = 0, lastWorldH = 0;

  /// Where the world draws this frame: the screen, or a smaller target made to measure.
  SDL_Texture* worldSurface(int w, int h, float scale) {
    if (scale >= 1.f || !SDL_RenderTargetSupported(r)) return nullptr;
    int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    if (worldTarget && (tw != worldW || th != worldH)) {
      SDL_DestroyTexture(worldTarget);
      worldTarget = nullptr;
    }
    if (!worldTarget) {
      worldTarget = makeTarget(tw, th);
      if (!worldTarget) {
        warnOnce("worldTarget", std::string("the scaled world target could not be made (") + SDL_GetError() + "); drawing at full size");
        return nullptr;
      }
      worldW = tw;
      worldH = th;
    }
    return worldTarget;
  }

  void dropWorldTarget() {
    if (worldTarget) SDL_DestroyTexture(worldTarget);
    worldTarget = nullptr;
  }

  void render(World& world, int pixelW, int pixelH, float worldScale) {
    collect(complete ? SIZE_MAX : kUploadBytes);
    renderPass(world, pixelW, pixelH, worldScale);
    // A frame that must be whole waits for its jobs and draws again: a second pass has them
    // all, a third covers a picture asked only once another was made.
    for (int pass = 0; complete && missing > 0 && pass < 2; ++pass) {
      workers.waitIdle();
      collect(SIZE_MAX);
      renderPass(world, pixelW, pixelH, worldScale);
    }
    lastMissing = missing;
  }

  /// Files a rasterised picture for the request rw × rh, unless one is there (`surface` freed).
  bool keepNew(Source& s, int rw, int rh, bool mask, SDL_Surface* surface, const PictureParts* parts) {
    const bool held = std::any_of(s.pictures.begin(), s.pictures.end(),
                                  [&](const Picture& p) { return p.reqW == rw && p.reqH == rh && p.mask == mask; });
    if (!held) return keepRasterised(s, rw, rh, mask, surface, parts);
    SDL_FreeSurface(surface);
    return true;
  }

  std::vector<GameObject*> uiOrder;
  bool covered = false;  // the last frame's world lay under an opaque cover

  void renderPass(World& world, int pixelW, int pixelH, float worldScale) {
    now = secondsNow();
    covered = false;
    missing = 0;
    if (int v = SpriteLibrary::version(); v != libraryVersion) {
      if (libraryVersion >= 0) dropChangedGenerated();
      libraryVersion = v;
    }
    float w = static_cast<float>(std::max(1, pixelW)), h = static_cast<float>(std::max(1, pixelH));
    ++frameNumber;
    screen = currentTarget = SDL_GetRenderTarget(r);
    sweepTargets();
    drawTargets(world);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_Texture* scaled = worldSurface(static_cast<int>(w), static_cast<int>(h), worldScale);
    if (!scaled) dropWorldTarget();
    float ww = scaled ? static_cast<float>(worldW) : w, wh = scaled ? static_cast<float>(worldH) : h;
    if (scaled) {
      currentTarget = scaled;
      SDL_SetRenderTarget(r, scaled);
    }
    // The last opaque picture over the whole screen hides the world and the UI before it.
    UISystem::drawOrder(world, uiOrder);
    std::size_t cover = 0;
    for (std::size_t i = uiOrder.size(); i-- > 0;) {
      const UIRect* rect = uiOrder[i]->getComponent<UIRect>();
      const Canvas* canvas = rect ? rect->canvas() : nullptr;
      if (rect && coversScreen(*uiOrder[i], rect->screenRect(w, h), w, h, canvas ? canvas->scaleFactor(w, h) : 1.f)) {
        cover = i;
        covered = true;
        break;
      }
    }
    const Camera* camera = pickCamera(world);
    if (camera && camera->orthographicSize > 0.f && finite(camera->orthographicSize)) {
      clear(camera->backgroundColor);
      hidden = covered;
      drawWorld(world, *camera, ww, wh, nullptr);
      hidden = false;
    } else {
      clear(kNoCameraColor);
    }
    lastWorldW = static_cast<int>(ww);
    lastWorldH = static_cast<int>(wh);
    if (scaled) {
      currentTarget = screen;
      SDL_SetRenderTarget(r, screen);
      SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(r, scaled, nullptr, nullptr);
    }
    drawUI(uiOrder, w, h, cover);
    evict();
  }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : impl_(std::make_unique<Impl>(renderer, std::move(assetsDir))) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::render(World& world, int pixelW, int pixelH, float worldScale) { impl_->render(world, pixelW, pixelH, worldScale); }

void SdlRenderer::setCompleteFrames(bool complete) { impl_->complete = complete; }

int SdlRenderer::picturesPending() const { return impl_->lastMissing; }

SdlRenderer::Stats SdlRenderer::stats() const {
  Stats s;
  s.rasterizations = impl_->rasterizations;
  s.pictures = impl_->pictureCount;
  s.pictureBytes = impl_->pictureBytes;
  s.textBytes = impl_->textBytes;
  s.worldW = impl_->lastWorldW;
  s.worldH = impl_->lastWorldH;
  s.worldHidden = impl_->covered;
  for (const auto& [k, t] : impl_->texts)
    if (t.texture) ++s.texts;
  for (const auto& [k, t] : impl_->targets)
    if (t.texture) ++s.renderTargets;
  return s;
}

}  // namespace engine
