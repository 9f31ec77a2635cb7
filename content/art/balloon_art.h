#pragma once
// The balloon wardrobe: every envelope design the player can fly, drawn as SVG text
// so the renderer can rasterise it at whatever size the screen wants.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

/// How the envelope's colours are laid out.
enum class BalloonPattern {
  Gores,      // vertical panels, colours in turn (many colours make a rainbow)
  Bands,      // horizontal bands from crown to neck
  Zigzag,     // a zigzag belt round the middle with thin zigzags either side
  Dots,       // polka dots
  Checker,    // chequerboard panels
  Chevrons,   // stacked V-shaped bands
  Stars,      // scattered five-pointed stars
  Hearts,     // scattered hearts
  Swirl,      // panels twisting round the envelope
  Halves,     // left and right halves in two colours, a stripe between
  Diamonds,   // harlequin diamonds
  SunFace,    // a big smiling sun on the front
  Crown,      // a scalloped cap with jewels and a hem band
  Waves,      // wavy horizontal bands
  Bunting,    // garlands of pennant flags
  Scales,     // overlapping fish scales
  Patchwork,  // a quilt of colour patches
  Emblem,     // a belly band with a star medallion on the front
  Flames,     // flames licking up from the neck
};

/// Colours are 0xRRGGBB.
struct BalloonStyle {
  std::string name;
  BalloonPattern pattern = BalloonPattern::Gores;
  /// [0] is the envelope's ground colour; the pattern uses the rest in turn
  /// (and [0] again where it alternates).
  std::vector<std::uint32_t> envelope;
  /// How often the pattern repeats (panels round the envelope, bands, rows);
  /// 0 picks the pattern's usual count.
  int repeat = 0;
  std::uint32_t basket = 0xC98B4E;
  std::uint32_t rope = 0x6B4A33;
  /// Skirt and load-tape colour; without it they take a darker envelope colour.
  std::optional<std::uint32_t> trim;
};

/// All styles, index 0 the classic red-and-white the game starts with.
const std::vector<BalloonStyle>& balloonStyles();

/// Every balloon SVG has this viewBox (and width/height), the balloon upright.
inline constexpr float kBalloonViewWidth = 200.0f;
inline constexpr float kBalloonViewHeight = 280.0f;

struct ArtPoint {
  float x;
  float y;
};

/// The burner's mouth in the balloon's viewBox: the flame's base goes here.
inline constexpr ArtPoint kBurnerPoint{100.0f, 214.0f};

/// The flame SVG's viewBox, and the point in it (base of the flame) to put on the burner.
/// The flame points up; scale it about that point to make it roar or flicker.
inline constexpr float kFlameViewWidth = 60.0f;
inline constexpr float kFlameViewHeight = 100.0f;
inline constexpr ArtPoint kFlameBase{30.0f, 96.0f};

/// The whole balloon (envelope, skirt, ropes, burner, basket) for this style.
std::string balloonSvg(const BalloonStyle& style);

/// The burner flame with its glow, drawn apart so it can be scaled and faded.
std::string burnerFlameSvg();

}  // namespace content
