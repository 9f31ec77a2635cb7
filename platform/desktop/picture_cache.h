#pragma once
// The sprites' pictures as textures: their SVG sources, the sizes each is held at, the stand-in
// drawn while a size is made, the one-colour shortcut and the eviction of what went unused.
#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/desktop/picture_parts.h"
#include "platform/desktop/raster_workers.h"
#include "platform/desktop/render_kit.h"

namespace engine::drawing {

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

class PictureCache {
 public:
  static constexpr std::size_t kUploadBytes = 6u << 20;  // of new textures a frame, about

  PictureCache(SDL_Renderer* renderer, std::filesystem::path assets) : r_(renderer), assets_(std::move(assets)) {}
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  /// A pass of the frame begins at `now`: no picture missed yet; generated art that changed
  /// in the sprite library is forgotten.
  void beginPass(double now);
  /// A texture of the sprite for a box of w × h screen pixels, or nullptr (warned once, or
  /// not made yet). One not made yet is asked for and, meanwhile, another size stands in.
  Picture* picture(const std::string& name, float w, float h, bool cover, bool mask = false);
  /// Asks for a picture about to come into view; nothing is drawn of it yet.
  void askAhead(const std::string& name, float w, float h, bool mask);
  /// Finished jobs become pictures, up to `bytes` of new textures.
  void collect(std::size_t bytes);
  void waitForWorkers() { workers_.waitIdle(); }
  /// Pictures unused for kIdleSeconds go; then, over the budget, the oldest
  /// (whatever this pass drew stays even if that alone is over).
  void dropIdle();
  void holdToBudget();

  /// Whether a picture of the sprite is held and hides everything behind it.
  bool hidesBehind(std::string_view name) const;
  /// Draws this pass did without.
  int missing() const { return missing_; }
  long rasterizations() const { return rasterizations_; }
  std::size_t bytes() const { return bytes_; }
  std::size_t count() const { return count_; }

 private:
  struct Source {
    bool generated = false;
    bool loaded = false;
    bool failed = false;
    std::string svg;
    float aspect = 0.f;  // width / height, once a rasterisation told it
    Flat flat = Flat::Unknown;
    std::vector<Picture> pictures;
    bool opaque = false;  // a picture of it hides everything behind it (but perhaps a rim pixel)
    unsigned serial = 0;  // a job's result for a source since replaced is dropped
    std::vector<PictureKey> asked;  // jobs not back yet
  };

  void dropPicture(Picture& p);
  void dropChangedGenerated();
  bool loadSource(const std::string& name, Source& s);
  void ask(const std::string& name, Source& s, PictureKey key, float w, float h, bool cover);
  Picture* standIn(Source& s, int rw, int rh, bool mask);
  SDL_Surface* takeBrought();
  bool keepNew(Source& s, int rw, int rh, bool mask, SDL_Surface* surface, const PictureParts* parts);
  bool keepRasterised(Source& s, int rw, int rh, bool mask, SDL_Surface* surface, const PictureParts* parts = nullptr);
  bool keep(Source& s, Picture p, SDL_Surface* surface, const PictureParts* parts = nullptr);
  Picture* flatPicture(Source& s, int rw, int rh, bool mask);

  static constexpr long long kPartsMinPixels = 128 * 128;

  SDL_Renderer* r_;
  std::filesystem::path assets_;
  double now_ = 0.0;
  std::unordered_map<std::string, Source, StringHash, std::equal_to<>> sources_;
  unsigned serials_ = 0;
  std::atomic<long> rasterizations_{0};
  RasterWorkers workers_;  // after the count its threads add to
  bool askingAhead_ = false;  // the sprite asked for is not drawn yet
  int missing_ = 0;
  SDL_Surface* brought_ = nullptr;  // a finished small rasterisation, for flatPicture to take
  std::size_t bytes_ = 0;
  std::size_t count_ = 0;
  int libraryVersion_ = -1;
  WarnOnce warnOnce_;
};

}  // namespace engine::drawing
