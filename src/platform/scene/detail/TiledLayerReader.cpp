/*
 * Flattens the tree of layers into map_.layers, with each level combining its own settings with
 * those of the groups around it. ReadLayers starts the recursion in ReadGroup, which hands tile
 * layers to ReadTileLayer, and from there to ReadChunks when the cells come in pieces. Sizes are
 * checked and added to a total for the whole map before cells are decoded, and gids are checked
 * against the map, so its tilesets must be loaded beforehand. CheckObjectRefs belongs after
 * ReadLayers, when every object is known.
 */
#include "platform/scene/detail/TiledLayerReader.hpp"

#include <algorithm>
#include <set>

#include "platform/core/JsonFile.hpp"
#include "platform/scene/detail/TileData.hpp"
#include "platform/scene/detail/TiledLimits.hpp"
#include "platform/scene/detail/TiledObjectReader.hpp"
#include "platform/scene/detail/TiledProperties.hpp"

namespace ch::tiled {

using namespace jsonread;

namespace {

// Long paths keep their end, because the layer's own name stands there; the groups in front are
// what gets cut.
std::string PathLabel(const std::string& path) {
    constexpr size_t kKeep = 120;
    if (path.size() <= kKeep) return Quote(path);
    return "\"..." + Excerpt(std::string_view(path).substr(path.size() - kKeep), kKeep) + "\"";
}

}  // namespace

// Must be called before a layer's cells are decoded, or the limit would come too late to save
// memory. The total is 8388608 cells, so two layers of 2048 x 2048 use it up exactly and one more
// cell fails.
void TiledLayerReader::CountCells(int64_t cells, const JsonPlace& s) {
    cells_ += cells;
    if (cells_ > kMaxMapCells)
        s.Fail("the map's tile layers would hold " + std::to_string(cells_) + " cells, at most " +
               std::to_string(kMaxMapCells));
}

// Works in three passes: find the box around all chunks, decode each chunk, then copy them into
// one grid. Where chunks overlap, the later one in the list wins, its empty cells included.
void TiledLayerReader::ReadChunks(const json& chunks, const std::string& encoding, const std::string& compression,
                                  const JsonPlace& s, TiledLayer& layer) {
    JsonPlace cs = s.At("chunks");
    if (!chunks.is_array()) cs.Fail("expected an array, got " + DescribeJson(chunks));
    struct Chunk {
        int x, y, w, h;
        std::vector<uint32_t> gids;
    };
    // Extents first, in 64 bits, so that nothing is decoded or allocated for a map that cannot fit.
    std::vector<Chunk> read;
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const json& c = chunks[i];
        JsonPlace is = s.At("chunks[" + std::to_string(i) + "]");
        if (!c.is_object()) is.Fail("expected an object, got " + DescribeJson(c));
        Chunk ch{NeedInt(c, "x", is, -kMaxCellCoordinate, kMaxCellCoordinate),
                 NeedInt(c, "y", is, -kMaxCellCoordinate, kMaxCellCoordinate),
                 NeedInt(c, "width", is, 0, kMaxMapSide),
                 NeedInt(c, "height", is, 0, kMaxMapSide),
                 {}};
        // The first chunk seeds the box. Starting from 0 would drag the map's origin into it: a
        // lone chunk at x = 100, 16 wide, would span 0 to 116 instead of 100 to 116.
        minX = i == 0 ? ch.x : std::min<int64_t>(minX, ch.x);
        minY = i == 0 ? ch.y : std::min<int64_t>(minY, ch.y);
        maxX = i == 0 ? int64_t(ch.x) + ch.w : std::max<int64_t>(maxX, int64_t(ch.x) + ch.w);
        maxY = i == 0 ? int64_t(ch.y) + ch.h : std::max<int64_t>(maxY, int64_t(ch.y) + ch.h);
        read.push_back(std::move(ch));
    }
    // No chunks leaves a layer of size zero, which reads as empty everywhere.
    if (read.empty()) return;
    // Two chunks 16 wide at x = 0 and x = 70000 span 70016 cells and fail on the side limit,
    // however few cells they hold themselves.
    int64_t width = maxX - minX, height = maxY - minY;
    // Layers are held whole, so chunks far apart cost the box around them.
    if (width > kMaxMapSide || height > kMaxMapSide || width * height > kMaxMapCells)
        cs.Fail("span " + std::to_string(width) + " x " + std::to_string(height) + " cells, at most " +
                std::to_string(kMaxMapCells) + " cells and " + std::to_string(kMaxMapSide) + " a side");
    // Counts the box and not the sum of the chunks, since the box is what the layer allocates.
    CountCells(width * height, cs);
    for (size_t i = 0; i < read.size(); ++i)
        read[i].gids = ReadData(chunks[i], encoding, compression, size_t(read[i].w) * size_t(read[i].h),
                                s.At("chunks[" + std::to_string(i) + "]"));
    layer.startX = static_cast<int>(minX);
    layer.startY = static_cast<int>(minY);
    layer.width = static_cast<int>(width);
    layer.height = static_cast<int>(height);
    // Cells that no chunk covers keep this 0, the empty gid.
    layer.gids.assign(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < read.size(); ++i) {
        const Chunk& c = read[i];
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint32_t gid = c.gids[size_t(y) * size_t(c.w) + size_t(x)];
                if (!GidKnown(map_, gid))
                    FailGid(gid, s.At("chunks[" + std::to_string(i) + "]: cell (" + std::to_string(c.x + x) + ", " +
                                      std::to_string(c.y + y) + ")"));
                // Shifts map cells to grid cells: with minX = -16, column 3 of a chunk at x = 0
                // lands in column 19.
                layer.gids[size_t(c.y + y - minY) * size_t(width) + size_t(c.x + x - minX)] = gid;
            }
    }
}

void TiledLayerReader::ReadTileLayer(const json& l, const JsonPlace& s, TiledLayer& layer) {
    std::string encoding = String(l, "encoding", s, "csv");
    std::string compression = String(l, "compression", s);
    // The presence of chunks decides here, not the map's infinite flag; the layer's own width,
    // height, x and y are then not read, as the box supplies them.
    if (const json* chunks = Field(l, "chunks")) {
        ReadChunks(*chunks, encoding, compression, s, layer);
        return;
    }
    layer.width = NeedInt(l, "width", s, 0, kMaxMapSide);
    layer.height = NeedInt(l, "height", s, 0, kMaxMapSide);
    layer.startX = Int(l, "x", s, 0, -kMaxCellCoordinate, kMaxCellCoordinate);
    layer.startY = Int(l, "y", s, 0, -kMaxCellCoordinate, kMaxCellCoordinate);
    // In 64 bits, because two sides of 65536 multiply to 2^32, more than an int holds.
    int64_t cells = int64_t(layer.width) * layer.height;
    if (cells > kMaxMapCells)
        s.Fail(std::to_string(layer.width) + " x " + std::to_string(layer.height) + " cells, at most " +
               std::to_string(kMaxMapCells));
    CountCells(cells, s);
    layer.gids = ReadData(l, encoding, compression, size_t(cells), s);
    // Turns the index back into a cell for the message: with width 5, index 12 is cell (2, 2),
    // counted from the layer's top-left and not from startX, startY. A width of 0 has no gids, so
    // the division is not reached.
    for (size_t i = 0; i < layer.gids.size(); ++i)
        if (!GidKnown(map_, layer.gids[i]))
            FailGid(layer.gids[i], s.At("data: cell (" + std::to_string(i % size_t(layer.width)) + ", " +
                                        std::to_string(i / size_t(layer.width)) + ")"));
}

// A default layer is the neutral parent: visible, opacity and parallax 1, offsets 0, so top-level
// layers keep their own values.
void TiledLayerReader::ReadLayers(const json& list, const JsonPlace& parentSrc) {
    ReadGroup(list, parentSrc, TiledLayer{}, "", 0);
}

void TiledLayerReader::ReadGroup(const json& list, const JsonPlace& parentSrc, const TiledLayer& parent,
                                 const std::string& prefix, int depth) {
    // Top-level layers are at depth 0, so 64 nested groups pass and the 65th fails, even when it
    // is empty. This also bounds the recursion.
    if (depth > kMaxGroupDepth) parentSrc.Fail("groups nest deeper than " + std::to_string(kMaxGroupDepth) + " levels");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& l = list[i];
        if (!l.is_object())
            parentSrc.At("layers[" + std::to_string(i) + "]").Fail("expected an object, got " + DescribeJson(l));
        TiledLayer layer;
        std::string name;
        // Looked up ahead of the other fields because the place used in their messages is built
        // from it. A name that is not text stays empty here, and the place falls back to the
        // index.
        if (auto it = l.find("name"); it != l.end() && it->is_string()) name = it->get<std::string>();
        if (name.size() > kMaxLayerName)
            parentSrc.At("layers[" + std::to_string(i) + "]: name")
                .Fail("is " + std::to_string(name.size()) + " bytes long, at most " + std::to_string(kMaxLayerName));
        layer.path = prefix + name;
        // A named layer is placed by its whole path (its end when that is long), not by the places
        // of its groups: deep groups would repeat every name above them.
        JsonPlace s = name.empty() ? parentSrc.At("layers[" + std::to_string(i) + "]")
                                   : JsonPlace{map_.path, "layer " + PathLabel(layer.path)};
        layer.name = String(l, "name", s);
        std::string type = AsString(Need(l, "type", s), s.At("type"));
        layer.id = Int(l, "id", s, 0);
        layer.cls = String(l, "class", s);
        // Combined with the parent, whose values already include the groups above it: opacity 0.5
        // inside a group of 0.5 gives 0.25, and an offset of 5 inside one of 10 gives 15.
        // Properties are not inherited.
        layer.visible = parent.visible && Bool(l, "visible", s, true);
        layer.opacity = parent.opacity * Float(l, "opacity", s, 1, 1);
        layer.offsetX = parent.offsetX + Float(l, "offsetx", s, 0);
        layer.offsetY = parent.offsetY + Float(l, "offsety", s, 0);
        layer.parallaxX = parent.parallaxX * Float(l, "parallaxx", s, 1, 1e3);
        layer.parallaxY = parent.parallaxY * Float(l, "parallaxy", s, 1, 1e3);
        layer.properties = ReadProperties(l, s, map_.path, map_.path);
        // A group adds no layer itself. Its children are appended where it stood, which keeps the
        // draw order, and it serves them as the parent with its combined values.
        if (type == "group") {
            ReadGroup(Array(l, "layers", s), s, layer, layer.path + "/", depth + 1);
            continue;
        }
        if (type == "tilelayer") {
            layer.kind = TiledLayer::Tiles;
            ReadTileLayer(l, s, layer);
            // Where its corners land in the world, offsets included.
            float tw = static_cast<float>(map_.tileWidth), th = static_cast<float>(map_.tileHeight);
            // Two opposite corners are enough, since ToWorld treats each axis separately and
            // linearly.
            for (Vec2 cell : {Vec2{float(layer.startX), float(layer.startY)},
                              Vec2{float(layer.startX + layer.width), float(layer.startY + layer.height)}}) {
                Vec2 w = map_.ToWorld(cell.x * tw + layer.offsetX, cell.y * th + layer.offsetY);
                // Phrased as "not within" so that a NaN, which fails every comparison, is rejected
                // too.
                if (!(std::fabs(w.x) <= kMaxWorld && std::fabs(w.y) <= kMaxWorld))
                    s.Fail("lies outside the world (more than 1e6 units from the origin)");
            }
        } else if (type == "objectgroup") {
            layer.kind = TiledLayer::Objects;
            const json& objects = Array(l, "objects", s);
            layer.objects.reserve(objects.size());
            // Passes the offset combined over all groups, in pixels, so that an object's world
            // position needs no look back at its layer.
            for (const json& o : objects)
                layer.objects.push_back(ReadObject(map_, sources_, o, s, {layer.offsetX, layer.offsetY}));
        } else if (type == "imagelayer") {
            layer.kind = TiledLayer::Image;
            layer.imagePath = Resolve(map_.path, String(l, "image", s));
        } else {
            s.At("type").Fail("unknown layer type " + Quote(type));
        }
        map_.layers.push_back(std::move(layer));
    }
}

// Collects all ids before looking at any property, because an object may refer to one that comes
// later or lies in another layer. Unique ids also make the first match in TiledMap::FindObject the
// only one.
void TiledLayerReader::CheckObjectRefs() const {
    std::set<int> ids;
    for (const auto& l : map_.layers)
        for (const auto& o : l.objects)
            if (!ids.insert(o.id).second)
                JsonPlace{map_.path, "layer " + PathLabel(l.path)}.Fail("object id " + std::to_string(o.id) +
                                                                        " is used twice");
    for (const auto& l : map_.layers)
        for (const auto& o : l.objects)
            for (const auto& p : o.properties)
                if (p.type == "object" && p.value.get<int64_t>() != 0 &&
                    !ids.count(static_cast<int>(p.value.get<int64_t>())))
                    JsonPlace{map_.path, "layer " + PathLabel(l.path) + ": object " + std::to_string(o.id) +
                                             ": property " + Quote(p.name)}
                        .Fail("no object with id " + p.value.dump());
}

}  // namespace ch::tiled
