#pragma once
// Tilesets (embedded in a map or in a .tsj of their own) and the shapes that tiles and objects
// carry.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/JsonPlace.hpp"
#include "platform/scene/TiledMap.hpp"

namespace ch::tiled {

// file: the file that holds the tileset's fields (the map, or the .tsj).
void ReadTilesetBody(const nlohmann::json& t, const JsonPlace& s, const std::string& file, const std::string& mapPath,
                     TiledTileset& ts);

// The shape markers shared by map objects and tile collision objects; points gets a polygon's or
// polyline's points.
TiledShape::Kind ReadKind(const nlohmann::json& o, const JsonPlace& s, std::vector<Vec2>* points);

}  // namespace ch::tiled
