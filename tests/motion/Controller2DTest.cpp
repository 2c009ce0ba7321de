#include <cmath>

#include "motion/MotionWorld.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch::test {
namespace {

constexpr float kSkin = RaycastController::skinWidth;

using Controller2DTest = MotionWorld;

TEST_F(Controller2DTest, RayCountsBelowTwoAreRaised) {
    struct Case {
        int asked, used;
    };
    for (Case k : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{5, 5}}) {
        Controller2D& c = Body({0, 10}, k.asked);
        Step();
        EXPECT_EQ(c.horizontalRayCount, k.used);
        EXPECT_EQ(c.verticalRayCount, k.used);
        // The rays span the whole shrunk side.
        EXPECT_NEAR(c.horizontalRaySpacing * float(k.used - 1), 1 - 2 * kSkin, 1e-5f) << k.asked;
        EXPECT_NEAR(c.verticalRaySpacing * float(k.used - 1), 1 - 2 * kSkin, 1e-5f) << k.asked;
    }
}

// Data outside 2..64 is reported where it is set and leaves the default.
TEST_F(Controller2DTest, DataRayCountsOutsideTheRangeAreReported) {
    Controller2D& c = Body({0, 10}, 4);
    LoadContext ctx;
    for (double bad : {1e8, 0.0, 1.0, -4.0, 4294967298.0, 2.5}) {
        auto errors = SetFields(c, {{"horizontalRayCount", bad}, {"verticalRayCount", bad}}, ctx);
        EXPECT_EQ(errors.size(), 2u) << bad;
        for (const auto& e : errors) EXPECT_NE(e.find("expected an integer"), std::string::npos) << e;
        EXPECT_EQ(c.horizontalRayCount, 4);
        EXPECT_EQ(c.verticalRayCount, 4);
    }
    EXPECT_TRUE(SetFields(c, {{"horizontalRayCount", 64}, {"verticalRayCount", 2}}, ctx).empty());
    EXPECT_EQ(c.horizontalRayCount, 64);
    EXPECT_EQ(c.verticalRayCount, 2);
}

// A body standing still finds a wall within 0.075 of its inner edge on the side it faces, and
// closes the gap.
TEST_F(Controller2DTest, StandingBesideAWall) {
    struct Case {
        float gap;
        int faceDir;
        bool touches;
    };
    for (Case k : {Case{0.03f, 1, true}, Case{0.055f, 1, true}, Case{0.07f, 1, false}, Case{0.03f, -1, true},
                   Case{0.03f, 0, true}}) {
        World fresh;
        Solid({-20, -1}, {20, 0});
        // faceDir 0: the wall is on the right and the body never moved, so it faces right.
        const int side = k.faceDir == 0 ? 1 : k.faceDir;
        const float edge = side * (0.5f + k.gap);
        if (side > 0)
            Solid({edge, 0}, {edge + 1, 3});
        else
            Solid({edge - 1, 0}, {edge, 3});
        Controller2D& c = Body({0, kSkin / 2});
        Step();
        if (k.faceDir != 0) c.collisions.faceDir = k.faceDir;

        const float x0 = Feet(c).x;
        c.Move({0, -0.01f, 0}, false);
        EXPECT_EQ(c.collisions.right, k.touches && side > 0) << k.gap << " " << k.faceDir;
        EXPECT_EQ(c.collisions.left, k.touches && side < 0) << k.gap << " " << k.faceDir;
        EXPECT_TRUE(c.collisions.below);
        EXPECT_NEAR(Feet(c).x - x0, k.touches ? side * k.gap : 0.f, 1e-4f) << k.gap << " " << k.faceDir;
    }
}

TEST_F(Controller2DTest, ZeroHorizontalMoveKeepsFacing) {
    Controller2D& c = Body({0, 10});
    Step();
    EXPECT_EQ(c.collisions.faceDir, 1);
    c.Move({-0.1f, 0, 0}, false);
    EXPECT_EQ(c.collisions.faceDir, -1);
    c.Move({0, -0.1f, 0}, false);
    EXPECT_EQ(c.collisions.faceDir, -1);
    c.Move({0.1f, 0, 0}, false);
    EXPECT_EQ(c.collisions.faceDir, 1);
}

struct SlopeCase {
    float degrees;
    bool walkable;
};
const SlopeCase kSlopes[] = {{45, true}, {80, true}, {81, false}, {85, false}};

TEST_F(Controller2DTest, ClimbsUpToEightyDegrees) {
    for (SlopeCase k : kSlopes) {
        World fresh;
        const float h = 3, run = h / std::tan(k.degrees * math::Deg2Rad);
        Solid({-20, -1}, {40, 0});
        Polygon({{1, 0}, {1 + run, h}, {20, h}, {20, 0}});
        Controller2D& c = Body({0, kSkin / 2});
        Vec3 v;
        bool climbed = false, blocked = false;
        for (int i = 0; i < 240 && Feet(c).x < 1 + run; ++i) {
            v.x = 3;
            WalkFrame(c, v);
            climbed = climbed || c.collisions.climbingSlope;
            blocked = blocked || c.collisions.right;
        }
        EXPECT_EQ(climbed, k.walkable) << k.degrees;
        EXPECT_EQ(blocked, !k.walkable) << k.degrees;
        if (k.walkable)
            EXPECT_GT(Feet(c).y, h - 0.05f) << k.degrees;
        else
            EXPECT_LT(Feet(c).y, 0.05f) << k.degrees;
    }
}

TEST_F(Controller2DTest, DescendsUpToEightyDegrees) {
    for (SlopeCase k : kSlopes) {
        World fresh;
        const float h = 3, run = h / std::tan(k.degrees * math::Deg2Rad);
        Solid({-20, -1}, {40, 0});
        Polygon({{-20, 0}, {0, 0}, {0, h}, {-20, h}});
        Polygon({{0, 0}, {run, 0}, {0, h}});
        Controller2D& c = Body({-1, h + kSkin / 2});
        Vec3 v;
        bool descended = false;
        int airborne = 0;
        for (int i = 0; i < 600 && Feet(c).y > 0.01f; ++i) {
            v.x = 3;
            WalkFrame(c, v);
            descended = descended || c.collisions.descendingSlope;
            if (Feet(c).x > 0 && !c.collisions.below) ++airborne;
        }
        EXPECT_EQ(descended, k.walkable) << k.degrees;
        // A walkable slope holds the body from the frame after it steps off the edge; a steeper
        // one lets it fall.
        if (k.walkable)
            EXPECT_LE(airborne, 2) << k.degrees;
        else
            EXPECT_GE(airborne, 10) << k.degrees;
        EXPECT_LT(Feet(c).y, 0.05f) << k.degrees;
    }
}

// Jumping at a slope: rising faster than the climb would lift it, the body is not pinned to the
// slope but stopped at it like at a wall.
TEST_F(Controller2DTest, JumpingOntoASlopeStopsAtItLikeAWall) {
    Solid({-20, -1}, {40, 0});
    Polygon({{0.53f, 0}, {3.53f, 3}, {10, 3}, {10, 0}});  // 45 degrees, foot 0.03 from the body
    Controller2D& c = Body({0, 0});
    Step();
    c.Move({0.1f, 0.3f, 0}, false);
    EXPECT_FALSE(c.collisions.climbingSlope);
    EXPECT_TRUE(c.collisions.right);
    // Cut to the gap at the lowest ray's height, just above the foot.
    EXPECT_NEAR(Feet(c).x, 0.03f + kSkin, 1e-4f);
    EXPECT_NEAR(Feet(c).y, 0.3f, 1e-4f);
}

TEST_F(Controller2DTest, OneWayPlatformsPassFromBelowAndHoldFromAbove) {
    Solid({-20, -1}, {20, 0});
    Through(-3, 3, 2);
    Controller2D& c = Body({0, kSkin / 2});
    Vec3 v{0, 14, 0};
    bool bumped = false;
    float top = 0;
    for (int i = 0; i < 120; ++i) {
        WalkFrame(c, v);
        bumped = bumped || c.collisions.above;
        top = std::max(top, Feet(c).y);
    }
    EXPECT_FALSE(bumped);
    EXPECT_GT(top, 2.f);
    EXPECT_NEAR(Feet(c).y, 2.f, 0.02f);  // came down on the platform and stays there
    EXPECT_TRUE(c.collisions.below);
}

// Asking to drop ignores every one-way platform for 0.5 s, those below the first one too; the
// next one met after that holds again.
TEST_F(Controller2DTest, DropsThroughStackedPlatformsForHalfASecond) {
    Solid({-20, -1}, {20, 0});
    Through(-3, 3, 6);
    Through(-3, 3, 5);
    Through(-3, 3, 1);
    Controller2D& c = Body({0, 6 + kSkin / 2});
    Vec3 v;
    WalkFrame(c, v);
    ASSERT_NEAR(Feet(c).y, 6, 0.02f);

    WalkFrame(c, v, {0, -1});
    EXPECT_TRUE(c.collisions.fallingThroughPlatform);
    const double start = Time::GameTime();
    bool passedSecond = false;
    for (int i = 0; i < 120; ++i) {
        WalkFrame(c, v);
        passedSecond = passedSecond || Feet(c).y < 4.5f;
        if (Time::GameTime() - start < 0.49) {
            EXPECT_TRUE(c.collisions.fallingThroughPlatform) << i;
        }
    }
    EXPECT_TRUE(passedSecond);
    EXPECT_FALSE(c.collisions.fallingThroughPlatform);
    EXPECT_NEAR(Feet(c).y, 1, 0.02f);
}

// Rays that start inside a collider: ignored sideways, and for one-way platforms vertically.
TEST_F(Controller2DTest, RaysStartingInsideAColliderAreIgnored) {
    Solid({0.3f, -5}, {5, 5});  // the body's right half is inside this wall
    Controller2D& c = Body({0, 0});
    Step();
    c.Move({0.1f, 0, 0}, false);
    EXPECT_FALSE(c.collisions.right);
    EXPECT_NEAR(Feet(c).x, 0.1f, 1e-5f);

    World fresh;
    Through(-3, 3, 1);
    Controller2D& d = Body({0, 0.9f});  // feet inside the platform
    Step();
    d.Move({0, -0.2f, 0}, false);
    EXPECT_FALSE(d.collisions.below);
    EXPECT_NEAR(Feet(d).y, 0.7f, 1e-5f);
}

TEST_F(Controller2DTest, StandingOnPlatformMeansBelow) {
    Controller2D& c = Body({0, 10});
    Step();
    c.Move({0.1f, 0.2f, 0}, true);
    EXPECT_TRUE(c.collisions.below);
    EXPECT_NEAR(Feet(c).y, 10.2f, 1e-5f);
    c.Move({0.1f, 0.2f, 0}, false);
    EXPECT_FALSE(c.collisions.below);
}

// Without physics a body falls through floors and walls, yet the descent pass still bends a
// downward move along a slope and the ground-ahead probe still looks.
TEST_F(Controller2DTest, WithoutPhysicsOnlyDescentAndGroundAheadRemain) {
    Solid({-20, -1}, {20, 0});
    Solid({0.6f, 0}, {2, 3});
    Controller2D& c = Body({0, kSkin / 2});
    Step();
    c.HandlePhysic = false;
    c.Move({0.5f, -0.3f, 0}, false);
    EXPECT_FALSE(c.collisions.right);
    EXPECT_FALSE(c.collisions.below);
    EXPECT_TRUE(c.collisions.isGrounedAhead);
    EXPECT_NEAR(Feet(c).x, 0.5f, 1e-5f);
    EXPECT_NEAR(Feet(c).y, kSkin / 2 - 0.3f, 1e-5f);

    World fresh;
    Polygon({{0, 0}, {3, 0}, {0, 3}});  // 45 degrees down to the right
    // The rear corner (x 0.515) just above the surface (y 2.485 there).
    Controller2D& d = Body({1, 2.486f});
    Step();
    d.HandlePhysic = false;
    d.Move({0.1f, -0.01f, 0}, false);
    EXPECT_TRUE(d.collisions.descendingSlope);
    EXPECT_NEAR(Feet(d).x - 1, 0.1f * std::cos(45 * math::Deg2Rad), 1e-4f);
    EXPECT_NEAR(Feet(d).y - 2.486f, -0.01f - 0.1f * std::sin(45 * math::Deg2Rad), 1e-4f);
}

}  // namespace
}  // namespace ch::test
