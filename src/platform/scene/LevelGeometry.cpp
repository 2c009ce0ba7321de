#include "platform/scene/LevelGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/DataError.hpp"
#include "platform/scene/TiledMap.hpp"

namespace ch {
namespace {

constexpr float kEps = 1e-6f;
const std::string kThrough = "Through";

float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Tolerance for "on a line", scaled to the polygon so tiny and huge shapes behave alike.
float Tolerance(const std::vector<Vec2>& p) {
    float extent = 0;
    for (Vec2 v : p) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
    return kEps * std::max(1.f, extent * extent);
}

void DropDuplicatesAndCollinear(std::vector<Vec2>& p, float tol) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            Vec2 prev = p[(i + p.size() - 1) % p.size()], cur = p[i], next = p[(i + 1) % p.size()];
            bool same = (cur - prev).SqrLength() <= tol;
            // A point on the line between its neighbours (not a spike doubling back) adds nothing.
            bool between = std::fabs(Cross(prev, cur, next)) <= tol && Vec2::Dot(cur - prev, next - cur) > 0;
            if (same || between) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float tol) {
    return Cross(a, b, p) >= -tol && Cross(b, c, p) >= -tol && Cross(c, a, p) >= -tol;
}

bool ConvexCCW(const std::vector<Vec2>& p, float tol) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < -tol) return false;
    return true;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfIntersects(const std::vector<Vec2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours share a vertex
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Ear clipping of a simple counter-clockwise polygon into triangles (indices into p).
bool Triangulate(const std::vector<Vec2>& p, float tol, std::vector<std::vector<int>>* out) {
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            if (Cross(p[a], p[b], p[c]) <= tol) continue;  // reflex or flat: not an ear
            bool empty = true;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                if ((p[k] - p[a]).SqrLength() <= tol || (p[k] - p[b]).SqrLength() <= tol ||
                    (p[k] - p[c]).SqrLength() <= tol)
                    continue;
                if (InTriangle(p[k], p[a], p[b], p[c], tol)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out->push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    out->push_back(idx);
    return true;
}

std::vector<Vec2> Corners(const std::vector<Vec2>& p, const std::vector<int>& poly) {
    std::vector<Vec2> v;
    for (int i : poly) v.push_back(p[i]);
    return v;
}

// Joins pieces that share an edge while the union stays convex and small enough.
void MergePieces(const std::vector<Vec2>& p, std::vector<std::vector<int>>& polys, int maxVertices, float tol) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i)
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                const auto &A = polys[i], &B = polys[j];
                for (size_t ai = 0; ai < A.size() && !merged; ++ai) {
                    int a = A[ai], b = A[(ai + 1) % A.size()];
                    auto bj = std::find(B.begin(), B.end(), b);
                    if (bj == B.end() || B[(static_cast<size_t>(bj - B.begin()) + 1) % B.size()] != a) continue;
                    // A walked from b round to a, then B's vertices strictly between a and b.
                    std::vector<int> u;
                    for (size_t k = 0; k < A.size(); ++k) u.push_back(A[(ai + 1 + k) % A.size()]);
                    size_t start = static_cast<size_t>(bj - B.begin()) + 1;  // a in B
                    for (size_t k = 1; k + 1 < B.size(); ++k) u.push_back(B[(start + k) % B.size()]);
                    std::vector<Vec2> pts = Corners(p, u);
                    if (!ConvexCCW(pts, tol)) continue;
                    // Vertices left on a straight edge by the join do not count.
                    std::vector<int> kept;
                    for (size_t k = 0; k < u.size(); ++k)
                        if (Cross(pts[(k + pts.size() - 1) % pts.size()], pts[k], pts[(k + 1) % pts.size()]) > tol)
                            kept.push_back(u[k]);
                    if (static_cast<int>(kept.size()) > maxVertices) continue;
                    polys[i] = kept;
                    polys.erase(polys.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
    }
}

Vec2 Min(Vec2 a, Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vec2 Max(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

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

    [[noreturn]] static void Fail(const std::string& file, const std::string& where, const std::string& what) {
        throw DataError(file + ": " + where + ": " + what);
    }

    void Box(Vec2 a, Vec2 b, const std::string& tag, int layer) {
        StaticShape s;
        s.kind = StaticShape::Box;
        Vec2 lo = Min(a, b), hi = Max(a, b);
        s.center = (lo + hi) * 0.5f;
        s.size = hi - lo;
        s.tag = tag;
        s.layerIndex = layer;
        out.push_back(std::move(s));
    }

    void Polygon(const std::vector<Vec2>& pts, const std::string& tag, int layer, const std::string& file,
                 const std::string& where) {
        auto pieces = ConvexPieces(pts);
        if (pieces.empty()) Fail(file, where, "polygon has no area or crosses itself");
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
        pts.erase(std::unique(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return (a - b).SqrLength() < kEps * kEps; }),
                  pts.end());
        if (pts.size() < 2) Fail(file, where, "polyline needs two distinct points");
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
                if (tile->imageWidth > 0 && tile->imageHeight > 0) {
                    tw = static_cast<float>(tile->imageWidth);
                    th = static_cast<float>(tile->imageHeight);
                }
                bool tileThrough = tile->cls == kThrough;
                const TiledShape& first = tile->shapes[0];
                bool isSquare = tile->shapes.size() == 1 && first.kind == TiledShape::Rect && first.rotation == 0 &&
                                std::fabs(first.x) < 0.01f && std::fabs(first.y) < 0.01f &&
                                std::fabs(first.width - tw) < 0.01f && std::fabs(first.height - th) < 0.01f &&
                                tw == mtw && th == mth && ts->tileOffsetX == 0 && ts->tileOffsetY == 0;
                if (isSquare) {
                    square[size_t(j) * size_t(layer.width) + size_t(i)] = tileThrough || first.cls == kThrough ? 2 : 1;
                    continue;
                }
                // Tiles bigger than a cell hang up from the cell's bottom-left, as Tiled draws them.
                float left = float(layer.startX + i) * mtw + float(ts->tileOffsetX);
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
                    Shape(shape, toWorld, true, tileThrough || shape.cls == kThrough ? kThrough : "", li, file, where);
                }
            }

        for (uint8_t want : {uint8_t(1), uint8_t(2)}) {
            const std::string tag = want == 2 ? kThrough : "";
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
                        open.erase(it);
                    } else {
                        next.emplace(key, Open{start, i, j, j + 1});
                    }
                }
                for (auto& [key, o] : open) done.push_back(o);
                open = std::move(next);
            }
            for (auto& [key, o] : open) done.push_back(o);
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
            if ((o.gid & ~kGidFlags) != 0 && !o.shapes.empty()) {
                for (const TiledShape& shape : o.shapes) Shape(shape, toWorld, upright, tag, li, map.path, where);
                continue;
            }
            TiledShape shape;
            shape.kind = o.kind;
            shape.width = o.width;
            shape.height = o.height;
            shape.points = o.points;
            if (o.kind == TiledShape::Point) Fail(map.path, where, "a point has no area to collide with");
            Shape(shape, toWorld, upright, tag, li, map.path, where);
        }
    }

    static std::string Quote(const std::string& s) { return "\"" + s + "\""; }
};

}  // namespace

std::vector<std::vector<Vec2>> ConvexPieces(std::vector<Vec2> polygon, int maxVertices) {
    float tol = Tolerance(polygon);
    DropDuplicatesAndCollinear(polygon, tol);
    if (polygon.size() < 3) return {};
    float area = SignedArea(polygon);
    if (std::fabs(area) <= tol) return {};
    if (area < 0) std::reverse(polygon.begin(), polygon.end());
    if (SelfIntersects(polygon)) return {};
    if (ConvexCCW(polygon, tol) && static_cast<int>(polygon.size()) <= maxVertices) return {polygon};
    std::vector<std::vector<int>> polys;
    if (!Triangulate(polygon, tol, &polys)) return {};
    MergePieces(polygon, polys, maxVertices, tol);
    std::vector<std::vector<Vec2>> out;
    for (const auto& poly : polys) {
        auto pts = Corners(polygon, poly);
        DropDuplicatesAndCollinear(pts, tol);
        if (pts.size() >= 3 && SignedArea(pts) > tol) out.push_back(std::move(pts));
    }
    return out;
}

std::vector<StaticShape> BuildLevelGeometry(const TiledMap& map, bool mergeTiles) {
    Builder b{map, {}};
    for (size_t li = 0; li < map.layers.size(); ++li) {
        const TiledLayer& layer = map.layers[li];
        if (const TiledProperty* p = FindProperty(layer.properties, "collision")) {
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
    return std::move(b.out);
}

}  // namespace ch
