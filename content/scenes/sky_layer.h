#pragma once
// The main scene's sky: the gradient backdrop, the skylight, sun, moon, stars, rain and snow,
// the parallax clouds and hills, and the lighting cycle that drives them.
namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content {

/// Builds the sky around `camera` (which carries what must cover the view). The cycle sits on
/// the top-level object "LightingSystem"; the light on "Skylight".
void buildSkyLayer(engine::World& world, engine::GameObject& camera);

}  // namespace content
