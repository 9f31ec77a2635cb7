#pragma once
// The game's scenes and the art they share, registered with a world.
#include <string>
#include <string_view>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content {

/// The scene that opens at launch; its name is the build's own, no code asks for it.
inline constexpr std::string_view kBootScene = "Boot";
inline constexpr std::string_view kMainGameScene = "MainGameScene";
/// How long the boot scene's splash shows before the cover closes.
inline constexpr float kBootSplashSeconds = 1.f;

/// Registers every scene and the generated sprites (balloons, flame) they draw.
void registerContent(engine::World& world);

// Scene builders.
void buildBootScene(engine::World& world);
void buildMainGameScene(engine::World& world);
/// "SkyDome": the sky showcase (aerostat --scene SkyDome).
void buildSkyDomeScene(engine::World& world);
/// "PrivacyPolicy": the short policy, the agree button and the link to the full text.
void buildPrivacyPolicyScene(engine::World& world);

/// The object with the audio manager and every named sound and music entry.
engine::GameObject& makeAudioManager(engine::World& world);

/// The sprite name of a balloon style ("gen:balloon_3").
std::string balloonSprite(int styleIndex);
/// The sprite name of a cloud band ("gen:clouds_2"): 0 and 1 near, 2 and 3 far.
std::string cloudBandSprite(int variant);

}  // namespace content
