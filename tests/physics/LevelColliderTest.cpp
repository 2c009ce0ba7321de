/*
 * Checks the collider that makes static geometry out of a list of boxes, polygons and chains. Map
 * builds one test map in two forms, merged boxes or unit tiles, and the tests fire rays at it to
 * compare distances, normals, tags and layers. Other tests cover malformed shapes, which are
 * logged and left out, and what a trigger on the level is told when the level is switched off and
 * on.
 */
#include <random>

#include "physics/PhysicsFixture.hpp"

namespace ch::test {
namespace {

class LevelColliderTest : public PhysicsTest {};

// A small map: ground with a pit, a stepped block, a slope and a row of one-way tiles, either
// as the merged boxes the map reader makes or as one box per tile.
std::vector<StaticShape> Map(bool merged) {
    std::vector<StaticShape> out;
    auto run = [&](Vec2 min, Vec2 size, const std::string& tag = "") {
        if (merged) {
            out.push_back(Tile(min, size, tag));
            return;
        }
        // Splits the run into 1 x 1 boxes. The size is cut to whole numbers, so runs need whole
        // sizes or the two forms would cover different ground: {8, 2} gives 16 tiles.
        for (int y = 0; y < static_cast<int>(size.y); ++y)
            for (int x = 0; x < static_cast<int>(size.x); ++x)
                out.push_back(Tile(min + Vec2{static_cast<float>(x), static_cast<float>(y)}, {1, 1}, tag));
    };
    run({0, 0}, {8, 2});
    run({11, 0}, {9, 2});
    run({3, 2}, {3, 2});
    run({4, 4}, {1, 1});
    run({12, 5}, {5, 1}, "Through");
    StaticShape slope;
    slope.kind = StaticShape::Polygon;
    slope.points = {{14, 2}, {18, 2}, {18, 4}};
    out.push_back(slope);
    StaticShape rail;
    rail.kind = StaticShape::Chain;
    rail.points = {{-4, 3}, {-2, 3}, {-1, 4}};
    rail.tag = "Through";
    out.push_back(rail);
    return out;
}

TEST_F(LevelColliderTest, HitsReportTheTagAndLayerOfTheShape) {
    auto& level = Level(Map(true));
    // Indexed by a shape's layerIndex. The entry -1 keeps the level's own layer, as the hit on
    // Ground below shows, and entry 1 sends shapes to Player.
    level.layerOfShapeLayer = {-1, kPlayer};
    auto parts = level.Parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]->Tag(), "Through");

    RaycastHit hit = Physics2D::Raycast({14, 8}, {0, -1}, 10, LayerMask::Of(kGround));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Tag(), "Through");
    EXPECT_EQ(hit.collider->Layer(), kGround);
    EXPECT_NEAR(hit.distance, 2, 1e-5f);
    hit = Physics2D::Raycast({2, 8}, {0, -1}, 10, LayerMask::Of(kGround));
    EXPECT_EQ(hit.collider->Tag(), "Untagged");
    // Slope: normal of the hypotenuse.
    hit = Physics2D::Raycast({17.5f, 8}, {0, -1}, 10, LayerMask::Of(kGround));
    // x = 17.5 passes the one-way row, which ends at 17. The slope rises 2 over 4 units, so its
    // surface there is at 2 + 3.5 / 2 = 3.75, with the normal (-1, 2) / sqrt(5).
    EXPECT_NEAR(hit.distance, 8 - 3.75f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1 / std::sqrt(5.f), 1e-5f);

    // Shapes of map layer 1 go to the Player layer.
    for (auto& s : level.shapes)
        if (s.tag == "Through") s.layerIndex = 1;
    // The shapes were edited in place, so the collider has to be built again before the query.
    level.Rebuild();
    hit = Physics2D::Raycast({14, 8}, {0, -1}, 10, LayerMask::Of(kGround));
    EXPECT_EQ(hit.collider->Tag(), "Untagged") << "the one-way row is on Player now";
    EXPECT_EQ(Physics2D::Raycast({14, 8}, {0, -1}, 10, LayerMask::Of(kPlayer)).collider->Tag(), "Through");
}

TEST_F(LevelColliderTest, MergedTilesAnswerRaysAsSeparateTilesDo) {
    auto& merged = Level(Map(true), kGround);
    // Both levels lie in the same place on different layers, so a mask picks which form a ray
    // sees.
    auto& tiles = Level(Map(false), kEnemies);
    ASSERT_EQ(merged.shapes.size(), 7u);
    // Runs in the order Map adds them, then the slope and the rail: 48 in all, against 5 + 2
    // merged.
    ASSERT_EQ(tiles.shapes.size(), 16u + 18u + 6u + 1u + 5u + 2u);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-6, 22), y(-2, 8), angle(0, 6.2831853f), length(0.1f, 12);
    int hits = 0, inside = 0;
    for (int i = 0; i < 3000; ++i) {
        Vec2 o{x(rng), y(rng)};
        float a = angle(rng);
        // Axis-aligned rays, as characters cast them, and others.
        if (i % 2 == 0) a = std::round(a / 1.5707963f) * 1.5707963f;
        Vec2 d{std::cos(a), std::sin(a)};
        float len = length(rng);
        RaycastHit m = Physics2D::Raycast(o, d, len, LayerMask::Of(kGround));
        RaycastHit t = Physics2D::Raycast(o, d, len, LayerMask::Of(kEnemies));
        SCOPED_TRACE(testing::Message() << "ray " << i << " from (" << o.x << ", " << o.y << ") dir (" << d.x << ", "
                                        << d.y << ")");
        ASSERT_EQ(bool(m), bool(t));
        if (!m) continue;
        ++hits;
        if (m.distance == 0) ++inside;
        EXPECT_NEAR(m.distance, t.distance, 1e-4f);
        EXPECT_NEAR(m.normal.x, t.normal.x, 1e-4f);
        EXPECT_NEAR(m.normal.y, t.normal.y, 1e-4f);
        EXPECT_EQ(m.collider->Tag(), t.collider->Tag());
    }
    // Floors on the counts, so the comparison can't pass on rays that nearly all miss.
    EXPECT_GT(hits, 600);
    EXPECT_GT(inside, 100);
}

TEST_F(LevelColliderTest, BadShapesAreReportedAndSkipped) {
    std::vector<StaticShape> shapes{Tile({0, 0}, {4, 1})};
    shapes.push_back(Tile({5, 0}, {0, 1}));
    StaticShape crossing;
    crossing.kind = StaticShape::Polygon;
    // The sides from (0, 5) to (2, 7) and from (2, 5) to (0, 7) cross at (1, 6).
    crossing.points = {{0, 5}, {2, 7}, {2, 5}, {0, 7}};
    shapes.push_back(crossing);
    StaticShape dot;
    dot.kind = StaticShape::Chain;
    dot.points = {{1, 1}};
    shapes.push_back(dot);
    Level(shapes);
    // The numbers are zero-based positions in the list; shape 0 is well formed and stays, as the
    // first ray below finds.
    EXPECT_TRUE(Log::Contains("shape 1 is a box without area"));
    EXPECT_TRUE(Log::Contains("shape 2 is not a simple polygon"));
    EXPECT_TRUE(Log::Contains("shape 3 is a chain with fewer than two points"));
    EXPECT_TRUE(Physics2D::Raycast({2, 3}, {0, -1}, 5, LayerMask::All()));
    // Runs from y = 8 to 5.5 through the place of the crossing polygon, so a miss shows it was
    // left out.
    EXPECT_FALSE(Physics2D::Raycast({1, 8}, {0, -1}, 2.5f, LayerMask::All()));
}

TEST_F(LevelColliderTest, TriggersTouchingTheLevelAndDisablingIt) {
    auto& level = Level({Tile({0, 0}, {10, 1})});
    auto& coin = Box("coin", {2, 1}, {0.5f, 0.5f}, kPickups, true);
    Listen(coin.Owner());
    auto lines = StepEvents();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("coin enter Level geometry", 0), 0u) << lines[0];
    level.SetEnabled(false);
    // The exit line arrives with SetEnabled itself; no step runs in between.
    EXPECT_EQ(events.back().rfind("coin exit Level geometry", 0), 0u) << events.back();
    EXPECT_FALSE(Physics2D::Raycast({2, 3}, {0, -1}, 5, LayerMask::Of(kGround)));
    level.SetEnabled(true);
    EXPECT_EQ(StepEvents().size(), 2u);
    EXPECT_TRUE(Physics2D::Raycast({5, 3}, {0, -1}, 5, LayerMask::Of(kGround)));
}

}  // namespace
}  // namespace ch::test
