#pragma once
// The rasteriser's worker threads and the jobs they take: a picture asked for is made off the
// frame's thread, drawn first if the frame draws it, and handed back as surfaces.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/picture_parts.h"
#include "platform/desktop/svg_raster.h"

namespace engine::drawing {

/// What a picture was asked at: with `mask`, a cache key.
struct PictureKey {
  int rw, rh;
  bool mask, probe;  // probe: the aspect is not known yet, so neither is the size
  bool operator==(const PictureKey&) const = default;
};

// A frame never waits for a rasterisation: a picture it has not got goes to the workers as
// a job, the frame draws without it (or from another size of it), and a later frame turns
// the finished surface into a texture, on its own thread, as textures must be.
struct RasterJob {
  std::string name;
  unsigned serial = 0;
  PictureKey key{};
  std::string svg;  // a copy: the source may be replaced while the job runs
  float boxW = 0.f, boxH = 0.f;
  bool cover = false, mask = false;
  float aspect = 0.f;  // 0: a cover job learns it from a small probe first
  Flat flat = Flat::Unknown;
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

/// Two to three threads that rasterise jobs in the order asked, those the frame draws first.
class RasterWorkers {
 public:
  ~RasterWorkers() { stop(); }
  /// `count` counts the rasterisations; it outlives the workers.
  void push(RasterJob j, bool ahead, std::atomic<long>& count);
  /// A job asked ahead that the frame now draws joins the drawn ones.
  void hurry(const std::string& name, unsigned serial, const PictureKey& key);
  /// Finished jobs in the order they finished, up to about `bytes` of pixels (one at least).
  std::vector<RasterJob> take(std::size_t bytes);
  /// Once nothing is left to make, a worker hands back the pages the pictures' rasterising
  /// and their surfaces (freed on the render thread when uploaded) leave in its arena.
  void releaseWhenIdle();
  void waitIdle();
  void stop();

 private:
  /// Runs on a worker: touches nothing of the renderer but the rasterisation count.
  static void work(RasterJob& j, std::atomic<long>& count);
  void run(std::atomic<long>& count);
#ifdef __EMSCRIPTEN__
  /// What the frame draws, all of it; what is asked ahead, a few milliseconds of it a frame
  /// (all of it when `everything`), so a scene's pictures come while its cover is up.
  void makeHere(bool everything);
  std::atomic<long>* count_ = nullptr;
#endif

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<RasterJob> now_, ahead_, done_;
  int busy_ = 0;
  bool stopping_ = false;
  bool release_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace engine::drawing
