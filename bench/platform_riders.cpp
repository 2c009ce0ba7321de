// Moving platforms in a level of 10,000 tiles: 100 platforms (rising, sideways, diagonal, with
// waits and easing), each with a rider that falls and moves after every per-frame step as the
// player does; a frame of the whole world, of the platforms alone, and of 10 with their riders. Heap allocations are
// counted (AllocationCounter.hpp).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.hpp"
#include "motion/Controller2D.hpp"
#include "motion/PlatformController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/LevelCollider.hpp"

namespace ch {
namespace {

// Falls and moves once after every per-frame step, like the player.
class Rider final : public Behaviour {
public:
    Vec3 velocity;
    void OnLateUpdate() override {
        auto* c = Get<Controller2D>();
        velocity.y += -37.5f * Time::DeltaTime();
        c->Move(velocity * Time::DeltaTime(), false);
        if (c->collisions.above || c->collisions.below) velocity.y = 0;
    }
};

// 10,000 unit tiles, one shape each (no merging): a floor 1,250 wide and 8 deep.
std::vector<StaticShape> Level() {
    std::vector<StaticShape> shapes;
    for (int y = -8; y < 0; ++y)
        for (int x = 0; x < 1250; ++x) {
            StaticShape s;
            s.center = {x + 0.5f, y + 0.5f};
            s.size = {1, 1};
            shapes.push_back(s);
        }
    return shapes;
}

struct Scene {
    World world;
    std::vector<PlatformController*> platforms;
    std::vector<Controller2D*> riders;

    Scene(int count, bool withRiders) {
        Log::SetEcho(false);
        const int ground = Layers::NameToLayer("Ground"), platform = Layers::NameToLayer("Platform"),
                  player = Layers::NameToLayer("Player");
        SceneObject& level = world.CreateObject("Level");
        level.layer = ground;
        world.BeginBuild();
        level.AddBehaviour<LevelCollider>().shapes = Level();
        for (int i = 0; i < count; ++i) {
            const Vec2 centre{6.f + 12.f * float(i), 5.f + float(i % 3)};
            SceneObject& o = world.CreateObject("Platform");
            o.layer = platform;
            o.transform.SetLocalPosition(Vec3{centre.x, centre.y, 0});
            o.AddBehaviour<BoxCollider>().size = {3, 1};
            auto& p = o.AddBehaviour<PlatformController>();
            p.passengerMask = LayerMask::Of(player);
            const Vec3 legs[] = {{0, 3, 0}, {5, 0, 0}, {4, -2, 0}};
            p.localWaypoints = {{0, 0, 0}, legs[i % 3]};
            p.speed = 2;
            p.waitTime = i % 2 ? 0.5f : 0;
            p.easeAmount = i % 4 == 0 ? 1.f : 0;
            platforms.push_back(&p);
            if (!withRiders) continue;
            SceneObject& r = world.CreateObject("Rider");
            r.layer = player;
            r.transform.SetLocalPosition(Vec3{centre.x, centre.y + 0.5f, 0});
            auto& box = r.AddBehaviour<BoxCollider>();
            box.size = {0.7f, 1.3f};
            box.offset = {0, 0.65f};
            auto& c = r.AddBehaviour<Controller2D>();
            c.collisionMask = {LayerMask::Of(ground).bits | LayerMask::Of(platform).bits};
            r.AddBehaviour<Rider>();
            riders.push_back(&c);
        }
        world.EndBuild();
        // Every storage grown once: a few whole cycles of every kind of platform.
        for (int i = 0; i < 600; ++i) world.Step();
    }
    int RidersOn() const {
        int n = 0;
        for (auto* c : riders) n += c->collisions.below && c->GetTransform().Position().y > 2;
        return n;
    }
};

void BM_PlatformFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s(count, state.range(1) != 0);
    long frames = 0;
    const long before = bench::gAllocations.load();
    for (auto _ : state) {
        s.world.Step();
        ++frames;
    }
    const double allocs = double(bench::gAllocations.load() - before) / double(frames);
    state.counters["allocs/frame"] = allocs;
    state.counters["allocs/platform/frame"] = allocs / count;
    state.counters["riders_on"] = s.RidersOn();
}
BENCHMARK(BM_PlatformFrame)
    ->ArgNames({"platforms", "riders"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch
BENCHMARK_MAIN();
