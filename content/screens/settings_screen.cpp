#include "content/screens/links.h"
#include "content/screens/screen_bodies.h"
#include "content/ui/ui_kit.h"
#include "game/audio_settings/cs_audio_manager.h"
#include "game/audio_settings/display_settings.h"
#include "game/frontend/scene_loaders.h"
#include "game/services/review_handler.h"
#include "game/services/send_notification.h"

namespace content {

using engine::GameObject;
using engine::Ref;

namespace {

// The bottom row: how to fly, then the two links.
constexpr float kBottomRowWidth = 470.f;
constexpr float kBottomRowCaption = 46.f;
constexpr float kRemindersWidth = 1250.f;
constexpr float kRemindersCaption = 42.f;

}  // namespace

void buildSettingsBody(engine::World& w, GameObject& body, game::SceneLoader* loader) {
  GameObject& root = ui::group(w, body, "SettingsBody");

  // Left: the two volumes; right: the display settings; below: the links.
  auto& sound = ui::slider(w, root, "SettingsSoundSlider", "Sound", "ui/icon_sound.svg");
  auto& music = ui::slider(w, root, "SettingsMusicSlider", "Music", "ui/icon_music.svg");
  for (auto [slider, y] : {std::pair{&sound, 0.2f}, std::pair{&music, 0.46f}})
    ui::rectOf(*slider->gameObject().transform.parent()).place({0.25f, y}, {}, {640.f, 110.f});
  root.addComponent<game::csSoundSliderHandler>()._slider = &sound;
  root.addComponent<game::csMusicSliderHandler>()._slider = &music;

  auto& opener = root.addComponent<game::LinkOpener>();
  Ref<game::LinkOpener> openerRef(&opener);
  auto link = [&](const char* name, const char* caption, float x, std::function<void()> onClick) {
    auto& b = ui::plainButton(w, root, name, caption, std::move(onClick));
    ui::rectOf(b.gameObject()).place({x, 0.84f}, {}, {kBottomRowWidth, 130.f});
    b.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = kBottomRowCaption;
  };
  link("PrivacyLinkButton", "Privacy policy", 0.5f, [openerRef] {
    if (auto* o = openerRef.get()) o->OpenURL(links::kPrivacyPolicy);
  });
  // Feedback is the review handler's mail; this one has no popup, so it leaves a pending
  // review request for the home screen.
  auto& feedback = root.addComponent<game::CSReviewHandler>();
  feedback.supportAddress = links::kSupportAddress;
  feedback.objLinkOpener = &opener;
  Ref<game::CSReviewHandler> feedbackRef(&feedback);
  link("FeedbackButton", "Send feedback", 0.82f, [feedbackRef] {
    if (auto* f = feedbackRef.get()) f->submitFeedback();
  });
  // The guided first flight, again whenever the player wants it.
  if (loader) {
    auto& howTo = ui::button(w, root, "HowToFlyButton", "How to fly", "ui/button_orange.svg", nullptr);
    ui::rectOf(howTo.gameObject()).place({0.18f, 0.84f}, {}, {kBottomRowWidth, 130.f});
    howTo.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = kBottomRowCaption;
    bindLoader(howTo, *loader, &game::TutorialSceneLoader::LoadTutorialScene);
  }

  // Reminders, where the platform asks the player for them (a browser); the desktop shows
  // them without asking and has no line.
  engine::LocalNotifications* notifications = w.services().notifications;
  if (notifications && notifications->permission() != engine::NotificationPermission::NotAsked) {
    auto& reminders = root.addComponent<game::csReminderPermission>();
    Ref<game::csReminderPermission> remindersRef(&reminders);
    auto& b = ui::plainButton(w, root, "RemindersButton", "", [remindersRef] {
      if (auto* r = remindersRef.get()) r->press();
    });
    ui::rectOf(b.gameObject()).place({0.5f, 0.65f}, {}, {kRemindersWidth, 100.f});
    // A pill only while a press can ask; the browser's settled answer is a plain line.
    b.disabledTint = engine::Color::rgb(0, 0, 0, 0);
    auto* caption = b.gameObject().transform.child(0)->getComponent<engine::Label>();
    caption->fontSize = kRemindersCaption;
    reminders.button = Ref<engine::Button>(&b);
    reminders.label = Ref<engine::Label>(caption);
    reminders.update();
  }

  // Built last and the frame rate after the quality, so each open list draws over what is
  // below it.
  auto& quality = ui::dropdown(w, root, "GraphicsQualityDropdown", "Picture", {"High", "Medium", "Low"});
  ui::rectOf(*quality.gameObject().transform.parent()).place({0.76f, 0.46f}, {}, {700.f, 110.f});
  auto& fps = ui::dropdown(w, root, "FrameRateDropdown", "Frame rate", {"30 FPS", "60 FPS"});
  ui::rectOf(*fps.gameObject().transform.parent()).place({0.76f, 0.2f}, {}, {700.f, 110.f});

  auto& fpsHandler = root.addComponent<game::csFPSDropDownHandler>();
  fpsHandler._dropdown = &fps;
  Ref<game::csFPSDropDownHandler> fpsRef(&fpsHandler);
  fps.addListener([fpsRef](int v) {
    if (auto* h = fpsRef.get()) h->ValChange(v);
  });
  auto& qualityHandler = root.addComponent<game::csGraphicsQualityDropDownHandler>();
  qualityHandler._dropdown = &quality;
  Ref<game::csGraphicsQualityDropDownHandler> qualityRef(&qualityHandler);
  quality.addListener([qualityRef](int v) {
    if (auto* h = qualityRef.get()) h->ValChange(v);
  });
}

}  // namespace content
