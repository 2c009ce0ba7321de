// Controller2D::Move against a level of 10,000 tiles: on flat ground, up a slope and against a
// wall, next to the raw ray casts the same move makes; and a frame of 1,000 characters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.hpp"
#include "motion/Controller2D.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/Physics2D.hpp"

namespace ch {
namespace {

constexpr int kTilesWide = 1000;
constexpr float kSkin = RaycastController::skinWidth;

// 10,000 tiles, one shape each (no merging, the worst case): an 8-row floor 1000 wide, a wall 20
// tall every 100 columns, 45 degree ramps on the floor, and a row of tiles high above.
std::vector<StaticShape> Level() {
    std::vector<StaticShape> shapes;
    auto tile = [&](int x, int y) {
        StaticShape s;
        s.kind = StaticShape::Box;
        s.center = {x + 0.5f, y + 0.5f};
        s.size = {1, 1};
        shapes.push_back(s);
    };
    for (int y = -8; y < 0; ++y)
        for (int x = 0; x < kTilesWide; ++x) tile(x, y);
    for (int w = 0; w < 10; ++w)
        for (int y = 0; y < 20; ++y) tile(w * 100 + 60, y);
    for (int w = 0; w < 10 && shapes.size() < 10000; ++w)
        for (int i = 0; i < 100 && shapes.size() < 10000; ++i) {
            StaticShape s;
            s.kind = StaticShape::Polygon;
            float x = w * 100 + 20 + i * 0.3f;
            s.points = {{x, 0}, {x + 3, 0}, {x + 3, 3}};
            shapes.push_back(s);
        }
    while (shapes.size() < 10000) tile(int(shapes.size()) % kTilesWide, 30);
    return shapes;
}

struct Scene {
    World world;
    Scene() {
        SceneObject& level = world.CreateObject("Level");
        level.layer = Layers::NameToLayer("Ground");
        world.BeginBuild();
        level.AddBehaviour<LevelCollider>().shapes = Level();
        world.EndBuild();
    }
    Controller2D& Body(Vec2 feet) {
        SceneObject& o = world.CreateObject("Body");
        o.layer = Layers::NameToLayer("Player");
        o.transform.SetLocalPosition(Vec3{feet.x, feet.y + 0.65f, 0});
        o.AddBehaviour<BoxCollider>().size = {0.7f, 1.3f};
        auto& c = o.AddBehaviour<Controller2D>();
        c.collisionMask = LayerMask::Of(Layers::NameToLayer("Ground"));
        return c;
    }
};

enum Where { Flat, Slope, Wall };

Vec2 Start(Where w) {
    switch (w) {
        case Flat:
            return {10.5f, kSkin / 2};
        case Slope:
            return {19.65f, kSkin / 2};  // at the foot of a ramp, climbing it
        case Wall:
            return {59.62f, kSkin / 2};  // beside a wall, pushing into it
    }
    return {};
}

// Each iteration moves the body one step and puts it back, so it always meets the same geometry.
void BM_Move(benchmark::State& state) {
    const Where where = static_cast<Where>(state.range(0));
    Scene s;
    Controller2D& c = s.Body(Start(where));
    s.world.Step();
    const Vec3 home = c.GetTransform().Position();
    const Vec3 step{0.05f, -0.01f, 0};
    c.Move(step, {1, 0}, false);  // warm up: slope angles seen once
    long before = bench::gAllocations.load();
    for (auto _ : state) {
        c.GetTransform().SetPosition(home);
        c.Move(step, {1, 0}, false);
        benchmark::DoNotOptimize(c.collisions);
    }
    state.counters["allocs/move"] = double(bench::gAllocations.load() - before) / double(state.iterations());
    state.counters["below"] = c.collisions.below;
    state.counters["climbing"] = c.collisions.climbingSlope;
    state.counters["right"] = c.collisions.right;
}
BENCHMARK(BM_Move)->ArgName("flat0_slope1_wall2")->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

// The ray casts a move of the same body makes, without the controller's logic: the descent probe,
// four sideways, four down, the mid-move slope probe when climbing, and the ground-ahead probe.
void BM_RawRays(benchmark::State& state) {
    const Where where = static_cast<Where>(state.range(0));
    Scene s;
    Controller2D& c = s.Body(Start(where));
    s.world.Step();
    const Vec3 home = c.GetTransform().Position();
    c.Move({0.05f, -0.01f, 0}, {1, 0}, false);
    c.GetTransform().SetPosition(home);
    c.UpdateRaycastOrigins();
    const RaycastOrigins o = c.raycastOrigins;
    const LayerMask mask = c.collisionMask;
    const bool climbs = where == Slope;
    for (auto _ : state) {
        c.GetTransform().SetPosition(home);
        benchmark::DoNotOptimize(Physics2D::Raycast(o.bottomLeft, {0, -1}, INFINITY, mask));
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(
                Physics2D::Raycast(o.bottomRight + Vec2{0, c.horizontalRaySpacing * float(i)}, {1, 0}, 0.065f, mask));
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(Physics2D::Raycast(o.bottomLeft + Vec2{c.verticalRaySpacing * float(i) + 0.05f, 0},
                                                        {0, climbs ? 1.f : -1.f}, climbs ? 0.05f : 0.025f, mask));
        if (climbs) benchmark::DoNotOptimize(Physics2D::Raycast(o.bottomRight + Vec2{0, 0.035f}, {1, 0}, 0.05f, mask));
        benchmark::DoNotOptimize(Physics2D::Raycast(o.bottomRight, {0, -1}, 0.35f, mask));
    }
}
BENCHMARK(BM_RawRays)->ArgName("flat0_slope1_wall2")->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

// Walks back and forth under gravity, like an enemy, moving after every per-frame step.
class Walker final : public Behaviour {
public:
    Vec3 velocity{3, 0, 0};
    void OnLateUpdate() override {
        auto* c = Get<Controller2D>();
        velocity.y += -37.5f * Time::DeltaTime();
        c->Move(velocity * Time::DeltaTime(), false);
        if (c->collisions.above || c->collisions.below) velocity.y = 0;
        if (c->collisions.left || c->collisions.right) velocity.x = -velocity.x;
    }
};

void BM_FrameOfCharacters(benchmark::State& state) {
    Scene s;
    for (int i = 0; i < state.range(0); ++i) {
        Controller2D& c = s.Body({5.f + float(i % 950), 0.5f + float(i % 3)});
        c.Owner().AddBehaviour<Walker>().velocity.x = i % 2 ? 3.f : -3.f;
    }
    for (int i = 0; i < 30; ++i) s.world.Step();
    for (auto _ : state) s.world.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfCharacters)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch
BENCHMARK_MAIN();
