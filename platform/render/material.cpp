/*
 * Stores material properties in small lists searched by name, counts writes in a version number,
 * and gives a slot its own copy of a shared material on first request.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

template <class Entries>
auto findEntry(Entries& entries, std::string_view property) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return std::string_view(e.first) == property; });
}

}  // namespace

Material::Material(std::string name, Shader shader) : name_(std::move(name)), shader_(shader) {}

void Material::setColor(std::string_view property, Color c) {
  if (auto it = findEntry(colors_, property); it != colors_.end()) it->second = c;
  else colors_.emplace_back(std::string(property), c);
  // Goes up even when the new value equals the old one.
  ++version_;
}

Color Material::getColor(std::string_view property) const {
  auto it = findEntry(colors_, property);
  return it == colors_.end() ? Color::white() : it->second;
}

bool Material::hasColor(std::string_view property) const { return findEntry(colors_, property) != colors_.end(); }

void Material::setTexture(std::string_view property, std::shared_ptr<RenderTexture> texture) {
  if (auto it = findEntry(textures_, property); it != textures_.end()) it->second = std::move(texture);
  else textures_.emplace_back(std::string(property), std::move(texture));
  ++version_;
}

std::shared_ptr<RenderTexture> Material::getTexture(std::string_view property) const {
  auto it = findEntry(textures_, property);
  return it == textures_.end() ? nullptr : it->second;
}

Material& MaterialSlot::material() {
  // The copy takes the properties as they are now, but its textures still point to the same
  // RenderTexture objects. Later calls return this same copy until setSharedMaterial drops it,
  // which leaves earlier references dangling.
  if (!own_) own_ = std::make_unique<Material>(shared_ ? *shared_ : Material());
  return *own_;
}

}  // namespace engine
