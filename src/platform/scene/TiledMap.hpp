#pragma once
// Maps saved by the Tiled editor as JSON (.tmj) or XML (.tmx), with external tilesets (.tsj, .tsx)
// and templates (.tj, .tx) of either format, read into plain data. Pixel fields keep Tiled's frame (origin top-left, y
// down); the world* fields are in world units (one map tile = one unit, y up). Nothing here creates scene objects.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.hpp"

namespace ch {

// Flag bits in the top of a gid; the rest is the global tile id.
inline constexpr uint32_t kGidFlipH = 0x80000000u;
inline constexpr uint32_t kGidFlipV = 0x40000000u;
inline constexpr uint32_t kGidFlipD = 0x20000000u;      // anti-diagonal: with H/V, the 90° turns
inline constexpr uint32_t kGidRotate120 = 0x10000000u;  // hexagonal maps only, still cleared
inline constexpr uint32_t kGidFlags = 0xf0000000u;

struct TiledProperty {
    std::string name;
    std::string type;  // string, int, float, bool, color, file, object, class, list
    // Checked against the type on load: int and object hold an integer (object: an id on this map,
    // 0 = none), float a double even when written as 4, color the text "#AARRGGBB" or "#RRGGBB"
    // (or "" for unset), file a path relative to the map's folder (also when a tileset or template
    // in another folder holds it), class an object, list an array of {type, value, propertytype}.
    nlohmann::json value;
    std::string propertyType;  // the custom type's name for class properties
};

// A point in a tile's pixels (origin top-left, w x h) through the gid's flips: anti-diagonal
// first, then horizontal and vertical, as Tiled draws them.
Vec2 FlipTilePoint(Vec2 p, uint32_t gid, float w, float h);

// The property of that name, or null.
const TiledProperty* FindProperty(const std::vector<TiledProperty>& properties, const std::string& name);
// "#AARRGGBB" or "#RRGGBB" (alpha first, as Tiled writes it); false for anything else.
bool ParseTiledColor(const std::string& text, Color* out);

struct TiledShape {
    enum Kind { Rect, Ellipse, Point, Polygon, Polyline };
    Kind kind = Rect;
    // In the owner's pixels: a tile's (origin at its top-left) or a tile object's (its top-left).
    float x = 0, y = 0, width = 0, height = 0;
    float rotation = 0;        // degrees clockwise about x, y
    std::vector<Vec2> points;  // Polygon, Polyline: relative to x, y
    std::string cls;
    std::vector<TiledProperty> properties;
};

struct TiledTile {
    int id = 0;
    std::string cls;
    std::vector<TiledProperty> properties;
    std::vector<TiledShape> shapes;              // collision shapes
    std::vector<std::pair<int, int>> animation;  // tile id, milliseconds
    std::string imagePath;                       // image-collection tilesets only, resolved
    int imageWidth = 0, imageHeight = 0;
};

struct TiledTileset {
    int firstGid = 1;
    std::string name, cls;
    std::string source;     // the .tsj this came from, resolved; "" when embedded
    std::string imagePath;  // resolved against the file that names it: absolute
    int tileWidth = 0, tileHeight = 0, columns = 0, tileCount = 0, margin = 0, spacing = 0;
    int imageWidth = 0, imageHeight = 0;
    int tileOffsetX = 0, tileOffsetY = 0;  // pixels, added where tiles are drawn
    std::string objectAlignment = "unspecified";
    std::vector<TiledProperty> properties;
    std::vector<TiledTile> tiles;  // only tiles with data, sorted by id

    const TiledTile* Tile(int localId) const;  // null when the tile has no data
    bool HasTile(int localId) const;           // whether the id names a tile of this set
};

struct TiledObject {
    int id = 0;
    std::string name;
    std::string cls;           // "type", falling back to "class"; a tile object inherits its tile's class
    std::string templatePath;  // resolved, "" when not an instance
    float x = 0, y = 0, width = 0, height = 0, rotation = 0;  // pixels as in the file
    bool visible = true;
    uint32_t gid = 0;                          // tile objects, with flip bits
    TiledShape::Kind kind = TiledShape::Rect;  // a tile object is a Rect; a capsule too
    std::vector<Vec2> points;                  // Polygon, Polyline: pixels relative to x, y
    std::vector<TiledProperty> properties;     // tile, then template, then own: later wins
    nlohmann::json text;                       // text objects: Tiled's text block as written
    // A tile object's collision shapes in its own pixels (origin at its unrotated top-left):
    // scaled by the object's size over the tile's, mirrored by the flip bits.
    std::vector<TiledShape> shapes;
    // Where its unrotated top-left sits from x, y (a tile object's alignment), and its layer's
    // combined offset: pixels.
    Vec2 topLeft, layerOffset;

    // World units, y up, the layer's offset applied. The origin where an instance is placed: a
    // point object's point, the centre of a rectangle, ellipse or tile object, the x, y of a
    // polygon or polyline. The box holds the rotated shape.
    Vec2 worldOrigin;
    Bounds worldBounds;
    // Polygon and polyline vertices; a rectangle's or tile object's four corners (counter-clockwise
    // from its bottom-left); a point's point; none for an ellipse.
    std::vector<Vec2> worldPoints;
};

struct TiledLayer {
    enum Kind { Tiles, Objects, Image };
    Kind kind = Tiles;
    int id = 0;
    std::string name, cls;
    std::string path;  // "Group/Inner/Name" for layers that were in groups
    // Combined with every enclosing group: visibility and'ed, opacity and parallax multiplied,
    // offsets (pixels) added.
    bool visible = true;
    float opacity = 1, offsetX = 0, offsetY = 0, parallaxX = 1, parallaxY = 1;
    std::vector<TiledProperty> properties;
    // Tiles: the cells (startX, startY) .. (startX + width, startY + height) in tiles; infinite
    // maps cover all their chunks, which may start at negative cells.
    int width = 0, height = 0, startX = 0, startY = 0;
    std::vector<uint32_t> gids;  // row-major from the top-left, flip bits kept, 0 = empty
    std::vector<TiledObject> objects;
    std::string imagePath;  // Image layers, resolved

    uint32_t GidAt(int cellX, int cellY) const;  // map cells; 0 outside the layer
};

class TiledMap {
public:
    // Throws ch::DataError with "<file>: <object or field>: <what>" on any fault.
    static TiledMap Load(const std::string& path);
    // Whether a scene file is a map, by its name: .tmj or .tmx.
    static bool IsMapFile(const std::string& path);

    std::string path;
    std::string version, tiledVersion, cls;
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    bool infinite = false;
    int nextObjectId = 0;
    std::vector<TiledTileset> tilesets;  // sorted by firstGid
    std::vector<TiledLayer> layers;      // groups flattened, in draw order
    std::vector<TiledProperty> properties;
    nlohmann::json backgroundColor;  // the colour text, or null when the map has none

    // The tileset that holds gid (flag bits cleared first) and the tile's id in it; null for 0 or
    // a gid that no tileset holds.
    const TiledTileset* TilesetFor(uint32_t gid, int* localId) const;
    // Pixels to world units: (px / tileWidth, (height * tileHeight - py) / tileHeight).
    Vec2 ToWorld(float px, float py) const;
    const TiledObject* FindObject(int id) const;
    // A point in an object's own pixels (origin at its unrotated top-left) in world units, with the
    // object's rotation and its layer's offset.
    Vec2 ObjectToWorld(const TiledObject& object, Vec2 local) const;
};

}  // namespace ch
