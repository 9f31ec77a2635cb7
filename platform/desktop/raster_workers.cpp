// The rasteriser's worker threads: jobs in, surfaces out, and their arenas given back when idle.
#include "platform/desktop/raster_workers.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include <SDL_image.h>

#include "platform/core/memory.h"

namespace engine::drawing {

// Runs picture jobs off the frame's thread: each goes from now_ or ahead_ through work() into
// done_, where take() collects it. Threads start with the first push and loop in run(); under
// Emscripten there are none, and makeHere() does the same work inside take() and waitIdle(). The
// mutex m_ guards the queues, the flags and busy_, but is released while a job is rasterised. That
// is sound because work() touches just its own job and the atomic count.
void RasterWorkers::work(RasterJob& j, std::atomic<long>& count) {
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
    // A 64 × 32 probe gives 2.0. It also travels back in learnt, so later jobs for the source can
    // skip the probe.
    aspect = j.learnt = static_cast<float>(probe->w) / static_cast<float>(probe->h);
  }
  std::tie(j.rw, j.rh) = request(aspect, j.boxW, j.boxH, j.cover);
  if (mayBeFlat(j.flat, j.svg, j.rw, j.rh)) {
    // A probe of several colours settles the matter, saving the small rasterisation; without a
    // probe the small one has to decide.
    j.detailed = probe && !uniform(probe);
    if (!j.detailed) {
      auto [sw, sh] = flatSize(j.rw, j.rh);
      j.small = raster(sw, sh, j.mask);
      // One colour: full stays null and the small surface is the whole answer. Otherwise both go
      // back, the small one as evidence that the art is not flat.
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

void RasterWorkers::push(RasterJob j, bool ahead, std::atomic<long>& count) {
  std::lock_guard lock(m_);
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: the frame makes the jobs itself when it takes them.
  count_ = &count;
  (ahead ? ahead_ : now_).push_back(std::move(j));
  return;
#endif
  if (threads_.empty()) {
    // Half the cores, held to two or three: 4 cores give 2, 16 give 3, and an unknown count (0)
    // gives 2.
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

void RasterWorkers::hurry(const std::string& name, unsigned serial, const PictureKey& key) {
  std::lock_guard lock(m_);
  auto it = std::find_if(ahead_.begin(), ahead_.end(),
                         [&](const RasterJob& j) { return j.serial == serial && j.key == key && j.name == name; });
  // Already started, finished or in now_: there is nothing to move.
  if (it == ahead_.end()) return;
  now_.push_back(std::move(*it));
  ahead_.erase(it);
}

std::vector<RasterJob> RasterWorkers::take(std::size_t bytes) {
#ifdef __EMSCRIPTEN__
  makeHere(false);
#endif
  std::vector<RasterJob> out;
  std::lock_guard lock(m_);
  std::size_t taken = 0;
  // The total is tested before a job is added, so the last may overshoot: with a 6 MB limit and 4
  // MB jobs, two are taken.
  while (!done_.empty() && (out.empty() || taken < bytes)) {
    for (SDL_Surface* surface : {done_.front().small, done_.front().full})
      if (surface) taken += static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4u;
    out.push_back(std::move(done_.front()));
    done_.pop_front();
  }
  return out;
}

void RasterWorkers::releaseWhenIdle() {
  std::lock_guard lock(m_);
  if (threads_.empty()) return;
  release_ = true;
  wake_.notify_one();
}

void RasterWorkers::waitIdle() {
#ifdef __EMSCRIPTEN__
  makeHere(true);
#endif
  std::unique_lock lock(m_);
  // busy_ covers jobs that have left their queue but not yet reached done_.
  idle_.wait(lock, [&] { return now_.empty() && ahead_.empty() && busy_ == 0; });
}

void RasterWorkers::stop() {
  {
    std::lock_guard lock(m_);
    stopping_ = true;
    wake_.notify_all();
  }
  // Joined without the lock, which workers need to finish; a job under way still lands in done_
  // and is freed below.
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  for (auto* queue : {&now_, &ahead_, &done_}) {
    for (RasterJob& j : *queue) j.release();
    queue->clear();
  }
}

#ifdef __EMSCRIPTEN__
void RasterWorkers::makeHere(bool everything) {
  const auto start = std::chrono::steady_clock::now();
  // Tested between jobs, so a long one can overrun the 4 ms; time spent on now_ counts too.
  auto left = [&] { return everything || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(4); };
  while (!now_.empty() || (!ahead_.empty() && left())) {
    std::deque<RasterJob>& from = now_.empty() ? ahead_ : now_;
    RasterJob j = std::move(from.front());
    from.pop_front();
    work(j, *count_);
    done_.push_back(std::move(j));
  }
}
#endif

void RasterWorkers::run(std::atomic<long>& count) {
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !now_.empty() || !ahead_.empty() || release_; });
    // Comes before the queues, so stopping abandons jobs not yet started.
    if (stopping_) return;
    if (now_.empty() && ahead_.empty()) {
      release_ = false;
      // Unlocked so that a push need not wait for the release.
      lock.unlock();
      releaseFreedMemory();
      lock.lock();
      continue;
    }
    std::deque<RasterJob>& from = now_.empty() ? ahead_ : now_;
    RasterJob j = std::move(from.front());
    from.pop_front();
    ++busy_;
    lock.unlock();
    work(j, count);
    lock.lock();
    --busy_;
    // Filed under the same lock that lowers busy_, so whoever waitIdle() wakes finds the result in
    // done_.
    done_.push_back(std::move(j));
    if (now_.empty() && ahead_.empty() && busy_ == 0) idle_.notify_all();
  }
}

}  // namespace engine::drawing
