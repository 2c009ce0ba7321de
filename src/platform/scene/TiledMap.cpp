/*
 * Turns a Tiled map file into a checked TiledMap and answers questions about the result: which
 * tileset holds a gid, which object has an id, where a pixel lies in the world. Load fills the
 * header fields first, then the tilesets, then the layers, because cells are checked against the
 * tilesets and positions depend on the tile size. A fault throws through JsonPlace::Fail, so a
 * caller never receives a half-read map. The lookups lean on what Load leaves behind: tilesets
 * sorted by firstGid with no two alike.
 */
#include "platform/scene/TiledMap.hpp"

#include <algorithm>

#include "platform/core/JsonFile.hpp"
#include "platform/core/JsonPlace.hpp"
#include "platform/scene/detail/TiledLayerReader.hpp"
#include "platform/scene/detail/TiledLimits.hpp"
#include "platform/scene/detail/TiledProperties.hpp"
#include "platform/scene/detail/TiledSources.hpp"
#include "platform/scene/detail/TiledTilesetReader.hpp"
#include "platform/scene/detail/TiledXml.hpp"

namespace ch {
namespace {

using namespace jsonread;
using namespace tiled;

void ReadTilesets(TiledMap& map, TiledSources& sources, const json& root, const JsonPlace& s) {
    const json& list = Array(root, "tilesets", s);
    for (size_t i = 0; i < list.size(); ++i) {
        const json& t = list[i];
        JsonPlace ts = s.At("tilesets[" + std::to_string(i) + "]");
        if (!t.is_object()) ts.Fail("expected an object, got " + DescribeJson(t));
        // Gid 0 means an empty cell, so ids start at 1; the upper end is 0x0fffffff, the largest
        // id that leaves the flag bits clear.
        int firstGid = NeedInt(t, "firstgid", ts, 1, static_cast<int>(~kGidFlags));
        TiledTileset set;
        if (const json* source = Field(t, "source")) {
            std::string path = Resolve(map.path, AsString(*source, ts.At("source")));
            set = sources.ExternalTileset(path, ts.At("source"));
        } else {
            ReadTilesetBody(t, ts, map.path, map.path, set);
        }
        // Set after both branches, because the external one assigns the whole set and would
        // overwrite it. The first gid belongs to this map's use of the tileset.
        set.firstGid = firstGid;
        map.tilesets.push_back(std::move(set));
    }
    // TilesetFor does a binary search on this order. After the sort equal first gids are
    // neighbours, so one pass over adjacent pairs finds every clash.
    std::sort(map.tilesets.begin(), map.tilesets.end(),
              [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
    for (size_t i = 1; i < map.tilesets.size(); ++i)
        if (map.tilesets[i].firstGid == map.tilesets[i - 1].firstGid)
            s.At("tilesets").Fail("two tilesets start at gid " + std::to_string(map.tilesets[i].firstGid));
}

}  // namespace

// The diagonal flip swaps the axes, so the box turns too and the mirrors must use the swapped
// sides. With D and H, (2, 3) in a 16 x 32 tile becomes (3, 2) in a 32 x 16 box, then (29, 2).
Vec2 FlipTilePoint(Vec2 p, uint32_t gid, float w, float h) {
    if (gid & kGidFlipD) {
        std::swap(p.x, p.y);
        std::swap(w, h);
    }
    if (gid & kGidFlipH) p.x = w - p.x;
    if (gid & kGidFlipV) p.y = h - p.y;
    return p;
}

const TiledProperty* FindProperty(const std::vector<TiledProperty>& properties, const std::string& name) {
    for (const auto& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

// Writes to out only on success. "#80FF0000" gives v = 0x80ff0000: red 1, green and blue 0, alpha
// 128/255.
bool ParseTiledColor(const std::string& text, Color* out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    // Six digits leave the top byte zero, which would read as fully transparent; without an alpha
    // the colour is opaque.
    if (text.size() == 7) v |= 0xff000000u;
    *out = {float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f, float(v & 0xff) / 255.f,
            float(v >> 24) / 255.f};
    return true;
}

// Binary search, so tiles must stay sorted by id. Null only means that no data is stored for the
// id; HasTile tells whether the tile exists.
const TiledTile* TiledTileset::Tile(int localId) const {
    auto it =
        std::lower_bound(tiles.begin(), tiles.end(), localId, [](const TiledTile& t, int id) { return t.id < id; });
    return it != tiles.end() && it->id == localId ? &*it : nullptr;
}

bool TiledTileset::HasTile(int localId) const {
    if (localId < 0) return false;
    // Ids in a collection may have gaps, so only a stored entry proves that a tile exists. In
    // other sets the ids run from 0 to tileCount - 1.
    if (imagePath.empty() && columns == 0) return Tile(localId) != nullptr;  // an image collection
    return localId < tileCount;
}

uint32_t TiledLayer::GidAt(int cellX, int cellY) const {
    int x = cellX - startX, y = cellY - startY;
    // With startX = -16 and width 32, cell -1 is column 15 and cell 16 is already outside. A layer
    // without cells returns 0 everywhere.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return gids[size_t(y) * size_t(width) + size_t(x)];
}

TiledMap TiledMap::Load(const std::string& path) {
    TiledMap map;
    map.path = path;
    JsonPlace s{path, ""};
    std::string error;
    std::string text = ReadFileText(path, error);
    if (!error.empty()) s.Fail("cannot open the map: " + error);
    json root = ParseTiledFile(text, path, "map");
    // The parsed tree replaces the text, so its memory is released before tilesets and layers are
    // read.
    text.clear();
    text.shrink_to_fit();
    if (!root.is_object()) s.Fail("expected a map object, got " + DescribeJson(root));
    if (const json* type = Field(root, "type"); type && AsString(*type, s.At("type")) != "map")
        s.At("type").Fail("expected \"map\", got " + DescribeJson(*type));
    if (const json* v = Field(root, "version")) {
        if (v->is_string())
            map.version = v->get<std::string>();
        else if (v->is_number())
            map.version = v->dump();  // a number before Tiled 1.6
        else
            s.At("version").Fail("expected a string or a number, got " + DescribeJson(*v));
    }
    map.tiledVersion = String(root, "tiledversion", s);
    std::string orientation = AsString(Need(root, "orientation", s), s.At("orientation"));
    if (orientation != "orthogonal")
        s.At("orientation").Fail(Quote(orientation) + " maps are not supported, only \"orthogonal\"");
    map.width = NeedInt(root, "width", s, 0, kMaxMapSide);
    map.height = NeedInt(root, "height", s, 0, kMaxMapSide);
    // Unlike the map's sides these may not be 0, since ToWorld divides by them.
    map.tileWidth = NeedInt(root, "tilewidth", s, 1, kMaxTileSize);
    map.tileHeight = NeedInt(root, "tileheight", s, 1, kMaxTileSize);
    map.infinite = Bool(root, "infinite", s, false);
    map.nextObjectId = Int(root, "nextobjectid", s, 0);
    map.cls = String(root, "class", s);
    if (const json* bg = Field(root, "backgroundcolor")) {
        Color c;
        std::string text = AsString(*bg, s.At("backgroundcolor"));
        if (!ParseTiledColor(text, &c))
            s.At("backgroundcolor").Fail("'" + Excerpt(text, 64) + "' is not a colour #AARRGGBB");
        map.backgroundColor = text;
    }
    map.properties = ReadProperties(root, s, path, path);

    // The layer reader keeps references to both map and sources, so they must outlive it.
    TiledSources sources(map);
    ReadTilesets(map, sources, root, s);
    const json& layers = Need(root, "layers", s);
    if (!layers.is_array()) s.At("layers").Fail("expected an array, got " + DescribeJson(layers));
    TiledLayerReader reader(map, sources);
    reader.ReadLayers(layers, s);
    // Only possible once all layers are in, as a property may name an object of a later layer.
    reader.CheckObjectRefs();
    return map;
}

bool TiledMap::IsMapFile(const std::string& path) {
    auto ends = [&](std::string_view suffix) {
        return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return ends(".tmj") || ends(".tmx");
}

const TiledTileset* TiledMap::TilesetFor(uint32_t gid, int* localId) const {
    uint32_t id = gid & ~kGidFlags;
    if (id == 0) return nullptr;
    // Finds the first tileset that starts after id, so the one before it is the candidate. With
    // first gids 1 and 101, id 100 is local 99 of the first and id 101 is local 0 of the second;
    // if the first has only 50 tiles, id 100 yields null. localId is written only on success.
    auto it = std::upper_bound(tilesets.begin(), tilesets.end(), id,
                               [](uint32_t g, const TiledTileset& t) { return g < static_cast<uint32_t>(t.firstGid); });
    if (it == tilesets.begin()) return nullptr;
    const TiledTileset& ts = *(it - 1);
    int local = static_cast<int>(id) - ts.firstGid;
    if (!ts.HasTile(local)) return nullptr;
    if (localId) *localId = local;
    return &ts;
}

// The map's bottom edge becomes y = 0. With 10 rows of 16-pixel tiles, pixel (32, 16) is (2, 9) in
// the world.
Vec2 TiledMap::ToWorld(float px, float py) const {
    return {px / static_cast<float>(tileWidth),
            (static_cast<float>(int64_t(height) * tileHeight) - py) / static_cast<float>(tileHeight)};
}

const TiledObject* TiledMap::FindObject(int id) const {
    for (const auto& l : layers)
        for (const auto& o : l.objects)
            if (o.id == id) return &o;
    return nullptr;
}

// Rotation is about the object's x, y and happens in pixels. Converting first would skew it when
// tiles are not square, as each axis is scaled by its own tile side.
Vec2 TiledMap::ObjectToWorld(const TiledObject& object, Vec2 local) const {
    Vec2 px = Vec2{object.x, object.y} + object.layerOffset + Rotate(object.topLeft + local, object.rotation);
    return ToWorld(px.x, px.y);
}

}  // namespace ch
