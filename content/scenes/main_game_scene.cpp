#include "content/missions/catalogue.h"
#include "content/scenes/balloon_rig.h"
#include "content/scenes/scenes.h"
#include "content/scenes/sky_layer.h"
#include "content/scenes/spawner_settings.h"
#include "content/screens/screens.h"
#include "content/templates/obstacles.h"
#include "content/templates/powerups.h"
#include "content/templates/vehicles.h"
#include "content/ui/home_screen.h"
#include "content/ui/run_end_screens.h"
#include "content/ui/show_along.h"
#include "content/ui/ui_kit.h"
#include "game/audio_settings/cs_audio_manager.h"
#include "game/economy/cs_spawn_player_template.h"
#include "game/frontend/scene_loader.h"
#include "game/missions/current_goal_handler.h"
#include "game/missions/mission_complete_text_flasher.h"
#include "game/missions/save_load_progress.h"
#include "game/missions/show_mission_delayed.h"
#include "game/powerups/power_up_sliders.h"
#include "game/powerups/upgrade_stats.h"
#include "game/run/burner_sound.h"
#include "game/run/camera_movement.h"
#include "game/run/game_over.h"
#include "game/run/game_state_manager.h"
#include "game/run/pause_menu.h"
#include "game/run/player.h"
#include "game/run/process_state.h"
#include "game/run/run_tracker.h"
#include "game/run/score_manager.h"
#include "game/sky/blur_renderer.h"
#include "game/world/coin_manager.h"
#include "game/world/master_spawn_manager_2.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/material.h"
#include "platform/render/render_components.h"
#include "platform/render/view_fit.h"
#include "platform/ui/ui.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

// balloonBody hands back a body without children, so the loop's order alone decides the indices:
// magnet 0, shield 1, barrier 2. Parenting anything to the player before the loop would shift
// them.
GameObject& buildBalloon(engine::World& w, GameObject& camera) {
  GameObject& player = balloonBody(w, camera);
  // Children 0..2: the power-up fields, switched on by their pickups.
  GameObject* fields[3];
  const char* names[3] = {"CoinMagnet", "Shield", "Barrier"};
  for (int i = 0; i < 3; ++i) {
    fields[i] = &w.createObject(names[i], &player);
    fields[i]->setActive(false);
  }
  // Takes the fields by position, in the order of the names above; reordering that array alone
  // would dress the wrong objects.
  dressPowerUpFields(w, *fields[0], *fields[1], *fields[2]);
  return player;
}

}  // namespace

void buildMainGameScene(engine::World& w) {
  makeAudioManager(w);  // removes itself when the surviving manager is already there

  GameObject& tracker = w.createObject("CurrentGoalHandler");
  tracker.addComponent<game::CurrentGoalHandler>().levelGoal = missionCatalogue();

  GameObject& camera = w.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>().orthographicSize = kViewHalfHeight;
  buildSkyLayer(w, camera);
  buildViewEdges(w, camera);
  // What drifts past the left edge of the view is cleaned up there.
  engine::instantiate(w, border(), camera.transform.position() + Vec2{kBorderLocalX, 0.f}, 0.f, &camera);
  GameObject& balloon = buildBalloon(w, camera);

  GameObject& manager = w.createObject("GameManager");
  manager.setTag("GameManager");
  auto& state = manager.addComponent<game::GameStateManager>();
  auto& pause = manager.addComponent<game::PauseMenu>();
  auto& score = manager.addComponent<game::ScoreManager>();
  manager.addComponent<game::RunTracker>();
  manager.addComponent<game::SaveLoadProgress>();
  Ref<game::GameStateManager> stateRef(&state);
  Ref<game::PauseMenu> pauseRef(&pause);

  GameObject& upgrades = w.createObject("UpgradeTables");
  auto& magnet = upgrades.addComponent<game::csCoinMagnetStats>();
  auto& shield = upgrades.addComponent<game::csPlayerShieldStats>();
  auto& slowDown = upgrades.addComponent<game::csSlowDownSpeedStats>();
  auto& doubler = upgrades.addComponent<game::csCoinDoublerStats>();
  upgrades.addComponent<game::csPlayerBarrierStats>();

  w.createObject("VehicleSpawner").addComponent<game::csSpawnPlayerTemplate>().vehicleTemplates = vehicleTemplates();

  // The spawner rides ahead of the view and works only during a run.
  GameObject& spawnerObject = w.createObject("MasterSpawner", &camera);
  auto& spawner = spawnerObject.addComponent<game::MasterSpawnManager_2>();
  spawner.Player = &balloon;
  spawner.objStateManager = &state;
  spawner.scoreManagerobj = &score;
  spawner.objcsCoinMagnetStats = &magnet;
  spawner.objcsPlayerShieldStats = &shield;
  spawner.objcsSlowDownStats = &slowDown;
  spawner.objcsCoinDoublerStats = &doubler;
  spawner.objcsPlayerBarrierStats = upgrades.getComponent<game::csPlayerBarrierStats>();
  configureSpawner(spawner);
  assignTemplates(spawner);
  spawnerObject.setActive(false);

  auto& cameraMove = camera.addComponent<game::CameraMovement>();
  cameraMove.objStateManager = &state;
  cameraMove.playerPos = &balloon;

  auto& player = balloon.addComponent<game::Player>();
  player.objStateManager = &state;
  player.objCameraMovement = &cameraMove;
  player.objctCoinMagnetStats = &magnet;
  player.objctCoinDoublerStats = &doubler;
  player.objctPlayerShieldStats = &shield;
  player.objSlowDownStats = &slowDown;
  player.thrust = kBalloonThrust;
  balloon.addComponent<game::BurnerSound>().player = &player;

  // The home screen's panels and the pause menu show the run blurred behind them: a second
  // camera draws the view into a texture for their backdrop, only while one of them shows.
  GameObject& blurCamera = w.createObject("BlurCamera", &camera);
  auto& blurView = blurCamera.addComponent<engine::Camera>();
  blurView.orthographicSize = kViewHalfHeight;
  camera.getComponent<engine::ViewFit>()->alsoFit.push_back(&blurView);
  auto blurMaterial = std::make_shared<engine::Material>("PauseBlur", engine::Shader::Blur);
  blurMaterial->setColor(Color::rgb(215, 222, 240));
  auto& blur = blurCamera.addComponent<game::BlurRenderer>();
  blur.blurCamera = blurCamera.getComponent<engine::Camera>();
  blur.blurMaterial = blurMaterial;
  blurCamera.setActive(false);

  GameObject& canvas = ui::canvas(w, "Canvas");
  // The way to the screen scenes, under the cover that hides each switch.
  game::SceneLoader& loader = addSceneLoader(w);
  GameObject& home = buildHomeScreen(w, {stateRef, &blurCamera, blurMaterial, &loader});

  // The score and the best, shown from the start so the home screen shows the record too;
  // the home screen captions them in the room left of them.
  // On a plate, as white and gold do not read over a noon or snow sky; it ends above the
  // mission reminder.
  GameObject& scoreBoard = ui::group(w, canvas, "ScoreBoard");
  GameObject& scorePlate = ui::textPlate(w, scoreBoard, "ScorePlate", {0.f, 0.f}, {428.f, 107.f}, {424.f, 170.f});
  auto& scoreLabel = ui::label(w, scorePlate, "ScoreText", "0m", 84.f);
  scoreLabel.horizontal = engine::Label::Align::Start;
  ui::rectOf(scoreLabel.gameObject()).place({0.f, 0.f}, {294.f, 58.f}, {560.f, 110.f});
  auto& bestLabel = ui::label(w, scorePlate, "HighScoreText", "0m", 44.f, ui::palette::gold);
  bestLabel.horizontal = engine::Label::Align::Start;
  ui::rectOf(bestLabel.gameObject()).place({0.f, 0.f}, {294.f, 138.f}, {560.f, 60.f});
  // As wide as the figures, so the menu's title keeps clear of it on an upright screen.
  auto& fit = scorePlate.addComponent<ui::PlateFit>();
  fit.lines = {&scoreLabel, &bestLabel};
  fit.left = 216.f;
  score.objStateManager = &state;
  score.scoreText = &scoreLabel;
  score.highScoreText = &bestLabel;
  score.playerPos = &balloon;

  // In-run HUD.
  GameObject& hud = ui::group(w, canvas, "HUD");
  auto& pauseButton = ui::iconButton(w, hud, "PauseButton", "ui/icon_pause.svg", [pauseRef] {
    if (auto* p = pauseRef.get()) p->Pause();
  });
  ui::rectOf(pauseButton.gameObject()).place({1.f, 0.f}, {-110.f, 110.f}, {130.f, 130.f});

  // The run's coins, top right beside the pause button, on a plate that stops short of it.
  GameObject& coinPlate = ui::textPlate(w, hud, "CoinPlate", {1.f, 0.f}, {-410.f, 110.f}, {430.f, 110.f});
  GameObject& coinPanel = ui::image(w, coinPlate, "CoinPanel", "ui/coin.svg");
  coinPanel.getComponent<engine::Image>()->preserveAspect = true;
  coinPanel.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(coinPanel).place({0.f, 0.f}, {65.f, 55.f}, {90.f, 90.f});
  auto& coinLabel = ui::label(w, coinPlate, "CoinText", "0", 72.f);
  coinLabel.horizontal = engine::Label::Align::Start;
  ui::rectOf(coinLabel.gameObject()).place({0.f, 0.f}, {285.f, 55.f}, {300.f, 100.f});

  // A small panel shows the AI-coin balance for a moment after one is taken.
  GameObject& aiPanel = ui::image(w, hud, "AICoinPanel", "ui/panel.svg");
  aiPanel.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(aiPanel).place({1.f, 0.f}, {-420.f, 250.f}, {360.f, 120.f});
  GameObject& aiIcon = ui::image(w, aiPanel, "Icon", "ui/ai_coin.svg");
  aiIcon.getComponent<engine::Image>()->preserveAspect = true;
  aiIcon.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(aiIcon).place({0.f, 0.5f}, {70.f, 0.f}, {80.f, 80.f});
  auto& aiLabel = ui::label(w, aiPanel, "AICoinText", "50", 56.f, ui::palette::ink);
  aiLabel.shadow = false;
  ui::rectOf(aiLabel.gameObject()).place({0.f, 0.5f}, {230.f, 0.f}, {200.f, 90.f});
  aiPanel.setActive(false);

  GameObject& bars = makePowerUpBars(w, hud);

  // The run's first seconds remind the player of the goals still open, high above the play;
  // it comes up with the HUD.
  GameObject& reminder = ui::image(w, hud, "MissionReminder", "ui/run_end/stat_row.svg");
  reminder.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(reminder).place({0.5f, 0.f}, {0.f, 240.f}, {1200.f, 90.f});
  auto& reminderText = ui::label(w, reminder, "MissionReminderText", "", 44.f, ui::palette::ink);
  reminderText.shadow = false;
  ui::rectOf(reminderText.gameObject()).stretch(8.f);
  auto& remind = reminder.addComponent<game::ShowMissionDelayed>();
  remind.missionText = &reminderText;
  remind.bgImage = reminder.getComponent<engine::Image>();
  hud.setActive(false);

  auto& coins = manager.addComponent<game::CoinManager>();
  coins.coinText = &coinLabel;
  coins.AICoinObj = &aiPanel;
  coins.aiBalloonCoinText = &aiLabel;
  player.magnetSlider = bars.transform.child(0);
  player.objMagnetSliderHandler = bars.transform.child(0)->getComponent<game::csMagnetSliderHandler>();
  player.shieldSlider = bars.transform.child(1);
  player.objShieldSliderHandler = bars.transform.child(1)->getComponent<game::csShieldSliderHandler>();
  player.doubleCoinSlider = bars.transform.child(2);
  player.objCoinDoubleSliderHandler = bars.transform.child(2)->getComponent<game::csCoinDoubleSliderHandler>();

  // The title of a mission just completed flashes at the top.
  auto& flash = ui::label(w, canvas, "MissionCompleteText", "", 64.f, ui::palette::gold);
  ui::rectOf(flash.gameObject()).place({0.5f, 0.f}, {0.f, 330.f}, {1500.f, 100.f});
  w.createObject("MissionCompleteFlasher").addComponent<game::MissionCompleteTextFlasher>().missionText = &flash;

  // Pause menu over the run, blurred and dimmed.
  GameObject& blurred = ui::image(w, canvas, "PauseBackdrop", "", Color::white());
  ui::rectOf(blurred).stretchToScreen();
  blurred.getComponent<engine::Image>()->material = blurMaterial;
  blurred.setActive(false);
  GameObject& menu = ui::image(w, canvas, "PauseMenu", "", ui::palette::dim);
  ui::rectOf(menu).stretchToScreen();
  menu.addComponent<ShowAlong>().objects = {&blurCamera, &blurred};
  GameObject& card = ui::image(w, menu, "Card", "ui/panel.svg");
  ui::rectOf(card).place({0.5f, 0.5f}, {}, {1100.f, 760.f});
  auto& title = ui::label(w, card, "Title", "Paused", 90.f, ui::palette::ink);
  title.shadow = false;
  ui::rectOf(title.gameObject()).place({0.5f, 0.f}, {0.f, 110.f}, {900.f, 120.f});
  auto& sound = ui::slider(w, card, "SoundSlider", "Sound", "ui/icon_sound.svg");
  ui::rectOf(*sound.gameObject().transform.parent()).place({0.5f, 0.f}, {0.f, 290.f}, {900.f, 110.f});
  auto& music = ui::slider(w, card, "MusicSlider", "Music", "ui/icon_music.svg");
  ui::rectOf(*music.gameObject().transform.parent()).place({0.5f, 0.f}, {0.f, 420.f}, {900.f, 110.f});
  card.addComponent<game::csSoundSliderHandler>()._slider = &sound;
  card.addComponent<game::csMusicSliderHandler>()._slider = &music;
  auto& resume = ui::button(w, card, "ResumeButton", "RESUME", "ui/button_green.svg", [pauseRef] {
    if (auto* p = pauseRef.get()) p->Resume();
  });
  ui::rectOf(resume.gameObject()).place({0.5f, 1.f}, {0.f, -130.f}, {480.f, 150.f});
  // Back on the pause menu is its resume, as on a phone.
  menu.addComponent<engine::BackAction>().onBack = [pauseRef] {
    if (auto* p = pauseRef.get()) p->Resume();
  };
  menu.setActive(false);

  state.RunningToEnable = {&hud, &spawnerObject};
  state.RunningToDisable = {&home};
  pause.objStateManager = &state;
  state.objPauseMenu = &pause;
  pause.pauseMenuUI = &menu;
  pause.PauseButton = &pauseButton.gameObject();

  // The end of a run: revive offer, level up, new level, game over.
  auto& over = manager.addComponent<game::GameOver>();
  over.objSaveLoad = manager.getComponent<game::SaveLoadProgress>();
  over.objStateManager = &state;
  over.coinManagerobj = &coins;
  over.scoreManagerobj = &score;
  over.runTrackerobj = manager.getComponent<game::RunTracker>();
  over.ToDisable = {&hud};
  buildRunEndScreens(w, canvas, over);
}

}  // namespace content
