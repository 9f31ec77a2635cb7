// Every caption and label of the UI, measured with the font the window draws them in and
// against the picture they sit on: a caption fits its button with room to spare, buttons of
// one kind share a size and case, and text meets WCAG AA contrast on its backdrop.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/screens/screens.h"
#include "platform/ui/ui.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;

constexpr float kW = 1920.f, kH = 1080.f;
// The smallest window the game is played in: its pixels decide what counts as large text.
constexpr float kSmallestScale = 720.f / 1080.f;

double channel(double c) {
  c /= 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(double r, double g, double b) { return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b); }
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Rgb {
  double r, g, b;
};

class Fonts {
 public:
  Fonts() { ready_ = TTF_WasInit() || TTF_Init() == 0; }
  ~Fonts() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  }
  /// Width and height of one line of `text`, in reference pixels.
  bool size(const std::string& text, float fontSize, bool bold, int& w, int& h) {
    if (!ready_) return false;
    const int pt = std::max(1, static_cast<int>(std::lround(fontSize)));
    TTF_Font*& f = fonts_[{bold, pt}];
    if (!f)
      f = TTF_OpenFont(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                       pt);
    return f && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0;
  }

 private:
  bool ready_ = false;
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
};

/// The colour an SVG picture shows over a part of it (fractions of its box): the median of
/// its opaque pixels there, by luminance, as the eye takes the body and not the gloss.
class Pictures {
 public:
  explicit Pictures(std::filesystem::path assets) : assets_(std::move(assets)) {}
  ~Pictures() {
    for (auto& [name, s] : surfaces_) SDL_FreeSurface(s);
  }
  bool colourUnder(const std::string& sprite, float fx0, float fy0, float fx1, float fy1, Rgb& out) {
    SDL_Surface*& s = surfaces_[sprite];
    if (!s) {
      SDL_Surface* loaded = IMG_Load((assets_ / sprite).c_str());
      if (!loaded) return false;
      s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
      if (!s) return false;
    }
    std::vector<std::pair<double, Rgb>> px;
    const int x0 = std::clamp(static_cast<int>(fx0 * s->w), 0, s->w - 1), x1 = std::clamp(static_cast<int>(fx1 * s->w), x0 + 1, s->w);
    const int y0 = std::clamp(static_cast<int>(fy0 * s->h), 0, s->h - 1), y1 = std::clamp(static_cast<int>(fy1 * s->h), y0 + 1, s->h);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        if (p[3] < 200) continue;
        px.push_back({luminance(p[0], p[1], p[2]), {double(p[0]), double(p[1]), double(p[2])}});
      }
    if (px.empty()) return false;
    std::nth_element(px.begin(), px.begin() + static_cast<long>(px.size() / 2), px.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out = px[px.size() / 2].second;
    return true;
  }

 private:
  std::filesystem::path assets_;
  std::map<std::string, SDL_Surface*> surfaces_;
};

/// Labels that stay up over whatever sky the run flies through.
const std::set<std::string> kOverAnySky = {"ScoreCaption", "BestCaption", "ScoreText", "HighScoreText", "CoinText",
                                           "LevelText", "Hint"};

class Legibility : public testing_support::GameFixture {
 protected:
  Fonts fonts;
  Pictures pictures{std::filesystem::path(AEROSTAT_BUILD_DIR) / "assets"};
  std::vector<std::string> faults;
  // Caption size and case of each kind of button (its picture and height), per state looked at.
  std::map<std::string, std::pair<float, std::string>> kinds;

  static bool shown(const GameObject& o) { return o.activeInHierarchy(); }

  /// The backdrop straight behind `o`: the nearest image above it that is opaque.
  static const engine::Image* backdrop(const GameObject& o, GameObject** owner) {
    for (GameObject* p = o.transform.parent(); p; p = p->transform.parent()) {
      const auto* img = p->getComponent<engine::Image>();
      if (img && img->isLive() && img->color.a > 0.78f && img->material == nullptr) {
        *owner = p;
        return img;
      }
    }
    return nullptr;
  }

  int looked = 0;

  void look(const std::string& state) {
    kinds.clear();
    for (GameObject* o : world().allObjects()) {
      if (!shown(*o)) continue;
      const auto* l = o->getComponent<engine::Label>();
      if (!l || !l->isLive() || l->text.empty()) continue;
      const auto* r = o->getComponent<engine::UIRect>();
      if (!r) continue;
      const Rect box = r->screenRect(kW, kH);
      if (box.w < 1.f || box.h < 1.f) continue;
      const float scale = r->accumulatedScale().y;
      if (scale < 0.99f) continue;  // mid-tween
      ++looked;
      std::string where = state + ": \"" + l->text + "\" (" + o->name() + " in " +
                          (o->transform.parent() ? o->transform.parent()->name() : "-") + ")";
      int tw = 0, th = 0;
      if (!fonts.size(l->text.substr(0, l->text.find('\n')), l->fontSize, l->bold, tw, th)) {
        faults.push_back(where + ": cannot be measured");
        continue;
      }
      GameObject* owner = nullptr;
      const engine::Image* back = backdrop(*o, &owner);
      const auto* button = o->transform.parent() ? o->transform.parent()->getComponent<engine::Button>() : nullptr;
      if (button && owner == o->transform.parent() && l->text.find('\n') == std::string::npos) checkCaption(where, *l, *owner, tw, th);
      if (!back) {
        // Over the world its own shadow carries it (checked on screenshots), but not the
        // figures that stay up through a whole run, over a noon or snow sky as well.
        if (kOverAnySky.count(o->name()))
          faults.push_back(where + ": straight over the sky, with no plate behind it");
        continue;
      }
      checkContrast(where, *l, *back, *owner, box, tw, th);
    }
  }

  void checkCaption(const std::string& where, const engine::Label& l, GameObject& buttonObject, int tw, int th) {
    const Rect b = buttonObject.getComponent<engine::UIRect>()->screenRect(kW, kH);
    // A pill's round ends take half its height; a caption keeps clear of them and of the rim.
    const float padX = std::max(24.f, 0.3f * b.h), padY = std::max(8.f, 0.12f * b.h);
    if (static_cast<float>(tw) + 2.f * padX > b.w)
      faults.push_back(where + ": " + std::to_string(tw) + " px wide in a button " + std::to_string(int(b.w)) +
                       " wide (needs " + std::to_string(int(padX)) + " each side)");
    if (static_cast<float>(th) + 2.f * padY > b.h)
      faults.push_back(where + ": " + std::to_string(th) + " px high in a button " + std::to_string(int(b.h)) + " high");
    const auto* img = buttonObject.getComponent<engine::Image>();
    if (!img || img->sprite.empty()) return;
    bool upper = true, lower = true;
    for (char c : l.text) {
      if (std::islower(static_cast<unsigned char>(c))) upper = false;
      if (std::isupper(static_cast<unsigned char>(c))) lower = false;
    }
    const std::string kind = img->sprite + " " + std::to_string(int(b.h)) + " high";
    const std::string textCase = upper ? "UPPER" : lower ? "lower" : "Mixed";
    auto [it, added] = kinds.try_emplace(kind, l.fontSize, textCase);
    if (!added && (it->second.first != l.fontSize || it->second.second != textCase))
      faults.push_back(where + ": " + textCase + " at " + std::to_string(int(l.fontSize)) + " where another " + kind +
                       " button is " + it->second.second + " at " + std::to_string(int(it->second.first)));
  }

  void checkContrast(const std::string& where, const engine::Label& l, const engine::Image& back, GameObject& owner,
                     const Rect& box, int tw, int th) {
    Rgb under{};
    if (back.sprite.empty()) {
      under = {back.color.r * 255.0, back.color.g * 255.0, back.color.b * 255.0};
    } else {
      if (back.sprite.rfind("gen:", 0) == 0) return;  // generated art is not a file to sample
      const Rect o = owner.getComponent<engine::UIRect>()->screenRect(kW, kH);
      if (o.w < 1.f || o.h < 1.f) return;
      // The text's own box inside the label's rectangle, centred as the renderer draws it.
      const float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
      const float hw = std::min(box.w, float(tw)) / 2, hh = std::min(box.h, float(th)) / 2;
      if (!pictures.colourUnder(back.sprite, (cx - hw - o.x) / o.w, (cy - hh - o.y) / o.h, (cx + hw - o.x) / o.w,
                                (cy + hh - o.y) / o.h, under))
        return;
      under = {under.r * back.color.r, under.g * back.color.g, under.b * back.color.b};
    }
    const double text = luminance(l.color.r * 255.0, l.color.g * 255.0, l.color.b * 255.0);
    const double ratio = contrast(text, luminance(under.r, under.g, under.b));
    const float px = l.fontSize * kSmallestScale;
    const bool large = px >= 24.f || (l.bold && px >= 18.66f);
    const double needed = large ? 3.0 : 4.5;
    if (ratio + 1e-9 < needed) {
      std::ostringstream s;
      s.precision(2);
      s << std::fixed << where << ": contrast " << ratio << ":1 on rgb(" << int(under.r) << "," << int(under.g) << ","
        << int(under.b) << "), needs " << needed << ":1";
      faults.push_back(s.str());
    }
  }

  void report() {
    EXPECT_GT(looked, 100) << "labels looked at";
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
  }
};

TEST_F(Legibility, EveryScreenReadsAtAGlance) {
  toMainScene();
  look("home");
  for (const char* panel : {"MissionsButton", "SettingsButton", "ShopButton", "PowerUpsButton", "VehiclesButton", "MessagesButton"}) {
    if (!world().find(panel)) continue;
    press(panel);
    seconds(1.f);
    look(std::string("home, ") + panel + " panel");
    rt->input().pressBack();
    seconds(1.f);
  }
  for (content::Screen s : {content::Screen::Missions, content::Screen::Message, content::Screen::Settings,
                            content::Screen::Shop, content::Screen::PowerUps, content::Screen::Vehicles}) {
    world().loadSceneNow(content::sceneName(s));
    seconds(1.f);
    look(content::sceneName(s));
  }
  toMainScene();
  press("StartButton");
  seconds(1.f);
  look("run");
  press("PauseButton");
  seconds(1.f);
  look("paused");
  report();
}

}  // namespace
