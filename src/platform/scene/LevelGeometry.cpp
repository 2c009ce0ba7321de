/*
 * Turns the collision shapes of a parsed map into a flat list of boxes, convex polygons and chains
 * in world units. BuildLevelGeometry walks the layers and hands each to a Builder, which gathers
 * the output and a running point count for the whole map. Tile layers take a short way for tiles
 * that fill their cell, which are marked in a grid and merged into larger boxes; other shapes go
 * through Shape, which picks Box, Polygon or Chain. A bad shape throws DataError, so the caller
 * gets either the full list or nothing.
 */
#include "platform/scene/LevelGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/DataError.hpp"
#include "platform/scene/TiledMap.hpp"

namespace ch {
namespace {

// In world units, as Chain compares points that have already been converted.
constexpr float kEps = 1e-6f;
// Serves both as the class name looked for in the map and as the tag put on the resulting shapes;
// solid shapes carry an empty tag.
const std::string kThrough = "Through";

Vec2 Min(Vec2 a, Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vec2 Max(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

// Approximates the ellipse by eight points, 45 degrees apart. With rx 16 and ry 8, i = 0 gives the
// centre plus (16, 0) and i = 2 the centre plus (0, 8). Points are converted one by one, so a
// rotation inside toWorld turns the outline correctly.
std::vector<Vec2> EllipsePoints(Vec2 center, float rx, float ry, const std::function<Vec2(Vec2)>& toWorld) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 4.f;
        pts.push_back(toWorld(center + Vec2{rx * std::cos(a), ry * std::sin(a)}));
    }
    return pts;
}

struct Builder {
    const TiledMap& map;
    std::vector<StaticShape> out;

    size_t points = 0;  // of every shape so far

    [[noreturn]] static void Fail(const std::string& file, const std::string& where, const std::string& what) {
        throw DataError(file + ": " + where + ": " + what);
    }

    // Tiles repeat their shapes in every cell: bound the whole, so a hostile map cannot stall loading.
    void Count(size_t n, const std::string& where) {
        // 2^21 is 2097152 points, or 524288 boxes at four points each. Reaching the limit exactly
        // is still allowed.
        static constexpr size_t kMaxPoints = size_t(1) << 21;
        points += n;
        if (points > kMaxPoints)
            Fail(map.path, where,
                 "the level's collision shapes would hold more than " + std::to_string(kMaxPoints) + " points");
    }

    void Box(Vec2 a, Vec2 b, const std::string& tag, int layer) {
        Count(4, "layer " + std::to_string(layer));
        StaticShape s;
        s.kind = StaticShape::Box;
        // The corners may come in any order, since flips and the change to world axes can swap
        // them: (0, 3) and (2, 1) give centre (1, 2) and size (2, 2).
        Vec2 lo = Min(a, b), hi = Max(a, b);
        s.center = (lo + hi) * 0.5f;
        s.size = hi - lo;
        s.tag = tag;
        s.layerIndex = layer;
        out.push_back(std::move(s));
    }

    void Polygon(const std::vector<Vec2>& pts, const std::string& tag, int layer, const std::string& file,
                 const std::string& where) {
        // Counted before splitting, so an oversized outline is refused before ConvexPieces spends
        // time on it. The count is of the outline's points, not of those in the pieces.
        Count(pts.size(), where);
        auto pieces = ConvexPieces(pts);
        if (pieces.empty()) Fail(file, where, "polygon has no area or crosses itself");
        // A concave outline becomes several shapes that share one tag and layer index.
        for (auto& piece : pieces) {
            StaticShape s;
            s.kind = StaticShape::Polygon;
            s.points = std::move(piece);
            s.tag = tag;
            s.layerIndex = layer;
            out.push_back(std::move(s));
        }
    }

    void Chain(std::vector<Vec2> pts, const std::string& tag, int layer, const std::string& file,
               const std::string& where) {
        // Drops points that coincide with the one kept before them, which would make segments of
        // no length. Only neighbours are compared, so a line that returns to its start keeps its
        // last point.
        pts.erase(std::unique(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return (a - b).SqrLength() < kEps * kEps; }),
                  pts.end());
        if (pts.size() < 2) Fail(file, where, "polyline needs two distinct points");
        Count(pts.size(), where);
        StaticShape s;
        s.kind = StaticShape::Chain;
        s.points = std::move(pts);
        s.tag = tag;
        s.layerIndex = layer;
        out.push_back(std::move(s));
    }

    // One shape in some owner's pixels; toWorld places a point of that frame in the world, and
    // axisAligned says whether it keeps rectangles upright.
    void Shape(const TiledShape& shape, const std::function<Vec2(Vec2)>& toWorld, bool axisAligned,
               const std::string& tag, int layer, const std::string& file, const std::string& where) {
        Vec2 origin{shape.x, shape.y};
        // Shape coordinates are relative to the shape's own origin, so the rotation turns about
        // that corner and the origin is added afterwards. At 90 degrees the point (10, 0) lands at
        // origin + (0, 10).
        auto local = [&](Vec2 p) {
            float r = shape.rotation * math::Deg2Rad;
            if (shape.rotation == 0) return origin + p;
            return origin + Vec2{p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
        };
        switch (shape.kind) {
            case TiledShape::Point:
                return;  // markers, not collision
            case TiledShape::Rect: {
                if (shape.width <= 0 || shape.height <= 0) Fail(file, where, "rectangle has no area");
                // Two opposite corners describe the rectangle only if neither the shape nor its
                // owner is turned; otherwise all four corners are converted and it becomes a
                // polygon.
                if (axisAligned && shape.rotation == 0) {
                    Box(toWorld(origin), toWorld(origin + Vec2{shape.width, shape.height}), tag, layer);
                    return;
                }
                Polygon({toWorld(local({0, 0})), toWorld(local({shape.width, 0})),
                         toWorld(local({shape.width, shape.height})), toWorld(local({0, shape.height}))},
                        tag, layer, file, where);
                return;
            }
            case TiledShape::Ellipse: {
                if (shape.width <= 0 || shape.height <= 0) Fail(file, where, "ellipse has no area");
                Polygon(EllipsePoints({shape.width * 0.5f, shape.height * 0.5f}, shape.width * 0.5f,
                                      shape.height * 0.5f, [&](Vec2 p) { return toWorld(local(p)); }),
                        tag, layer, file, where);
                return;
            }
            case TiledShape::Polygon:
            case TiledShape::Polyline: {
                std::vector<Vec2> pts;
                for (Vec2 p : shape.points) pts.push_back(toWorld(local(p)));
                if (shape.kind == TiledShape::Polygon)
                    Polygon(pts, tag, layer, file, where);
                else
                    Chain(pts, tag, layer, file, where);
                return;
            }
        }
    }

    void TileLayer(const TiledLayer& layer, int li, bool mergeTiles) {
        const float mtw = static_cast<float>(map.tileWidth), mth = static_cast<float>(map.tileHeight);
        // The layer's offset is in pixels, so it is added before the conversion to world units.
        auto px = [&](float x, float y) { return map.ToWorld(x + layer.offsetX, y + layer.offsetY); };
        // Square cells by tag: 0 none, 1 solid, 2 through.
        std::vector<uint8_t> square(layer.gids.size(), 0);
        for (int j = 0; j < layer.height; ++j)
            for (int i = 0; i < layer.width; ++i) {
                uint32_t gid = layer.gids[size_t(j) * size_t(layer.width) + size_t(i)];
                int local = 0;
                const TiledTileset* ts = map.TilesetFor(gid, &local);
                const TiledTile* tile = ts ? ts->Tile(local) : nullptr;
                if (!tile || tile->shapes.empty()) continue;
                float tw = static_cast<float>(ts->tileWidth), th = static_cast<float>(ts->tileHeight);
                // A tile with a picture of its own uses that picture's size instead of the
                // tileset's; the size matters both for flipping and for the bottom alignment
                // below.
                if (tile->imageWidth > 0 && tile->imageHeight > 0) {
                    tw = static_cast<float>(tile->imageWidth);
                    th = static_cast<float>(tile->imageHeight);
                }
                bool tileThrough = tile->cls == kThrough;
                const TiledShape& first = tile->shapes[0];
                // True for a single unrotated rectangle that covers the whole tile, where the tile
                // is exactly one cell and the tileset has no offset. The 0.01 pixel slack absorbs
                // rounding in the map's numbers. Only such tiles may be merged, as a cell's
                // outline then says all there is to say about its collision.
                bool isSquare = tile->shapes.size() == 1 && first.kind == TiledShape::Rect && first.rotation == 0 &&
                                std::fabs(first.x) < 0.01f && std::fabs(first.y) < 0.01f &&
                                std::fabs(first.width - tw) < 0.01f && std::fabs(first.height - th) < 0.01f &&
                                tw == mtw && th == mth && ts->tileOffsetX == 0 && ts->tileOffsetY == 0;
                if (isSquare) {
                    // The conditional applies to the whole "or": a Through class on either the
                    // tile or its shape gives 2.
                    square[size_t(j) * size_t(layer.width) + size_t(i)] = tileThrough || first.cls == kThrough ? 2 : 1;
                    continue;
                }
                // Tiles bigger than a cell hang up from the cell's bottom-left, as Tiled draws them.
                float left = float(layer.startX + i) * mtw + float(ts->tileOffsetX);
                // With 16 pixel cells, a 32 pixel tall tile in row 2 starts at 3 * 16 - 32 = 16
                // and ends at 48, the bottom of its cell.
                float top = float(layer.startY + j + 1) * mth - th + float(ts->tileOffsetY);
                auto toWorld = [&](Vec2 p) {
                    Vec2 f = FlipTilePoint(p, gid, tw, th);
                    return px(left + f.x, top + f.y);
                };
                std::string file = ts->source.empty() ? map.path : ts->source;
                for (size_t k = 0; k < tile->shapes.size(); ++k) {
                    const TiledShape& shape = tile->shapes[k];
                    std::string where = "tileset " + Quote(ts->name) + ": tile " + std::to_string(local) + ": shape " +
                                        std::to_string(k);
                    // The frame counts as upright although the tile may be flipped, because flips
                    // only mirror or swap the axes; Box then puts the corners in order.
                    Shape(shape, toWorld, true, tileThrough || shape.cls == kThrough ? kThrough : "", li, file, where);
                }
            }

        // Solid and through cells get separate passes, so a merged box never mixes the two.
        for (uint8_t want : {uint8_t(1), uint8_t(2)}) {
            const std::string tag = want == 2 ? kThrough : "";
            // The end column and row are exclusive: columns 2 to 5 at 32 pixels per cell cover
            // pixels 64 to 160.
            auto cellBox = [&](int x0, int y0, int x1, int y1) {
                Box(px(float(layer.startX + x0) * mtw, float(layer.startY + y0) * mth),
                    px(float(layer.startX + x1) * mtw, float(layer.startY + y1) * mth), tag, li);
            };
            if (!mergeTiles) {
                for (int j = 0; j < layer.height; ++j)
                    for (int i = 0; i < layer.width; ++i)
                        if (square[size_t(j) * size_t(layer.width) + size_t(i)] == want) cellBox(i, j, i + 1, j + 1);
                continue;
            }
            // Rows first: each row's maximal runs; a run that spans the same columns as one that
            // ended on the row above grows that box downwards.
            struct Open {
                int x0, x1, y0, y1;
            };
            // Holds the boxes whose last row is the one just above, keyed by start and end column.
            // Two rows filled over columns 0 to 3 share the key (0, 3) and give one box of 3 by 2
            // cells; if the second row filled only 0 to 2, the first box would end and a new one
            // start.
            std::map<std::pair<int, int>, Open> open;
            std::vector<Open> done;
            for (int j = 0; j < layer.height; ++j) {
                std::map<std::pair<int, int>, Open> next;
                for (int i = 0; i < layer.width;) {
                    if (square[size_t(j) * size_t(layer.width) + size_t(i)] != want) {
                        ++i;
                        continue;
                    }
                    int start = i;
                    while (i < layer.width && square[size_t(j) * size_t(layer.width) + size_t(i)] == want) ++i;
                    auto key = std::make_pair(start, i);
                    auto it = open.find(key);
                    if (it != open.end()) {
                        it->second.y1 = j + 1;
                        next.emplace(key, it->second);
                        // Taking the continued box out leaves only ended ones in open, which are
                        // moved to done after the row.
                        open.erase(it);
                    } else {
                        next.emplace(key, Open{start, i, j, j + 1});
                    }
                }
                for (auto& [key, o] : open) done.push_back(o);
                open = std::move(next);
            }
            for (auto& [key, o] : open) done.push_back(o);
            // Boxes finish in an order that depends on where they end, so they are sorted by top
            // row, then left column. Boxes of one pass do not overlap, so no two share both and
            // the result is the same on each run.
            std::sort(done.begin(), done.end(),
                      [](const Open& a, const Open& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
            for (const Open& o : done) cellBox(o.x0, o.y0, o.x1, o.y1);
        }
    }

    void ObjectLayer(const TiledLayer& layer, int li) {
        for (const TiledObject& o : layer.objects) {
            if (o.cls != "Solid" && o.cls != kThrough) continue;
            const std::string tag = o.cls == kThrough ? kThrough : "";
            std::string where = "layer " + Quote(layer.path) + ": object " + std::to_string(o.id) +
                                (o.name.empty() ? "" : " " + Quote(o.name));
            auto toWorld = [&](Vec2 p) { return map.ObjectToWorld(o, p); };
            bool upright = o.rotation == 0;
            // The flip bits are masked off first, so only a real tile number counts. A tile object
            // with shapes of its own collides with those instead of its rectangle.
            if ((o.gid & ~kGidFlags) != 0 && !o.shapes.empty()) {
                for (const TiledShape& shape : o.shapes) Shape(shape, toWorld, upright, tag, li, map.path, where);
                continue;
            }
            // Position and rotation are not copied, because ObjectToWorld gets the object itself;
            // setting them here too would apply them twice.
            TiledShape shape;
            shape.kind = o.kind;
            shape.width = o.width;
            shape.height = o.height;
            shape.points = o.points;
            // Shape would silently skip a point, so an object explicitly marked for collision is
            // reported here instead.
            if (o.kind == TiledShape::Point) Fail(map.path, where, "a point has no area to collide with");
            Shape(shape, toWorld, upright, tag, li, map.path, where);
        }
    }

    static std::string Quote(const std::string& s) { return "\"" + s + "\""; }
};

}  // namespace

std::vector<StaticShape> BuildLevelGeometry(const TiledMap& map, bool mergeTiles) {
    Builder b{map, {}};
    // The index counts skipped layers as well, so a shape's layerIndex can be used directly on
    // map.layers.
    for (size_t li = 0; li < map.layers.size(); ++li) {
        const TiledLayer& layer = map.layers[li];
        if (const TiledProperty* p = FindProperty(layer.properties, "collision")) {
            // The type is checked before the layer's kind is looked at, so a wrongly typed
            // property is an error on any layer.
            if (p->type != "bool")
                Builder::Fail(map.path, "layer " + Builder::Quote(layer.path) + ": property \"collision\"",
                              "expected a bool, got type " + Builder::Quote(p->type));
            if (!p->value.get<bool>()) continue;
        }
        if (layer.kind == TiledLayer::Tiles)
            b.TileLayer(layer, static_cast<int>(li), mergeTiles);
        else if (layer.kind == TiledLayer::Objects)
            b.ObjectLayer(layer, static_cast<int>(li));
    }
    // A member of a local object is not moved implicitly on return; without the move the whole
    // list would be copied.
    return std::move(b.out);
}

}  // namespace ch
