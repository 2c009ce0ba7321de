#pragma once
// A map's static collision shapes in world units: tile collision shapes of the tile layers (runs
// of square tiles merged into few large boxes) and the Solid and Through objects of object layers.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Polygon.hpp"  // ConvexPieces: how map polygons are split

namespace ch {

class TiledMap;

struct StaticShape {
    enum Kind { Box, Polygon, Chain };
    Kind kind = Box;
    Vec2 center, size;         // Box
    std::vector<Vec2> points;  // Polygon: convex, counter-clockwise, <= 8 vertices; Chain: open polyline
    std::string tag;           // "Through" for one-way platforms, else ""
    int layerIndex = 0;        // into TiledMap::layers
};

// Every layer gives shapes, hidden ones too, unless it has the bool property collision = false.
// mergeTiles = false gives one box per square tile. Throws DataError for a shape that has no area
// or crosses itself.
std::vector<StaticShape> BuildLevelGeometry(const TiledMap& map, bool mergeTiles = true);

}  // namespace ch
