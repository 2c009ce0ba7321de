// Queries search the level in a grid and the other colliders in a tree of their own: they must
// find what a test of every fixture Box2D holds finds, wherever a ray starts and however long it is.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "physics/PhysicsFixture.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"

namespace ch::test {
namespace {

using physics::ColliderImpl;
using physics::ImplOfFixture;

class QueryIndexTest : public PhysicsTest {
protected:
    // Unit tiles over a few cells each way (also left of and below the origin), a slope, a rail,
    // resting and moving colliders without bodies, and a kinematic one.
    void SetUp() override {
        PhysicsTest::SetUp();
        std::vector<StaticShape> shapes;
        for (int x = -12; x < 14; ++x)
            for (int y = -3; y < 0; ++y)
                if ((x * 7 + y * 3) % 5 != 0) shapes.push_back(Tile({float(x), float(y)}, {1, 1}));
        for (int y = 0; y < 4; ++y) shapes.push_back(Tile({5, float(y)}, {1, 1}));
        shapes.push_back(Tile({-8, 3}, {6, 1}, "Through"));
        StaticShape slope;
        slope.kind = StaticShape::Polygon;
        slope.points = {{8, 0}, {12, 0}, {12, 2}};
        shapes.push_back(slope);
        StaticShape rail;
        rail.kind = StaticShape::Chain;
        rail.points = {{-12, 6}, {-4, 6}, {0, 8.5f}};
        shapes.push_back(rail);
        Level(shapes);
        Box("crate", {2.5f, 0.5f}, {1, 1});
        Circle("coin", {-3, 1.5f}, 0.35f, kPickups, true);
        moving = &Box("walker", {-6, 0.75f}, {0.7f, 1.5f}, kEnemies);
        auto& shot = Circle("shot", {0, 4}, 0.2f, kPlayer, true);
        Body(shot.Owner(), BodyType::Kinematic).SetVelocity({3, -1});
        Step(40);  // the crate and the coin rest, put away
    }

    // Every body of the stepped world and of the one holding the trigger shelves.
    static std::vector<b2Body*> AllBodies() {
        std::vector<b2Body*> out;
        for (b2World* w : {&PhysicsWorld::Current().B2(), &PhysicsWorld::Current().IdleB2()})
            for (b2Body* b = w->GetBodyList(); b; b = b->GetNext()) out.push_back(b);
        return out;
    }

    // The nearest hit of every fixture Box2D has, ties to the earlier collider; normals gets the
    // normals of that collider's fixtures hit there (a corner two tiles share gives two).
    RaycastHit EveryFixture(Vec2 o, Vec2 d, float len, std::vector<Vec2>& normals) {
        RaycastHit best;
        uint32_t bestSerial = 0;
        for (b2Body* b : AllBodies())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    physics::ShapeHit h;
                    if (!physics::RayFixture(f, child, o, d, len, h)) continue;
                    ColliderImpl* c = ImplOfFixture(f);
                    if (best && (h.t > best.distance || (h.t == best.distance && c->serial > bestSerial))) continue;
                    if (!best || h.t < best.distance || c->serial < bestSerial) normals.clear();
                    normals.push_back(h.normal);
                    best.collider = c->collider;
                    best.distance = h.t;
                    best.normal = h.normal;
                    bestSerial = c->serial;
                }
        return best;
    }
    std::vector<Collider*> EveryFixtureNear(Vec2 p, float r) {
        std::vector<Collider*> out;
        for (b2Body* b : AllBodies())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    physics::WorldShape w;
                    physics::ToWorld(f, child, w);
                    Collider* c = ImplOfFixture(f)->collider;
                    if (physics::DistanceTo(w, p, nullptr) <= r + physics::kTouch &&
                        std::find(out.begin(), out.end(), c) == out.end())
                        out.push_back(c);
                }
        std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->impl->serial < b->impl->serial; });
        return out;
    }

    BoxCollider* moving = nullptr;
};

TEST_F(QueryIndexTest, RaysAndOverlapsFindWhatEveryFixtureFinds) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-16, 18), y(-6, 10), angle(0, 6.2831853f), length(0.05f, 30);
    std::vector<Collider*> found;
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        if (i % 100 == 0) {
            moving->GetTransform().Translate({0.37f, 0, 0});
            Step();
        }
        Vec2 o{x(rng), y(rng)};
        // Origins on cell boundaries and tile corners too.
        if (i % 3 == 0) o = {std::round(o.x * 2) / 2, std::round(o.y * 2) / 2};
        float a = angle(rng);
        if (i % 2 == 0) a = std::round(a / 0.7853982f) * 0.7853982f;  // along the axes and diagonals
        Vec2 d{std::cos(a), std::sin(a)};
        if (i % 4 == 0) d = {std::round(d.x), std::round(d.y)};
        if (d.x == 0 && d.y == 0) d = {0, -1};
        d = d / d.Length();
        // The direction as the query makes it of d, to compare distances to the last bit.
        const Vec2 unit = d.SqrLength() == 1 ? d : d / std::sqrt(d.SqrLength());
        float len = i % 7 == 0 ? INFINITY : length(rng);
        SCOPED_TRACE(testing::Message() << "ray " << i << " from (" << o.x << ", " << o.y << ") dir (" << d.x << ", "
                                        << d.y << ") length " << len);
        RaycastHit got = Physics2D::Raycast(o, d, len, LayerMask::All());
        std::vector<Vec2> normals;
        RaycastHit want = EveryFixture(o, unit, len, normals);
        ASSERT_EQ(got.collider, want.collider);
        if (got) {
            ++hits;
            EXPECT_EQ(got.distance, want.distance);
            EXPECT_NE(std::find(normals.begin(), normals.end(), got.normal), normals.end());
        }
        float r = length(rng) / 10;
        Physics2D::OverlapCircleAll(o, r, LayerMask::All(), found);
        EXPECT_EQ(found, EveryFixtureNear(o, r));
    }
    EXPECT_GT(hits, 1500);
}

}  // namespace
}  // namespace ch::test
