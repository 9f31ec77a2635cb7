#include "platform/render/render_components.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace engine {

Vec2 Camera::worldToScreen(Vec2 world, float screenW, float screenH) const {
  Vec2 c = gameObject().transform.position();
  float ppu = screenH / (2.f * orthographicSize);
  return {screenW / 2.f + (world.x - c.x) * ppu, screenH / 2.f - (world.y - c.y) * ppu};
}

Vec2 Camera::screenToWorld(Vec2 screen, float screenW, float screenH) const {
  Vec2 c = gameObject().transform.position();
  float ppu = screenH / (2.f * orthographicSize);
  return {c.x + (screen.x - screenW / 2.f) / ppu, c.y - (screen.y - screenH / 2.f) / ppu};
}

void MeshRenderer::setColors(const std::vector<Color>& colors) {
  const std::size_t n = std::min(colors.size(), vertices.size());
  for (std::size_t i = 0; i < n; ++i) vertices[i].color = colors[i];
}

namespace {
struct Entry {
  std::string svg;
  std::function<std::string()> make;  // set until the text is made
};
struct Library {
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> svgs;
  int version = 0;
};
Library& library() {
  static Library l;
  return l;
}
}  // namespace

void SpriteLibrary::registerSvg(const std::string& name, std::string svgText) {
  auto& l = library();
  std::lock_guard lock(l.mutex);
  // Every world registers its content again: text already there stays untouched, so a
  // renderer or another thread's world reading it never sees it rewritten.
  if (auto it = l.svgs.find(name); it != l.svgs.end() && !it->second.make && it->second.svg == svgText) return;
  l.svgs[name] = Entry{std::move(svgText), {}};
  ++l.version;
}

void SpriteLibrary::registerGenerator(const std::string& name, std::function<std::string()> make) {
  auto& l = library();
  std::lock_guard lock(l.mutex);
  l.svgs[name] = Entry{{}, std::move(make)};
  ++l.version;
}

const std::string* SpriteLibrary::find(const std::string& name) {
  auto& l = library();
  std::lock_guard lock(l.mutex);
  auto it = l.svgs.find(name);
  if (it == l.svgs.end()) return nullptr;
  // Made under the lock: a second caller waits for the same text instead of making it again.
  if (it->second.make) {
    it->second.svg = it->second.make();
    it->second.make = nullptr;
  }
  return &it->second.svg;
}

int SpriteLibrary::version() {
  auto& l = library();
  std::lock_guard lock(l.mutex);
  return l.version;
}

}  // namespace engine
