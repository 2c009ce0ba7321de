#pragma once
// What a map may hold: enough for any level of this game, little enough that a hostile file can
// neither exhaust memory nor stall loading.
#include <cstdint>

namespace ch::tiled {

inline constexpr int kMaxTileSize = 4096;                  // pixels of a tile or map cell
inline constexpr int kMaxMapSide = 65536;                  // cells of a map's or layer's width or height
inline constexpr int kMaxCellCoordinate = 1000000;         // cells from the origin, as the world's units
inline constexpr int64_t kMaxMapCells = int64_t(1) << 23;  // every tile layer of a map together
inline constexpr int kMaxTilesetTiles = 1 << 20;
inline constexpr int kMaxShapePoints = 1024;   // of one polygon or polyline
inline constexpr int kMaxGroupDepth = 64;      // groups inside groups
inline constexpr size_t kMaxLayerName = 1024;  // bytes; group paths repeat every name above
inline constexpr float kMaxWorld = 1e6f;       // units from the origin

}  // namespace ch::tiled
