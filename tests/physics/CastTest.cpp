/*
 * Casts circles and tests overlaps against a fixed row of colliders along the x axis, checking
 * which are hit, in what order and with what geometry. Results are sorted by distance, and equal
 * distances fall back to creation order, so the order of construction in SetUp is part of the
 * expected values.
 */
#include <cmath>

#include "physics/PhysicsFixture.hpp"

namespace ch::test {
namespace {

class CastTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        a = &Box("A", {5, 0}, {1, 1});
        t2 = &Box("T2", {8, -0.9f}, {1, 1});  // made before its twin above: ties go to it
        t1 = &Box("T1", {8, 0.9f}, {1, 1});
        c = &Circle("C", {10, 0}, 1);
        auto& d = Object("D", {15, 0});
        d.AddBehaviour<EdgeCollider>().points = {{0, -2}, {0, 2}};
        // The points were written straight into the field, so the collider has to be told that its
        // shape changed.
        d.Get<EdgeCollider>()->MarkDirty();
        s = &Box("S", {0, 0}, {0.4f, 0.4f}, kPickups, true);
    }
    Collider *a, *t1, *t2, *c, *s;
};

TEST_F(CastTest, CircleCastReportsEveryHitNearestFirst) {
    std::vector<RaycastHit> hits;
    // For a flat face the distance is the gap less the radius: A's left side is at 4.5, so the
    // circle stops at 4.
    ASSERT_EQ(Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 20, LayerMask::All(), hits), 6);
    struct Want {
        const char* name;
        float distance;
        Vec2 point, normal;
    } want[] = {
        {"S", 0, {0.2f, 0}, {-1, 0}},  // the start overlaps it
        {"A", 4, {4.5f, 0}, {-1, 0}},
        {"T2", 7.2f, {7.5f, -0.4f}, {-0.6f, 0.8f}},  // a corner: (7.5 - x)^2 + 0.4^2 = 0.5^2
        {"T1", 7.2f, {7.5f, 0.4f}, {-0.6f, -0.8f}},
        {"C", 8.5f, {9, 0}, {-1, 0}},
        {"D", 14.5f, {15, 0}, {-1, 0}},
    };
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(hits[i].collider->Owner().name, want[i].name);
        EXPECT_NEAR(hits[i].distance, want[i].distance, 1e-4f);
        EXPECT_NEAR(hits[i].fraction, want[i].distance / 20, 1e-5f);
        // At distance 0 the contact point is left unchecked, but the normal still has to oppose
        // the cast direction.
        if (want[i].distance > 0) {
            EXPECT_NEAR(hits[i].point.x, want[i].point.x, 1e-4f);
            EXPECT_NEAR(hits[i].point.y, want[i].point.y, 1e-4f);
        }
        EXPECT_NEAR(hits[i].normal.x, want[i].normal.x, 1e-4f);
        EXPECT_NEAR(hits[i].normal.y, want[i].normal.y, 1e-4f);
    }
    EXPECT_EQ(Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 20, LayerMask::All()).collider, s);
    // S is on Pickups, so this mask passes over it and A becomes the nearest.
    EXPECT_EQ(Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 20, LayerMask::Of(kDefault)).collider, a);
    EXPECT_FALSE(Physics2D::CircleCast({0, 3}, 0.5f, {1, 0}, 20, LayerMask::All()));
    // The output is replaced, not appended to.
    EXPECT_EQ(Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 5, LayerMask::All(), hits), 2);
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(CastTest, OverlapsInCreationOrder) {
    // A zero-length cast is an overlap test: everything it touches, at distance 0.
    std::vector<RaycastHit> hits;
    // A's side is 1.0 away and T1's corner (7.5, 0.4) about 1.02, both within 1.1; T2's corner
    // (7.5, -0.4) is about 1.17 away and stays out.
    ASSERT_EQ(Physics2D::CircleCastAll({6.5f, 0.2f}, 1.1f, {1, 0}, 0, LayerMask::All(), hits), 2);
    EXPECT_EQ(hits[0].collider, a);
    EXPECT_EQ(hits[1].collider, t1);
    EXPECT_EQ(hits[1].distance, 0);

    std::vector<Collider*> found;
    EXPECT_EQ(Physics2D::OverlapCircleAll({6.5f, 0.2f}, 1.1f, LayerMask::All(), found), 2);
    EXPECT_EQ(found, (std::vector<Collider*>{a, t1}));
    EXPECT_EQ(Physics2D::OverlapCircle({6.5f, 0.2f}, 1.1f, LayerMask::All()), a);
    EXPECT_EQ(Physics2D::OverlapCircle({6.5f, 0.2f}, 1.1f, LayerMask{}), nullptr);

    // The corners are given in reverse here and in the usual order below; both must describe the
    // same area.
    EXPECT_EQ(Physics2D::OverlapBoxAll({{9.2f, 1}, {7.6f, -1}}, LayerMask::All(), found), 3);
    EXPECT_EQ(found, (std::vector<Collider*>{t2, t1, c}));
    t2->SetEnabled(false);
    // A disabled collider drops out of queries at once, with no step needed, leaving T1 and C.
    EXPECT_EQ(Physics2D::OverlapBoxAll({{7.6f, -1}, {9.2f, 1}}, LayerMask::All(), found), 2);

    EXPECT_EQ(Physics2D::OverlapPoint({5.5f, 0}, LayerMask::All()), a) << "on the edge counts";
    EXPECT_EQ(Physics2D::OverlapPoint({8, 0.9f}, LayerMask::All()), t1);
    EXPECT_EQ(Physics2D::OverlapPoint({6.5f, 0}, LayerMask::All()), nullptr);
    EXPECT_TRUE(a->OverlapPoint({5, 0.5f}));
    EXPECT_FALSE(a->OverlapPoint({5, 0.6f}));
}

}  // namespace
}  // namespace ch::test
