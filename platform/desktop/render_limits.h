#pragma once
// What the renderer's caches may hold and for how long, and the most a label may draw; the
// renderer publishes them (SdlRenderer::k...), its rooms keep to them.
#include <cstddef>

namespace engine::drawing {

/// Caches keep a picture this long after its last use, within these budgets.
inline constexpr double kIdleSeconds = 4.0;
inline constexpr std::size_t kPictureBudget = 64u << 20;
inline constexpr std::size_t kTextBudget = 16u << 20;

/// A label draws at most this many characters (the last an ellipsis when cut) into a texture
/// no wider or taller than this many pixels, whatever text it is given.
inline constexpr std::size_t kMaxTextChars = 2000;
inline constexpr int kMaxTextSide = 4096;

}  // namespace engine::drawing
