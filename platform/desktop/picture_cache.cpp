// The sprites' pictures: sources read once, sizes asked of the workers and filed as textures
// when they come back, stand-ins meanwhile, and eviction by age and by budget.
#include "platform/desktop/picture_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/desktop/render_limits.h"
#include "platform/render/render_components.h"

namespace engine::drawing {

PictureCache::~PictureCache() {
  workers_.stop();
  for (auto& [name, s] : sources_)
    for (Picture& p : s.pictures) SDL_DestroyTexture(p.texture);
}

void PictureCache::beginPass(double now) {
  now_ = now;
  missing_ = 0;
  if (int v = SpriteLibrary::version(); v != libraryVersion_) {
    if (libraryVersion_ >= 0) dropChangedGenerated();
    libraryVersion_ = v;
  }
}

void PictureCache::askAhead(const std::string& name, float w, float h, bool mask) {
  askingAhead_ = true;
  picture(name, w, h, true, mask);
  askingAhead_ = false;
}

bool PictureCache::hidesBehind(std::string_view name) const {
  auto it = sources_.find(name);
  return it != sources_.end() && it->second.opaque && !it->second.pictures.empty();
}

void PictureCache::dropIdle() {
  for (auto& [name, s] : sources_)
    std::erase_if(s.pictures, [&](Picture& p) {
      if (now_ - p.lastUsed <= kIdleSeconds) return false;
      dropPicture(p);
      return true;
    });
}

void PictureCache::holdToBudget() {
  if (bytes_ <= kPictureBudget) return;
  // Oldest first; whatever this frame drew stays even if that alone is over budget.
  std::vector<std::pair<double, std::pair<Source*, int>>> order;
  for (auto& [name, s] : sources_)
    for (std::size_t i = 0; i < s.pictures.size(); ++i)
      if (s.pictures[i].lastUsed < now_) order.push_back({s.pictures[i].lastUsed, {&s, static_cast<int>(i)}});
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [t, where] : order) {
    if (bytes_ <= kPictureBudget) break;
    dropPicture(where.first->pictures[static_cast<std::size_t>(where.second)]);
  }
  for (auto& [name, s] : sources_) std::erase_if(s.pictures, [](const Picture& p) { return !p.texture; });
}

void PictureCache::dropPicture(Picture& p) {
  SDL_DestroyTexture(p.texture);
  p.texture = nullptr;
  bytes_ -= p.bytes();
  --count_;
}

/// After the sprite library changed: forgets the generated art whose text is not what it
/// was (or was missing_), keeping the rest, since a scene registering its own art would
/// otherwise cost every cached picture (the cover's among them) a new rasterisation.
void PictureCache::dropChangedGenerated() {
  for (auto it = sources_.begin(); it != sources_.end();) {
    const std::string* text = it->second.generated ? SpriteLibrary::find(it->first) : nullptr;
    if (it->second.generated && (it->second.failed || !text || *text != it->second.svg)) {
      for (Picture& p : it->second.pictures) dropPicture(p);
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
}

bool PictureCache::loadSource(const std::string& name, Source& s) {
  s.generated = name.starts_with("gen:");
  if (s.generated) {
    const std::string* text = SpriteLibrary::find(name);
    if (!text) {
      warnOnce_(name, "sprite '" + name + "' is not in the sprite library; it is not drawn");
      return false;
    }
    s.svg = *text;
  } else {
    std::ifstream in(assets_ / name, std::ios::binary);
    if (!in) {
      warnOnce_(name, "sprite '" + name + "' was not found under " + assets_.string() + "; it is not drawn");
      return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    s.svg = bytes.str();
  }
  s.loaded = true;
  return true;
}

/// A texture of the sprite for a box of w × h screen pixels, or nullptr (warned once, or
/// not made yet). One not made yet is asked for and, meanwhile, another size stands in.
Picture* PictureCache::picture(const std::string& name, float w, float h, bool cover, bool mask) {
  auto it = sources_.find(std::string_view(name));
  if (it == sources_.end()) {
    it = sources_.emplace(name, Source{}).first;
    it->second.serial = ++serials_;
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
      p.lastUsed = now_;
      return &p;
    }
  ask(name, s, {rw, rh, mask, false}, w, h, cover);
  return askingAhead_ ? nullptr : standIn(s, rw, rh, mask);
}

void PictureCache::ask(const std::string& name, Source& s, PictureKey key, float w, float h, bool cover) {
  if (!askingAhead_) ++missing_;
  if (std::find(s.asked.begin(), s.asked.end(), key) != s.asked.end()) {
    if (!askingAhead_) workers_.hurry(name, s.serial, key);
    return;
  }
  s.asked.push_back(key);
  RasterJob j;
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
  workers_.push(std::move(j), askingAhead_, rasterizations_);
}

/// The held picture of the source nearest in size to rw × rh, drawn scaled until that one is made.
Picture* PictureCache::standIn(Source& s, int rw, int rh, bool mask) {
  Picture* best = nullptr;
  double bestGap = 0.0;
  for (Picture& p : s.pictures) {
    if (p.mask != mask) continue;
    const double gap = std::fabs(std::log(static_cast<double>(p.reqW) * p.reqH / (static_cast<double>(rw) * rh)));
    if (!best || gap < bestGap) best = &p, bestGap = gap;
  }
  if (best) best->lastUsed = now_;
  return best;
}

/// Finished jobs become pictures, up to `bytes` of new textures.
void PictureCache::collect(std::size_t bytes) {
  std::vector<RasterJob> jobs = workers_.take(bytes);
  for (RasterJob& j : jobs) {
    auto it = sources_.find(std::string_view(j.name));
    if (it == sources_.end() || it->second.serial != j.serial) {
      j.release();
      continue;
    }
    Source& s = it->second;
    std::erase(s.asked, j.key);
    if (j.learnt > 0.f && s.aspect <= 0.f) s.aspect = j.learnt;
    if (j.detailed) s.flat = Flat::No;
    if (!j.small && !j.full) {
      warnOnce_(j.name, "sprite '" + j.name + "' could not be rasterised (" + j.error + "); it is not drawn");
      s.failed = true;
      continue;
    }
    if (j.small) {
      brought_ = j.small;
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
      warnOnce_(j.name, "sprite '" + j.name + "' could not become a texture (" + SDL_GetError() + "); it is not drawn");
      s.failed = true;
    }
  }
  if (!jobs.empty()) workers_.releaseWhenIdle();
}

/// The small rasterisation of a flat picture: the one a job brought_, if any.
SDL_Surface* PictureCache::takeBrought() {
  SDL_Surface* surface = brought_;
  brought_ = nullptr;
  return surface;
}

/// Files a rasterised picture for the request rw × rh, unless one is there (`surface` freed).
bool PictureCache::keepNew(Source& s, int rw, int rh, bool mask, SDL_Surface* surface, const PictureParts* parts) {
  const bool held = std::any_of(s.pictures.begin(), s.pictures.end(),
                                [&](const Picture& p) { return p.reqW == rw && p.reqH == rh && p.mask == mask; });
  if (!held) return keepRasterised(s, rw, rh, mask, surface, parts);
  SDL_FreeSurface(surface);
  return true;
}

/// Files `surface` (freed) as the source's picture for the request rw × rh; `parts`, when
/// known, are the surface's.
bool PictureCache::keepRasterised(Source& s, int rw, int rh, bool mask, SDL_Surface* surface, const PictureParts* parts) {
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
bool PictureCache::keep(Source& s, Picture p, SDL_Surface* surface, const PictureParts* parts) {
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
  p.texture = kept ? makeTexture(r_, kept) : nullptr;
  if (kept != surface) SDL_FreeSurface(kept);
  SDL_FreeSurface(surface);
  if (!p.texture) return false;
  p.lastUsed = now_;
  bytes_ += p.bytes();
  ++count_;
  s.pictures.push_back(p);
  return true;
}

Picture* PictureCache::flatPicture(Source& s, int rw, int rh, bool mask) {
  if (!mayBeFlat(s.flat, s.svg, rw, rh)) return nullptr;
  const double k = static_cast<double>(std::max(rw, rh)) / kFlatSide;
  SDL_Surface* small = takeBrought();
  if (!small) return nullptr;
  if (s.flat == Flat::Unknown) s.flat = uniform(small) ? Flat::Yes : Flat::No;
  if (s.flat == Flat::No) {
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

}  // namespace engine::drawing
