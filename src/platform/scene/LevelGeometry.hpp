#pragma once
// A map's static collision shapes in world units: tile collision shapes of the tile layers (runs
// of square tiles merged into few large boxes) and the Solid and Through objects of object layers.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Polygon.hpp"  // ConvexPieces: how map polygons are split
#include "platform/physics/StaticShape.hpp"

namespace ch {

class TiledMap;

// Every layer gives shapes, hidden ones too, unless it has the bool property collision = false.
// mergeTiles = false gives one box per square tile. Throws DataError for a shape that has no area
// or crosses itself.
std::vector<StaticShape> BuildLevelGeometry(const TiledMap& map, bool mergeTiles = true);

}  // namespace ch
