#pragma once
// Polygon splitting for collision shapes, shared by the map reader and the physics layer.
#include <vector>

#include "platform/core/Math.hpp"

namespace ch {

// A simple polygon in either winding split into convex counter-clockwise pieces of at most
// maxVertices; empty when it has no area or crosses itself.
std::vector<std::vector<Vec2>> ConvexPieces(std::vector<Vec2> polygon, int maxVertices = 8);

}  // namespace ch
