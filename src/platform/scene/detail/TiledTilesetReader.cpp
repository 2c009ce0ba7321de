/*
 * Reads a tileset's JSON into a TiledTileset: its grid and image, then each listed tile with its
 * properties, animation and collision shapes. ReadTilesetBody drives the work and calls ReadShape
 * for every collision object, which in turn uses ReadKind and ReadPoints. Numbers are
 * range-checked as they are read, and paths are resolved against the file that holds them. The
 * tiles end up sorted by id with no duplicates, which TiledSources relies on.
 */
#include "platform/scene/detail/TiledTilesetReader.hpp"

#include <algorithm>
#include <set>

#include "platform/scene/detail/TiledLimits.hpp"
#include "platform/scene/detail/TiledProperties.hpp"

namespace ch::tiled {
namespace {

using namespace jsonread;

std::vector<Vec2> ReadPoints(const json& arr, const JsonPlace& s) {
    // Checked ahead of reserve, so that an oversized list fails before memory is set aside for it.
    if (arr.size() > static_cast<size_t>(kMaxShapePoints))
        s.Fail("has " + std::to_string(arr.size()) + " points, at most " + std::to_string(kMaxShapePoints));
    std::vector<Vec2> pts;
    pts.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) {
        JsonPlace ps = s.At("point " + std::to_string(i));
        if (!arr[i].is_object()) ps.Fail("expected {x, y}, got " + DescribeJson(arr[i]));
        pts.push_back({AsFloat(Need(arr[i], "x", ps), ps.At("x")), AsFloat(Need(arr[i], "y", ps), ps.At("y"))});
    }
    return pts;
}

// Position, size and rotation default to 0 when absent, so a point or a polygon needs no width or
// height.
TiledShape ReadShape(const json& o, const JsonPlace& s, const std::string& holder, const std::string& mapPath) {
    if (!o.is_object()) s.Fail("expected an object, got " + DescribeJson(o));
    TiledShape shape;
    shape.kind = ReadKind(o, s, &shape.points);
    shape.x = Float(o, "x", s, 0);
    shape.y = Float(o, "y", s, 0);
    shape.width = Float(o, "width", s, 0);
    shape.height = Float(o, "height", s, 0);
    shape.rotation = Float(o, "rotation", s, 0);
    shape.cls = ClassOf(o, s);
    shape.properties = ReadProperties(o, s, holder, mapPath);
    return shape;
}

}  // namespace

// The first marker found decides: an object with "ellipse": true and a "polygon" is an Ellipse,
// and its points are left untouched. A marker of false counts as absent. points is written for
// polygons and polylines alone, so callers should pass an empty vector.
TiledShape::Kind ReadKind(const json& o, const JsonPlace& s, std::vector<Vec2>* points) {
    if (Bool(o, "point", s, false)) return TiledShape::Point;
    if (Bool(o, "ellipse", s, false)) return TiledShape::Ellipse;
    if (Field(o, "polygon")) {
        *points = ReadPoints(Array(o, "polygon", s), s.At("polygon"));
        return TiledShape::Polygon;
    }
    if (Field(o, "polyline")) {
        *points = ReadPoints(Array(o, "polyline", s), s.At("polyline"));
        return TiledShape::Polyline;
    }
    return TiledShape::Rect;  // also capsules and text boxes
}

// Fills everything but ts.source and ts.firstGid, which are the caller's to set, as they say where
// the tileset comes from and where it sits in the map.
void ReadTilesetBody(const json& t, const JsonPlace& s, const std::string& file, const std::string& mapPath,
                     TiledTileset& ts) {
    if (!t.is_object()) s.Fail("expected an object, got " + DescribeJson(t));
    // "type" may be absent, but if present it must say "tileset", so that naming a map or a
    // template here by mistake gives a clear fault.
    if (const json* type = Field(t, "type"); type && AsString(*type, s.At("type")) != "tileset")
        s.At("type").Fail("expected \"tileset\", got " + DescribeJson(*type));
    ts.name = String(t, "name", s);
    ts.cls = String(t, "class", s);
    // Tile sizes start at 1, so later code can divide by them; the count and the columns may be 0.
    ts.tileWidth = NeedInt(t, "tilewidth", s, 1, kMaxTileSize);
    ts.tileHeight = NeedInt(t, "tileheight", s, 1, kMaxTileSize);
    ts.tileCount = NeedInt(t, "tilecount", s, 0, kMaxTilesetTiles);
    ts.columns = Int(t, "columns", s, 0, 0, kMaxTilesetTiles);
    ts.margin = Int(t, "margin", s, 0, 0, kMaxTileSize);
    ts.spacing = Int(t, "spacing", s, 0, 0, kMaxTileSize);
    // Relative to the tileset's own file, not to the map. Without an image the path stays "", as
    // in a collection whose tiles have an image each.
    ts.imagePath = Resolve(file, String(t, "image", s));
    ts.imageWidth = Int(t, "imagewidth", s, 0, 0, kMaxMapSide);
    ts.imageHeight = Int(t, "imageheight", s, 0, 0, kMaxMapSide);
    if (const json* off = Field(t, "tileoffset")) {
        if (!off->is_object()) s.At("tileoffset").Fail("expected {x, y}, got " + DescribeJson(*off));
        // Offsets may be negative, unlike the margin and spacing above.
        ts.tileOffsetX = Int(*off, "x", s.At("tileoffset"), 0, -kMaxTileSize, kMaxTileSize);
        ts.tileOffsetY = Int(*off, "y", s.At("tileoffset"), 0, -kMaxTileSize, kMaxTileSize);
    }
    ts.objectAlignment = String(t, "objectalignment", s, "unspecified");
    static const std::set<std::string> alignments = {"unspecified", "topleft", "top",        "topright", "left",
                                                     "center",      "right",   "bottomleft", "bottom",   "bottomright"};
    if (!alignments.count(ts.objectAlignment))
        s.At("objectalignment").Fail("unknown alignment " + Quote(ts.objectAlignment));
    ts.properties = ReadProperties(t, s, file, mapPath);

    // The list need not cover the whole tileset: Tiled writes entries for tiles that carry data of
    // their own, so its size can be far below tileCount.
    const json& tiles = Array(t, "tiles", s);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const json& tj = tiles[i];
        JsonPlace is = s.At("tiles[" + std::to_string(i) + "]");
        if (!tj.is_object()) is.Fail("expected an object, got " + DescribeJson(tj));
        TiledTile tile;
        // Bounded by the general limit and not by tileCount, since ids in an image collection can
        // have gaps. Once the id is known, faults name the tile by it instead of by its index.
        tile.id = NeedInt(tj, "id", is, 0, kMaxTilesetTiles - 1);
        is = s.At("tile " + std::to_string(tile.id));
        tile.cls = ClassOf(tj, is);
        tile.properties = ReadProperties(tj, is, file, mapPath);
        tile.imagePath = Resolve(file, String(tj, "image", is));
        tile.imageWidth = Int(tj, "imagewidth", is, 0, 0, kMaxMapSide);
        tile.imageHeight = Int(tj, "imageheight", is, 0, 0, kMaxMapSide);
        const json& frames = Array(tj, "animation", is);
        for (size_t f = 0; f < frames.size(); ++f) {
            JsonPlace frs = is.At("animation[" + std::to_string(f) + "]");
            if (!frames[f].is_object()) frs.Fail("expected {tileid, duration}, got " + DescribeJson(frames[f]));
            // The tile id goes first, then the duration. A duration of 0 is accepted, so code that
            // divides by it or loops over the frames must allow for that.
            tile.animation.emplace_back(NeedInt(frames[f], "tileid", frs, 0), NeedInt(frames[f], "duration", frs, 0));
        }
        // Just the group's objects are taken; its other fields, such as an offset or properties,
        // are not read.
        if (const json* group = Field(tj, "objectgroup")) {
            JsonPlace gs = is.At("objectgroup");
            if (!group->is_object()) gs.Fail("expected an object layer, got " + DescribeJson(*group));
            const json& objects = Array(*group, "objects", gs);
            for (size_t k = 0; k < objects.size(); ++k)
                tile.shapes.push_back(
                    ReadShape(objects[k], gs.At("objects[" + std::to_string(k) + "]"), file, mapPath));
        }
        ts.tiles.push_back(std::move(tile));
    }
    // Sorting puts equal ids side by side for the check below (7, 2, 7 becomes 2, 7, 7) and leaves
    // the highest id last, where MapGid looks for it.
    std::sort(ts.tiles.begin(), ts.tiles.end(), [](const TiledTile& a, const TiledTile& b) { return a.id < b.id; });
    // Starting at 1 gives each tile a predecessor and skips lists of none or one.
    for (size_t i = 1; i < ts.tiles.size(); ++i)
        if (ts.tiles[i].id == ts.tiles[i - 1].id) s.Fail("tile " + std::to_string(ts.tiles[i].id) + " is listed twice");
}

}  // namespace ch::tiled
