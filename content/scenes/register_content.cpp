/*
 * Fills the sprite library and a world's scene table, hooks the interface's click sound and builds
 * the audio manager object. Sprites go into a library shared by the whole process, so they are
 * registered once, while the hooks and scenes are set again for each world passed in. Sprite names
 * come from the two small name functions, so registering and drawing agree on the key.
 */
#include "content/art/balloon_art.h"
#include "content/art/sky_art.h"
#include "content/audio/sound_bank.h"
#include "content/art/captain_art.h"
#include "content/art/cover_art.h"
#include "content/scenes/scenes.h"
#include "content/scenes/tutorial_scene.h"
#include "content/screens/screens.h"
#include "game/audio_settings/cs_audio_manager.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"

namespace content {

std::string balloonSprite(int styleIndex) { return "gen:balloon_" + std::to_string(styleIndex); }
std::string cloudBandSprite(int variant) { return "gen:clouds_" + std::to_string(variant); }

void registerContent(engine::World& world) {
  static const bool spritesReady = [] {
    const auto& styles = balloonStyles();
    // Each generator keeps a reference to its style, so the style list must outlive the library's
    // use of it.
    for (std::size_t i = 0; i < styles.size(); ++i)
      engine::SpriteLibrary::registerGenerator(balloonSprite(static_cast<int>(i)), [&style = styles[i]] { return balloonSvg(style); });
    engine::SpriteLibrary::registerSvg("gen:flame", burnerFlameSvg());
    for (int i = 0; i < cloudBandCount(); ++i) engine::SpriteLibrary::registerSvg(cloudBandSprite(i), cloudBandSvg(i));
    engine::SpriteLibrary::registerSvg("gen:cover_sky", coverSkySvg());
    engine::SpriteLibrary::registerSvg("gen:cover_edge_l", coverEdgeSvg(false));
    engine::SpriteLibrary::registerSvg("gen:cover_edge_r", coverEdgeSvg(true));
    engine::SpriteLibrary::registerSvg(kCaptainSprite, captainSvg());
    return true;
  }();
  (void)spritesReady;
  // Every button, dropdown and slider clicks, whichever screen built it and however it was worked.
  if (engine::UISystem* ui = world.services().ui) {
    // The manager is looked up at every click, so a scene change can replace it; with none present
    // the click is silent. The hooks hold the world by reference and must not outlive it.
    auto click = [&world] {
      if (auto* audio = world.findObjectOfType<game::csAudioManager>()) audio->PlaySound("click");
    };
    ui->onButtonClick = [click](engine::Button&) { click(); };
    ui->onControlUsed = [click](engine::Selectable&) { click(); };
  }
  world.registerScene(std::string(kBootScene), buildBootScene);
  world.registerScene(std::string(kMainGameScene), buildMainGameScene);
  world.registerScene("SkyDome", buildSkyDomeScene);
  world.registerScene(kTutorialScene, buildTutorialScene);
  registerScreenScenes(world);
}

engine::GameObject& makeAudioManager(engine::World& world) {
  engine::GameObject& o = world.createObject("AudioManager");
  auto& manager = o.addComponent<game::csAudioManager>();
  // Sounds ask loops() whether they repeat; the music below always does.
  for (const std::string& name : soundNames()) manager.sounds.push_back({name, makeSound(name), 1.f, loops(name), {}});
  for (const std::string& name : musicNames()) manager.music.push_back({name, makeSound(name), 1.f, true, {}});
  return o;
}

}  // namespace content
