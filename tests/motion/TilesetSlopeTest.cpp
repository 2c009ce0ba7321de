// The tileset's 80-degree strip is a slope a character walks up, not a wall: rounding in the
// tile shapes must never tip a piece past the steepest climbable angle.
#include <fstream>

#include "motion/MotionWorld.hpp"
#include "platform/core/Paths.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/TiledMap.hpp"
#include "support/TempDir.hpp"

namespace ch::test {
namespace {

using TilesetSlopeTest = MotionWorld;

// Local ids of the strip rising to the right (see tools/README.md).
constexpr int kFoot = 18, kPiece0 = 19;

TEST_F(TilesetSlopeTest, CharacterClimbsTheEightyDegreeStrip) {
    // 8 x 10 cells; the lower ground's surface is at y = 1, the strip's face rises over column 3.
    constexpr int kW = 8, H = 10, c = 3;
    std::vector<int> gids(kW * H, 0);
    auto at = [&](int x, int yUp) -> int& { return gids[(H - 1 - yUp) * kW + x]; };
    at(c - 1, 1) = kFoot + 1;
    for (int k = 0; k < 6; ++k) at(c, 1 + k) = kPiece0 + k + 1;
    nlohmann::json map = {{"type", "map"},
                          {"orientation", "orthogonal"},
                          {"width", kW},
                          {"height", H},
                          {"tilewidth", 32},
                          {"tileheight", 32},
                          {"infinite", false},
                          {"version", "1.8"},
                          {"tilesets", {{{"firstgid", 1}, {"source", Paths::Data("tiles/terrain.tsj")}}}},
                          {"layers",
                           {{{"type", "tilelayer"},
                             {"name", "Strip"},
                             {"width", kW},
                             {"height", H},
                             {"x", 0},
                             {"y", 0},
                             {"visible", true},
                             {"opacity", 1},
                             {"data", gids}}}}};
    TempDir dir;
    std::string path = dir.Write("strip.tmj", map.dump());
    TiledMap tiled = TiledMap::Load(path);

    SceneObject& level = W().CreateObject("Level");
    level.layer = Layer("Ground");
    W().BeginBuild();
    level.AddBehaviour<LevelCollider>().shapes = BuildLevelGeometry(tiled);
    W().EndBuild();
    Solid({0, 0}, {kW, 1});      // the lower ground
    Solid({c + 1, 1}, {kW, 7});  // solid right of the strip, up to the upper ground

    Controller2D& body = Body({0.8f, 1.f});
    Vec3 v{3, 0, 0};
    float steepest = 0;
    for (int i = 0; i < 240; ++i) {
        WalkFrame(body, v, {1, 0});
        if (body.collisions.climbingSlope) steepest = std::max(steepest, body.collisions.slopeAngle);
    }
    EXPECT_GT(Feet(body).y, 6.9f) << "stopped on the face at x " << Feet(body).x;
    EXPECT_GT(Feet(body).x, c + 1.f);
    EXPECT_GT(steepest, 79.9f);
    EXPECT_LE(steepest, 80.f);
}

}  // namespace
}  // namespace ch::test
