#pragma once
// The shapes coin groups are laid out in, around (0, 0): lines, arcs, waves, rings, a heart,
// chevrons, and the block letters of coinWord; the templates place coins at these points.
#include <initializer_list>
#include <vector>

#include "content/templates/collectibles.h"
#include "platform/core/math.h"

namespace content::coin_shapes {

using Points = std::vector<engine::Vec2>;

Points centred(Points p);
Points line(int n, float spacing = kCoinSpacing);
Points arc(int n, float height, float spacing = kCoinSpacing);
Points wave(int n, float amplitude, float wavelength, float spacing = kCoinSpacing, float phase = 0.f);
Points zigzag(int n, float height, float spacing = kCoinSpacing);
Points block(int columns, int rows, float spacing = kCoinSpacing);
Points ring(int n, float radius);
Points heart(float width, float spacing = kCoinSpacing);
Points chevron(int n, float rise, int rows, float spacing = kCoinSpacing);
Points join(std::initializer_list<Points> parts);
Points shifted(Points p, engine::Vec2 by);

}  // namespace content::coin_shapes
