/*
 * Checks how map tiles and objects turn into static collision shapes, and how outlines are cut
 * into convex pieces. The helpers write small Tiled maps, load them and reduce the built shapes to
 * sorted boxes, areas and windings that compare easily. Map input is in pixels with y down and
 * output in units with y up, 16 pixels to the unit, so the last row of a map lies at y 0..1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/core/DataError.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/TiledMap.hpp"
#include "scene/TiledTestFiles.hpp"

namespace ch {
namespace {

using test::json;
using test::Map;
using test::ObjectLayer;
using test::TiledFolder;
using test::TileLayer;
using test::Tileset;

// x and y are the top-left corner in pixels. The id is a fixed 1, which a caller with several
// objects has to replace.
json Rect(float x, float y, float w, float h) { return {{"id", 1}, {"x", x}, {"y", y}, {"width", w}, {"height", h}}; }
// Tiled stores points relative to the object's position; that is 0, 0 here, so pts are also
// coordinates in the map or tile.
json Poly(std::vector<Vec2> pts) {
    json arr = json::array();
    for (Vec2 p : pts) arr.push_back({{"x", p.x}, {"y", p.y}});
    return {{"id", 1}, {"x", 0}, {"y", 0}, {"polygon", arr}};
}

// Gids: 1 '#' solid square, 2 '=' one-way square, 3 '/' slope, 4 'd' decoration without shapes,
// 5 '_' a low step (the bottom half of its cell).
json Sheet() {
    auto group = [](json objects) { return json{{"objects", objects}}; };
    // Ids count from 0 and gids from 1, so id 2 is gid 3. Id 3 has no entry at all, which is what
    // makes gid 4 a tile without shapes.
    return Tileset(1, {{{"id", 0}, {"objectgroup", group({Rect(0, 0, 16, 16)})}},
                       {{"id", 1}, {"type", "Through"}, {"objectgroup", group({Rect(0, 0, 16, 16)})}},
                       {{"id", 2}, {"objectgroup", group({Poly({{0, 16}, {16, 16}, {16, 0}})})}},
                       {{"id", 4}, {"objectgroup", group({Rect(0, 8, 16, 8)})}}});
}

// Rows from the top, one character a cell.
json Cells(const std::vector<std::string>& rows) {
    json data = json::array();
    // The position in the string plus one is the gid: 'd' is found at 3 and becomes 4. Any other
    // character, such as '.', gives 0, an empty cell.
    for (const auto& row : rows)
        for (char c : row)
            data.push_back(std::string("#=/d_").find(c) == std::string::npos ? 0 : std::string("#=/d_").find(c) + 1);
    return data;
}

TiledMap LoadRows(TiledFolder& folder, const std::vector<std::string>& rows, json extraLayers = json::array()) {
    // The first row sets the width, so there must be at least one row and all must be equally
    // long. Ground comes first and is layer 0; the extra layers start at index 1.
    int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    json layers = {TileLayer("Ground", w, h, Cells(rows))};
    for (auto& l : extraLayers) layers.push_back(l);
    return TiledMap::Load(folder.Write("m.tmj", Map(w, h, layers, {Sheet()})));
}

using Box = std::tuple<float, float, float, float, std::string>;  // min x, min y, max x, max y, tag

// Sorting makes the result independent of the order in which shapes were built. Shapes of other
// kinds are left out, so a test has to look at those separately.
std::vector<Box> Boxes(const std::vector<StaticShape>& shapes) {
    std::vector<Box> out;
    for (const auto& s : shapes)
        if (s.kind == StaticShape::Box)
            out.emplace_back(s.center.x - s.size.x / 2, s.center.y - s.size.y / 2, s.center.x + s.size.x / 2,
                             s.center.y + s.size.y / 2, s.tag);
    std::sort(out.begin(), out.end());
    return out;
}

float Area(const std::vector<StaticShape>& shapes, const std::string& tag) {
    float a = 0;
    for (const auto& s : shapes)
        if (s.tag == tag && s.kind == StaticShape::Box) a += s.size.x * s.size.y;
    return a;
}

// Shoelace sum, closed by the modulo: positive when the points run counter-clockwise with y up,
// negative when clockwise. For (0,0), (2,0), (0,2) the terms are 0, 4 and 0, so the area is 2.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return a / 2;
}

bool ConvexCCW(const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // The cross product of a-b and a-c is negative where the outline turns right at b. The
        // small tolerance lets points on a straight edge pass despite rounding.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-5f) return false;
    }
    return true;
}

TEST(LevelGeometry, SquareTilesMergeIntoMaximalBoxes) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Box> merged;
    };
    // Cells join along a row first, then equal runs stack. In the L the bottom run is 0..3 and the
    // two above it are 0..1, which gives one box of 3 x 1 and one of 1 x 2.
    const Case cases[] = {
        {"an L", {"#..", "#..", "###"}, {{0, 0, 3, 1, ""}, {0, 1, 1, 3, ""}}},
        {"a row with a gap", {"##.###"}, {{0, 0, 2, 1, ""}, {3, 0, 6, 1, ""}}},
        {"a block", {"###", "###"}, {{0, 0, 3, 2, ""}}},
        {"equal runs stack, a longer one does not", {".##.", ".##.", "####"}, {{0, 0, 4, 1, ""}, {1, 1, 3, 3, ""}}},
        {"one-way tiles stay apart",
         {"##==#", "====="},
         {{0, 0, 5, 1, "Through"}, {0, 1, 2, 2, ""}, {2, 1, 4, 2, "Through"}, {4, 1, 5, 2, ""}}},
        // The step is a box of its own: the lower half of its cell.
        {"slopes, steps and decoration break runs",
         {"#/#d#_#"},
         {{0, 0, 1, 1, ""}, {2, 0, 3, 1, ""}, {4, 0, 5, 1, ""}, {5, 0, 6, 0.5f, ""}, {6, 0, 7, 1, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiledFolder folder;
        TiledMap map = LoadRows(folder, c.rows);
        auto merged = BuildLevelGeometry(map);
        auto single = BuildLevelGeometry(map, false);
        auto expected = c.merged;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Boxes(merged), expected);

        int squares = 0, through = 0;
        for (const auto& row : c.rows) {
            squares += static_cast<int>(std::count(row.begin(), row.end(), '#'));
            through += static_cast<int>(std::count(row.begin(), row.end(), '='));
        }
        int boxes = static_cast<int>(std::count_if(single.begin(), single.end(),
                                                   [](const StaticShape& s) { return s.kind == StaticShape::Box; }));
        int steps = static_cast<int>(std::count(c.rows[0].begin(), c.rows[0].end(), '_'));
        // Unmerged, each '#', '=' and '_' cell is one box. In "#/#d#_#" that is 4 squares + 1 step
        // = 5; the slope is a polygon and the decoration gives nothing.
        EXPECT_EQ(boxes, squares + through + steps);
        // Merging changes the number of boxes but not the ground they cover: a dropped cell, or
        // one covered twice, would show in the area.
        EXPECT_FLOAT_EQ(Area(merged, ""), Area(single, ""));
        EXPECT_FLOAT_EQ(Area(merged, "Through"), Area(single, "Through"));
        EXPECT_EQ(merged.size() - Boxes(merged).size(),
                  single.size() - Boxes(single).size());  // the same non-box shapes
        for (const auto& s : merged) EXPECT_EQ(s.layerIndex, 0);
    }
}

TEST(LevelGeometry, TileShapesFollowTheFlipBits) {
    // The slope rises to the right: its corners are bottom-left, bottom-right, top-right.
    struct Case {
        uint32_t flags;
        std::vector<Vec2> corners;
    };
    // In the last case the diagonal flip comes first, then the horizontal one. In Tiled's y-down
    // cell the corners (0,1), (1,1), (1,0) swap x and y to (1,0), (1,1), (0,1), then mirror to
    // (0,0), (0,1), (1,1); with y up that is (0,1), (0,0), (1,0). The other order would give
    // another triangle.
    const Case cases[] = {
        {0, {{0, 0}, {1, 0}, {1, 1}}},
        {kGidFlipH, {{0, 0}, {1, 0}, {0, 1}}},
        {kGidFlipV, {{0, 1}, {1, 1}, {1, 0}}},
        {kGidFlipD | kGidFlipH, {{0, 1}, {0, 0}, {1, 0}}},  // a quarter turn clockwise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TiledFolder folder;
        json layer = TileLayer("Ground", 1, 1, {3 | c.flags});
        auto shapes = BuildLevelGeometry(TiledMap::Load(folder.Write("m.tmj", Map(1, 1, {layer}, {Sheet()}))));
        ASSERT_EQ(shapes.size(), 1u);
        ASSERT_EQ(shapes[0].kind, StaticShape::Polygon);
        EXPECT_GT(SignedArea(shapes[0].points), 0);  // mirroring turns the winding: it comes back CCW
        auto got = shapes[0].points;
        auto want = c.corners;
        // The starting corner doesn't matter, so both lists are sorted; the winding, which sorting
        // destroys, was checked before.
        std::sort(got.begin(), got.end(), [](Vec2 a, Vec2 b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
        std::sort(want.begin(), want.end(), [](Vec2 a, Vec2 b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
        EXPECT_EQ(got, want);
    }
    // A flipped low step hangs from the top of its cell.
    TiledFolder folder;
    json layer = TileLayer("Ground", 1, 1, {5 | kGidFlipV});
    auto shapes = BuildLevelGeometry(TiledMap::Load(folder.Write("m.tmj", Map(1, 1, {layer}, {Sheet()}))));
    EXPECT_EQ(Boxes(shapes), (std::vector<Box>{{0, 0.5f, 1, 1, ""}}));
}

TEST(LevelGeometry, LayersCanTurnCollisionOff) {
    TiledFolder folder;
    // Two squares side by side merge into one box, so a colliding layer yields exactly 1 shape.
    auto withFlag = [&](json value, const std::string& type) {
        json layer = TileLayer("Ground", 2, 1, {1, 1});
        layer["properties"] = {{{"name", "collision"}, {"type", type}, {"value", value}}};
        return TiledMap::Load(folder.Write("m.tmj", Map(2, 1, {layer}, {Sheet()})));
    };
    EXPECT_TRUE(BuildLevelGeometry(withFlag(false, "bool")).empty());
    EXPECT_EQ(BuildLevelGeometry(withFlag(true, "bool")).size(), 1u);
    EXPECT_THROW(BuildLevelGeometry(withFlag("false", "string")), DataError);
    // Hidden layers still collide.
    json hidden = TileLayer("Ground", 2, 1, {1, 1});
    hidden["visible"] = false;
    EXPECT_EQ(BuildLevelGeometry(TiledMap::Load(folder.Write("h.tmj", Map(2, 1, {hidden}, {Sheet()})))).size(), 1u);
}

TEST(LevelGeometry, SolidAndThroughObjectsBecomeShapes) {
    TiledFolder folder;
    auto obj = [](int id, const char* cls, json o) {
        o["id"] = id;
        o["type"] = cls;
        return o;
    };
    // Points are offsets from (0, 64) with y down, so (16, -16) is pixel (16, 48). In a map 64
    // pixels high that comes to x = 1, y = (64 - 48) / 16 = 1, the second point of the expected
    // chain.
    json polyline = {
        {"x", 0}, {"y", 64}, {"polyline", {{{"x", 0}, {"y", 0}}, {{"x", 16}, {"y", -16}}, {{"x", 48}, {"y", -16}}}}};
    // Tiled turns clockwise about the object's x, y corner, so the width ends up pointing down and
    // the height pointing left.
    json turned = Rect(64, 0, 16, 32);
    turned["rotation"] = 90;
    // The class decides: Coin makes no shape. Object 6 is a tile object, whose x, y is its
    // bottom-left corner, and object 2 reaches x = (32 + 48) / 16 = 5, past the map's 4 columns,
    // without being clipped.
    json objects = {obj(1, "Solid", Rect(0, 0, 32, 16)),
                    obj(2, "Through", Rect(32, 16, 48, 8)),
                    obj(3, "Solid", polyline),
                    obj(4, "Solid", turned),
                    obj(5, "Coin", Rect(0, 0, 16, 16)),
                    obj(6, "Solid", {{"gid", 3}, {"x", 0}, {"y", 64}, {"width", 32}, {"height", 32}})};
    TiledMap map = LoadRows(folder, {"....", "....", "....", "#..."}, {ObjectLayer("Solids", objects)});
    auto shapes = BuildLevelGeometry(map);

    std::vector<Box> boxes = Boxes(shapes);
    EXPECT_EQ(boxes, (std::vector<Box>{{0, 0, 1, 1, ""}, {0, 3, 2, 4, ""}, {2, 2.5f, 5, 3, "Through"}}));
    std::vector<const StaticShape*> chains, polygons;
    for (const auto& s : shapes) {
        if (s.kind == StaticShape::Chain) chains.push_back(&s);
        if (s.kind == StaticShape::Polygon) polygons.push_back(&s);
        // The tile at the bottom left is the one shape from layer 0, recognised by its center; the
        // rest come from the object layer, index 1.
        EXPECT_EQ(s.layerIndex, s.kind == StaticShape::Box && s.center == Vec2(0.5f, 0.5f) ? 0 : 1);
    }
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]->points, (std::vector<Vec2>{{0, 0}, {1, 1}, {3, 1}}));
    // A turned rectangle is no longer a Box, and the polygons keep the order of their objects:
    // object 4 first, then object 6.
    ASSERT_EQ(polygons.size(), 2u);
    // The turned rectangle lies left of its pivot (64, 0): x 2..4, y 3..4 in world units.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 p : polygons[0]->points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, 2, 1e-5);
    EXPECT_NEAR(maxX, 4, 1e-5);
    EXPECT_NEAR(minY, 3, 1e-5);
    EXPECT_NEAR(maxY, 4, 1e-5);
    // The slope tile object, scaled to 2 x 2.
    EXPECT_NEAR(SignedArea(polygons[1]->points), 2.f, 1e-5);

    json point = obj(7, "Solid", {{"x", 0}, {"y", 0}, {"point", true}});
    // The map is loaded outside the try block, so the DataError has to come from the build: a
    // point has no extent to collide with.
    TiledMap bad = LoadRows(folder, {"."}, {ObjectLayer("Solids", {point})});
    try {
        BuildLevelGeometry(bad);
        ADD_FAILURE() << "built";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("m.tmj: layer \"Solids\": object 7"), std::string::npos) << e.what();
    }
}

TEST(LevelGeometry, PolygonsComeOutConvexCounterClockwiseInEitherWinding) {
    std::vector<Vec2> decagon;
    // 0.6283185 is 2 pi / 10, so the ten points lie on a circle of radius 3. With at most 8
    // corners a piece, the decagon needs at least two.
    for (int i = 0; i < 10; ++i) decagon.push_back({std::cos(i * 0.6283185f) * 3, std::sin(i * 0.6283185f) * 3});
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float area;
        size_t maxPieces;
    };
    const Case cases[] = {
        {"triangle", {{0, 0}, {2, 0}, {0, 2}}, 2, 1},
        {"square with a point on an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 1},
        {"an L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5, 3},
        {"a U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 7, 4},
        {"a decagon", decagon, SignedArea(decagon), 3},
        {"a thin wedge, as the 80-degree strip's pieces", {{0, 0}, {0.12f, 1}, {0, 1}}, 0.06f, 1},
    };
    for (const Case& c : cases) {
        // Far from the origin too, as the end of a long level is: nothing may weld or flatten there.
        for (Vec2 shift : {Vec2{0, 0}, Vec2{200, 30}}) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (reversed ? " clockwise" : "") + (shift.x ? " far out" : ""));
                auto pts = c.points;
                for (Vec2& p : pts) p += shift;
                if (reversed) std::reverse(pts.begin(), pts.end());
                auto pieces = ConvexPieces(pts);
                ASSERT_FALSE(pieces.empty());
                EXPECT_LE(pieces.size(), c.maxPieces);
                float area = 0;
                // Takes a copy of each piece so that the shift can be undone first: areas worked
                // out near the origin lose less to rounding.
                for (auto piece : pieces) {
                    for (Vec2& p : piece) p -= shift;
                    EXPECT_GE(piece.size(), 3u);
                    EXPECT_LE(piece.size(), 8u);
                    EXPECT_GT(SignedArea(piece), 0);
                    EXPECT_TRUE(ConvexCCW(piece));
                    area += SignedArea(piece);
                }
                EXPECT_NEAR(area, c.area, shift.x ? 1e-3 : 1e-4);  // floats are 1.5e-5 apart at x = 200
            }
        }
    }
    EXPECT_TRUE(ConvexPieces({{0, 0}, {4, 2}, {4, 0}, {0, 1}}).empty());  // crosses itself
    EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 1}, {2, 2}}).empty());          // a line has no area
    // A spike that runs out and back along itself: pieces would reach outside the outline.
    EXPECT_TRUE(ConvexPieces({{0, 0}, {2, 0}, {2, 1}, {3, 1}, {2, 1}, {2, 2}, {0, 2}}).empty());

    // Through a map: Tiled's y-down frame mirrors the winding, and both come out the same.
    TiledFolder folder;
    std::vector<Vec2> l = {{0, 0}, {48, 0}, {48, 16}, {16, 16}, {16, 48}, {0, 48}};
    std::vector<Vec2> lReversed(l.rbegin(), l.rend());
    json a = Poly(l), b = Poly(lReversed);
    a["type"] = b["type"] = "Solid";
    b["id"] = 2;
    auto shapes = BuildLevelGeometry(LoadRows(folder, {"...", "...", "..."}, {ObjectLayer("Solids", {a, b})}));
    float area = 0;
    for (const auto& s : shapes) {
        ASSERT_EQ(s.kind, StaticShape::Polygon);
        EXPECT_GT(SignedArea(s.points), 0);
        EXPECT_TRUE(ConvexCCW(s.points));
        area += SignedArea(s.points);
    }
    // Two L shapes of 3 + 2 = 5 square units lie on top of each other, and both count.
    EXPECT_NEAR(area, 10, 1e-4);

    // The crossing outline that ConvexPieces answered with an empty list above, times 16. From a
    // map the same outline has to end in an error with the object's id and name.
    json bowTie = Poly({{0, 0}, {64, 32}, {64, 0}, {0, 16}});
    bowTie["type"] = "Solid";
    bowTie["name"] = "knot";
    try {
        BuildLevelGeometry(LoadRows(folder, {"....", "...."}, {ObjectLayer("Solids", {bowTie})}));
        ADD_FAILURE() << "built";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("object 1 \"knot\": polygon has no area or crosses itself"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace ch
