#pragma once
// The phone services' part of the home screen: the rate-us popup (rate, then the reward
// vehicle; or not now), the update popup, and the handlers on "ServicesManager": the review
// prompt, the update check and the reminders.
namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content {

/// Builds both popups, closed, on top of `home`. Call inside a World::build scope.
void buildServicePopups(engine::World& w, engine::GameObject& home);

}  // namespace content
