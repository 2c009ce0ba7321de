#pragma once
// One static collision shape of a level, in the LevelCollider's coordinates.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace ch {

struct StaticShape {
    enum Kind { Box, Polygon, Chain };
    Kind kind = Box;
    Vec2 center, size;         // Box
    std::vector<Vec2> points;  // Polygon: convex, counter-clockwise, <= 8 vertices; Chain: open polyline
    std::string tag;           // "Through" for one-way platforms, else ""
    int layerIndex = 0;        // into LevelCollider::layerOfShapeLayer (a map's layer index)
};

}  // namespace ch
