/*
 * Checks ray queries, bounds and outlines against a fixed scene of a box, a circle, a triangle and
 * an edge around an empty origin. SetUp places the four shapes on Ground; the tests add more
 * objects and compare hits with distances worked out by hand. Several tests change fields or
 * transforms between queries to find out when a collider takes up the change: a moved transform
 * counts at once, while edited fields go with MarkDirty or a move. The switch for hitting triggers
 * is static, so tests that turn it off turn it on again.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "physics/PhysicsFixture.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch::test {
namespace {

MATCHER_P2(NearVec, v, eps, "") { return std::fabs(arg.x - v.x) <= eps && std::fabs(arg.y - v.y) <= eps; }

class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The box covers x = 4 to 6 and y = -1 to 1, the triangle has its corners at (-6, -1),
        // (-4, -1) and (-5, 1), and the edge runs along y = -5 from x = -2 to 2.
        box = &Box("box", {5, 0}, {2, 2}, kGround);
        circle = &Circle("circle", {0, 5}, 1, kGround);
        auto& tri = Object("triangle", {-5, 0}, kGround);
        tri.AddBehaviour<PolygonCollider>().points = {{-1, -1}, {1, -1}, {0, 1}};
        // The points are set after the behaviour was added, outside a build, so the collider has
        // to be told.
        tri.Get<PolygonCollider>()->MarkDirty();
        auto& edge = Object("edge", {0, -5}, kGround);
        edge.AddBehaviour<EdgeCollider>().points = {{-2, 0}, {2, 0}};
        edge.Get<EdgeCollider>()->MarkDirty();
    }
    BoxCollider* box = nullptr;
    CircleCollider* circle = nullptr;
};

TEST_F(RaycastTest, HitsEachShapeWithDistancePointAndNormal) {
    const float s5 = std::sqrt(5.f);
    // A ray starting inside a shape hits at distance 0, at its origin, with a normal opposite to
    // its direction. A start on a face counts as inside when the ray enters and as a miss when it
    // leaves. For the off-centre circle at x = 0.6, the surface lies sqrt(1 - 0.36) = 0.8 below
    // the centre, at y = 4.2. The slanted side runs from (-6, -1) to (-5, 1), which puts it at y =
    // 0 for x = -5.5.
    struct Case {
        const char* what;
        Vec2 origin, dir;
        float length;
        const char* collider;  // null: no hit
        float distance;
        Vec2 point, normal;
    } cases[] = {
        {"box face", {0, 0}, {1, 0}, 10, "box", 4, {4, 0}, {-1, 0}},
        {"box top, unnormalised direction", {5.5f, 3}, {0, -7}, 10, "box", 2, {5.5f, 1}, {0, 1}},
        {"circle", {0, 0}, {0, 1}, 10, "circle", 4, {0, 4}, {0, -1}},
        {"circle off centre", {0.6f, 0}, {0, 1}, 10, "circle", 5 - 0.8f, {0.6f, 4.2f}, {0.6f, -0.8f}},
        {"slanted side of the triangle", {-5.5f, 3}, {0, -1}, 10, "triangle", 3, {-5.5f, 0}, {-2 / s5, 1 / s5}},
        {"edge from above", {0, -3}, {0, -1}, 10, "edge", 2, {0, -5}, {0, 1}},
        {"edge from below: both sides block", {1, -7}, {0, 1}, 10, "edge", 2, {1, -5}, {0, -1}},
        {"too short", {0, 0}, {1, 0}, 3.9f, nullptr, 0, {}, {}},
        {"past the end of the edge", {2.5f, -3}, {0, -1}, 10, nullptr, 0, {}, {}},
        {"from inside the box", {5, 0.5f}, {1, 0}, 10, "box", 0, {5, 0.5f}, {-1, 0}},
        {"from inside the circle", {0, 5.5f}, {0, -1}, 10, "circle", 0, {0, 5.5f}, {0, 1}},
        {"from inside the triangle",
         {-5, -0.5f},
         {-1, 1},
         10,
         "triangle",
         0,
         {-5, -0.5f},
         {1 / std::sqrt(2.f), -1 / std::sqrt(2.f)}},
        {"from a face, entering", {4, 0.5f}, {1, 0}, 10, "box", 0, {4, 0.5f}, {-1, 0}},
        {"from a face, leaving", {6, 0.5f}, {1, 0}, 10, nullptr, 0, {}, {}},
        {"inside, zero length", {5, 0}, {1, 0}, 0, "box", 0, {5, 0}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit = Physics2D::Raycast(c.origin, c.dir, c.length, LayerMask::All());
        if (!c.collider) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->Owner().name, c.collider);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_THAT(hit.point, NearVec(c.point, 1e-4f));
        EXPECT_THAT(hit.normal, NearVec(c.normal, 1e-4f));
        // The fraction is the distance over the length asked for, so a ray of zero length would
        // divide by zero here.
        if (c.length > 0) {
            EXPECT_NEAR(hit.fraction, c.distance / c.length, 1e-5f);
        }
    }
}

TEST_F(RaycastTest, RayFromInsideReportsTheColliderItStartsIn) {
    // Behind the box lies a wall; a ray from inside the box must not see past it.
    Box("wall", {9, 0}, {1, 4}, kGround);
    RaycastHit hit = Physics2D::Raycast({5, 0}, {1, 0}, 10, LayerMask::All());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.distance, 0);
    // From the box's far face and leaving it, the wall is the first hit.
    hit = Physics2D::Raycast({6, 0}, {1, 0}, 10, LayerMask::All());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Owner().name, "wall");
    // The wall covers x = 8.5 to 9.5: 2.5 away from x = 6, and 10.5 away for the ray from x = 20
    // below.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    // Unlimited length.
    hit = Physics2D::Raycast({20, 0}, {-1, 0}, INFINITY, LayerMask::All());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Owner().name, "wall");
    EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
}

TEST_F(RaycastTest, MasksTagsAndTriggers) {
    auto& player = Box("player", {2, 0}, {0.5f, 0.5f}, kPlayer);
    player.Owner().tag = "Player";
    // Along the x axis the coin starts at 0.75, the player at 1.75 and the box at 4. The checks
    // below take the front colliders out by mask, by the trigger switch, by disabling or by
    // deactivating the object, and expect the next one left.
    auto& coin = Box("coin", {1, 0}, {0.5f, 0.5f}, kPickups, true);
    const LayerMask ground = LayerMask::Of(kGround);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, ground).collider, box);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::Of(kPlayer)).collider, &player);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::FromNames({"Player", "Ground"})).collider->Tag(),
              "Player");
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::All()).collider, &coin);

    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::All()).collider, &player);
    EXPECT_EQ(Physics2D::Raycast({1, 0}, {1, 0}, 10, LayerMask::All()).collider, &player)
        << "no inside hit on a trigger";
    // Back on before the coin is disabled, so the next check shows the effect of SetEnabled and
    // not of the switch.
    Physics2D::SetQueriesHitTriggers(true);

    coin.SetEnabled(false);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::All()).collider, &player);
    player.Owner().SetActive(false);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::All()).collider, box);
    // A new layer is read once the collider is told (or moves).
    box->Owner().layer = kEnemies;
    box->MarkDirty();
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10, ground));
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::Of(kEnemies)));
}

TEST_F(RaycastTest, BoundsFollowScaleRotationAndParents) {
    auto& parent = Object("parent", {10, 0});
    parent.transform.SetLocalScale({2, 2, 1});
    auto& child = Object("child", {1, 0}, kDefault, &parent);
    auto& b = child.AddBehaviour<BoxCollider>();
    b.size = {1, 2};
    b.offset = {0.5f, 0};
    // child at world (12, 0), box 2 x 4 whose centre is 1 unit right of it
    Bounds got = b.GetBounds();
    EXPECT_THAT(got.min, NearVec(Vec2(12, -2), 1e-5f));
    EXPECT_THAT(got.max, NearVec(Vec2(14, 2), 1e-5f));
    // At y = 1.5 the ray passes above the box of SetUp, whose top is at 1, and reaches the scaled
    // child at x = 12.
    RaycastHit hit = Physics2D::Raycast({0, 1.5f}, {1, 0}, 20, LayerMask::All());
    EXPECT_EQ(hit.collider, &b);
    EXPECT_NEAR(hit.distance, 12, 1e-4f);

    // Moved and turned, without a step in between.
    parent.transform.SetLocalPosition({0, 10, 0});
    parent.transform.SetLocalRotation(90);
    // The turn makes the child's scaled offset (2, 0) into (0, 2) and the box's own (1, 0) into
    // (0, 1), so the centre is (0, 13) and the 2 x 4 box lies on its side.
    got = b.GetBounds();
    EXPECT_THAT(got.min, NearVec(Vec2(-2, 12), 1e-4f));
    EXPECT_THAT(got.max, NearVec(Vec2(2, 14), 1e-4f));
    hit = Physics2D::Raycast({0, 20}, {0, -1}, 20, LayerMask::All());
    EXPECT_EQ(hit.collider, &b);
    EXPECT_NEAR(hit.distance, 6, 1e-4f);

    // A circle takes the larger scale.
    auto& c = Circle("ball", {-10, 0}, 0.5f);
    c.Owner().transform.SetLocalScale({1, 3, 1});
    got = c.GetBounds();
    // The radius is 0.5 * 3 = 1.5 on both axes: the circle stays round although the scale is
    // uneven.
    EXPECT_THAT(got.min, NearVec(Vec2(-11.5f, -1.5f), 1e-5f));
    EXPECT_THAT(got.max, NearVec(Vec2(-8.5f, 1.5f), 1e-5f));
}

TEST_F(RaycastTest, ShapeFieldsFromDataAndChangesAtRunTime) {
    world.BeginBuild();
    auto& o = Object("from data", {0, -10}, kEnemies);
    auto* b = o.AddBehaviourByName("BoxCollider");
    ASSERT_NE(b, nullptr);
    LoadContext ctx;
    auto errors = SetFields(*b, Json::parse(R"({"size": [4, 2], "offset": [1, 0], "isTrigger": true})"), ctx);
    EXPECT_TRUE(errors.empty());
    world.EndBuild();
    const LayerMask enemies = LayerMask::Of(kEnemies);
    RaycastHit hit = Physics2D::Raycast({-10, -10}, {1, 0}, 20, enemies);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 9, 1e-5f);  // left face at 1 - 2 = -1
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics2D::Raycast({-10, -10}, {1, 0}, 20, enemies));
    Physics2D::SetQueriesHitTriggers(true);

    // Size and offset are picked up at once through MarkDirty, or when the object moves.
    auto& box2 = static_cast<BoxCollider&>(*b);
    box2.size = {8, 2};
    box2.offset = {0, 0};
    box2.MarkDirty();
    EXPECT_NEAR(Physics2D::Raycast({-10, -10}, {1, 0}, 20, enemies).distance, 6, 1e-5f);
    Step();
    box2.size = {2, 2};
    o.transform.Translate({1, 0, 0});
    // No MarkDirty this time: the move alone makes the new size count. The left face is at 1 - 1 =
    // 0.
    EXPECT_NEAR(Physics2D::Raycast({-10, -10}, {1, 0}, 20, enemies).distance, 10, 1e-5f);

    // Polygon points need MarkDirty.
    auto& poly = Object("poly", {0, -20}, kEnemies).AddBehaviour<PolygonCollider>();
    poly.points = {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};  // concave: a notch at the top
    poly.MarkDirty();
    hit = Physics2D::Raycast({1, -15}, {0, -1}, 10, enemies);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 4, 1e-5f) << "the notch's bottom at y = 1";
    // At x = 0.25 the notch's side from (1, 1) to (0, 2) is at 1.75, so the surface is at y =
    // -18.25.
    EXPECT_NEAR(Physics2D::Raycast({0.25f, -15}, {0, -1}, 10, enemies).distance, 3.25f, 1e-5f);

    // Bad shapes are reported and give nothing to hit.
    Log::Clear();
    poly.points = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};  // crosses itself
    poly.MarkDirty();
    EXPECT_TRUE(Log::Contains("do not make a simple polygon"));
    EXPECT_FALSE(Physics2D::Raycast({1, -15}, {0, -1}, 10, enemies));
    box2.size = {0, 2};
    box2.MarkDirty();
    EXPECT_TRUE(Log::Contains("too small to collide"));
    EXPECT_FALSE(Physics2D::Raycast({-10, -10}, {1, 0}, 20, enemies));
}

TEST_F(RaycastTest, QueriesSeeCollidersWhereTheirTransformIsNow) {
    auto& mover = Box("mover", {0, 10}, {1, 1}, kEnemies);
    const LayerMask enemies = LayerMask::Of(kEnemies);
    for (int frame = 0; frame < 5; ++frame) {
        Step();
        mover.GetTransform().Translate({1, 0, 0});
        RaycastHit hit = Physics2D::Raycast({-5, 10}, {1, 0}, 20, enemies);
        ASSERT_TRUE(hit);
        // The near face starts at x = -0.5, 4.5 from the ray's origin, and each frame adds one
        // unit.
        EXPECT_NEAR(hit.distance, 4.5f + frame + 1, 1e-4f);
    }
    // One that rested for a while is seen at once too, and so is a move between two queries of
    // one frame, by a setter or by its parent.
    Step(60);
    mover.GetTransform().Translate({1, 0, 0});
    EXPECT_NEAR(Physics2D::Raycast({-5, 10}, {1, 0}, 20, enemies).distance, 10.5f, 1e-4f);
    mover.GetTransform().SetLocalPosition({7, 10, 0});
    EXPECT_NEAR(Physics2D::Raycast({-5, 10}, {1, 0}, 20, enemies).distance, 11.5f, 1e-4f);
    auto& parent = Object("parent", {0, 0}, kEnemies);
    // The parent sits at the origin, so the mover stays at x = 7 and the parent's move takes it to
    // 5.
    mover.Owner().SetParent(&parent);
    Step(60);
    parent.transform.Translate({-2, 0, 0});
    EXPECT_NEAR(Physics2D::Raycast({-5, 10}, {1, 0}, 20, enemies).distance, 9.5f, 1e-4f);

    // As a walker moves: its move, a ray of its own on another layer, a look at its own bounds;
    // every next move is still seen.
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        parent.transform.Translate({1, 0, 0});
        // The result is not used. The call puts a query whose mask leaves out the mover between
        // two moves; neither it nor the read of the bounds may make the second move go unseen.
        Physics2D::Raycast({-5, 10}, {1, 0}, 20, LayerMask::Of(kGround));
        mover.GetBounds();
        parent.transform.Translate({1, 0, 0});
        // Two moves a frame from x = 5: frame 0 ends at 7, with the near face at 6.5, which is
        // 11.5 from the ray's origin.
        EXPECT_NEAR(Physics2D::Raycast({-5, 10}, {1, 0}, 20, enemies).distance, 11.5f + 2 * frame, 1e-4f);
    }
}

TEST_F(RaycastTest, ColliderOutlines) {
    std::vector<Physics2D::DebugLine> lines;
    Physics2D::ColliderOutlines(lines);
    // The circle is outlined by 16 segments; the others give one line per side.
    EXPECT_EQ(lines.size(), 4u + 16u + 3u + 1u);  // box, circle, triangle, edge
    lines.clear();
    Bounds view{{3, -2}, {7, 2}};
    Physics2D::ColliderOutlines(lines, &view);
    // Only the box reaches into the view, so the four lines share one colour and start at its
    // corners, at x = 4 or 6.
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) {
        EXPECT_TRUE(std::fabs(l.a.x - 4) < 1e-5f || std::fabs(l.a.x - 6) < 1e-5f);
        EXPECT_EQ(l.color, lines[0].color);
    }
}

}  // namespace
}  // namespace ch::test
