#include "platform/web/web_host.h"

#include <emscripten.h>

#include <cmath>
#include <exception>
#include <string>
#include <memory>
#include <utility>

#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/runtime/runtime.h"

namespace engine::web {

namespace {

struct Host {
  Runtime* runtime = nullptr;
  std::unique_ptr<DesktopSession> session;
  std::function<std::string()> probe;
  std::string probed;
};

Host& host() {
  static Host h;
  return h;
}

void step() {
  Host& h = host();
  try {
    if (h.session && h.session->frame()) return;
  } catch (const std::exception& e) {
    // Uncaught, it would only stop the browser's loop without a word.
    log::error(std::string("the game stopped: ") + e.what());
    EM_ASM(if (Module.onAbort) Module.onAbort(UTF8ToString($0));, e.what());
  }
  emscripten_cancel_main_loop();
  if (h.session) h.session->close();
  h.session.reset();
  EM_ASM(if (Module.onGameEnd) Module.onGameEnd(););
}

}  // namespace

void hostInBrowser(Runtime& runtime, DesktopOptions options, std::function<std::string()> probe) {
  Host& h = host();
  h.runtime = &runtime;
  h.probe = std::move(probe);
  options.hostPacesFrames = true;
  h.session = std::make_unique<DesktopSession>(runtime, std::move(options));
  if (!h.session->open()) {
    h.session.reset();
    EM_ASM(if (Module.onGameEnd) Module.onGameEnd(););
    emscripten_force_exit(1);
  }
  // A phone's touch screen is the device the hints speak of; a desktop browser's mouse says
  // so itself with its first move.
  if (EM_ASM_INT(return (navigator.maxTouchPoints || 0) > 0 || matchMedia("(pointer: coarse)").matches;))
    runtime.input().useDevice(InputDevice::Touch);
  EM_ASM(if (Module.onGameStart) Module.onGameStart(););
  // 0: at the browser's animation frame. The stack below is kept, never unwound.
  emscripten_set_main_loop(step, 0, 1);
  __builtin_unreachable();
}

}  // namespace engine::web

// The page's calls into the game.
extern "C" {

/// The back gesture, the browser's back, Escape: the game's back key.
EMSCRIPTEN_KEEPALIVE void aerostat_back() {
  if (engine::Runtime* r = engine::web::host().runtime) r->input().pressBack();
}

/// env(safe-area-inset-*) in CSS pixels, times the page's device pixel ratio.
EMSCRIPTEN_KEEPALIVE void aerostat_safe_area(double left, double top, double right, double bottom, double ratio) {
  engine::Runtime* r = engine::web::host().runtime;
  if (!r || !std::isfinite(ratio) || ratio <= 0) return;
  r->display().safeArea = {static_cast<float>(left * ratio), static_cast<float>(top * ratio),
                           static_cast<float>(right * ratio), static_cast<float>(bottom * ratio)};
}

/// Where the active UI control of that name is, as "[centre x, centre y, screen width, screen
/// height, caption]" in the screen's pixels, or "null": the page's tests touch the game's
/// controls where a player would and read what they say.
EMSCRIPTEN_KEEPALIVE const char* aerostat_control(const char* name) {
  engine::web::Host& h = engine::web::host();
  h.probed = "null";
  if (!h.runtime || !name) return h.probed.c_str();
  engine::GameObject* target = h.runtime->world().find(name);
  engine::UIRect* rect = target && target->activeInHierarchy() ? target->getComponent<engine::UIRect>() : nullptr;
  if (!rect) return h.probed.c_str();
  const engine::Display& d = h.runtime->display();
  const engine::Vec2 c = rect->screenRect(static_cast<float>(d.width), static_cast<float>(d.height)).center();
  std::string caption;  // what its first label reads, as a JSON string
  for (engine::GameObject* o = target; o && caption.empty(); o = o->transform.child(0)) {
    auto* l = o->getComponent<engine::Label>();
    for (unsigned char ch : l ? l->text : std::string()) {
      if (ch == '"' || ch == '\\') caption += '\\';
      if (ch >= 0x20) caption += static_cast<char>(ch);
    }
  }
  h.probed = "[" + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(d.width) + "," +
             std::to_string(d.height) + ",\"" + caption + "\"]";
  return h.probed.c_str();
}

/// The game's state as JSON, for the page's tests and its first PLAY.
EMSCRIPTEN_KEEPALIVE const char* aerostat_probe() {
  engine::web::Host& h = engine::web::host();
  h.probed = h.probe ? h.probe() : std::string("{}");
  return h.probed.c_str();
}

}
