// A frame of walking enemies made from the shipped Walker prefab (trigger box, controller, sprite,
// state machine, MonsterSimpleAI, GiveDamageToPlayer) in a level of 10,000 tiles: the whole step
// (physics and trigger pass, every behaviour, the moves), with the level's game manager present;
// and the same with the Enemies x Ground layer pair ignored by the trigger pass; and a crowd of
// 5,000 on flat ground.
// Heap allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "AllocationCounter.hpp"
#include "enemies/EnemyAI.hpp"
#include "flow/GameManager.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/prefs/Prefs.hpp"

namespace ch {
namespace {

constexpr int kTilesWide = 1000;

// 10,000 tiles, one shape each: an 8-row floor 1000 wide, a wall 4 tall every 100 columns (the
// enemies turn there), 45 degree ramps, and a row of tiles high above.
std::vector<StaticShape> Level() {
    std::vector<StaticShape> shapes;
    auto tile = [&](int x, int y) {
        StaticShape s;
        s.center = {x + 0.5f, y + 0.5f};
        s.size = {1, 1};
        shapes.push_back(s);
    };
    for (int y = -8; y < 0; ++y)
        for (int x = 0; x < kTilesWide; ++x) tile(x, y);
    for (int w = 0; w < 10; ++w)
        for (int y = 0; y < 4; ++y) tile(w * 100 + 60, y);
    for (int w = 0; w < 10; ++w) {
        StaticShape s;
        s.kind = StaticShape::Polygon;
        float x = w * 100 + 20.f;
        s.points = {{x, 0}, {x + 3, 0}, {x + 3, 3}};
        shapes.push_back(s);
        tile(static_cast<int>(x) + 3, 0);
        tile(static_cast<int>(x) + 3, 1);
        tile(static_cast<int>(x) + 3, 2);
    }
    while (shapes.size() < 10000) tile(static_cast<int>(shapes.size()) % kTilesWide, 30);
    return shapes;
}

// Flat ground for a crowd: runs of 100 units (as merged tile runs come), walls at both ends.
std::vector<StaticShape> FlatGround(float width) {
    std::vector<StaticShape> shapes;
    for (float x = 0; x < width; x += 100) {
        StaticShape s;
        s.center = {x + 50, -1};
        s.size = {100, 2};
        shapes.push_back(s);
    }
    for (float x : {-0.5f, width + 0.5f}) {
        StaticShape s;
        s.center = {x, 2};
        s.size = {1, 8};
        shapes.push_back(s);
    }
    return shapes;
}

struct Scene {
    World world;
    std::vector<EnemyAI*> enemies;
    // count walkers from x0, spacing apart, on the level; steps: frames run before the measure.
    Scene(std::vector<StaticShape> level, int count, float x0, float spacing, bool ignoreGround, int steps) {
        Log::SetEcho(false);
        Prefs::Open(":memory:");
        SceneObject& ground = world.CreateObject("Level");
        ground.layer = Layers::NameToLayer("Ground");
        world.BeginBuild();
        ground.AddBehaviour<LevelCollider>().shapes = std::move(level);
        world.CreateObject("Managers").AddBehaviour<GameManager>();
        world.EndBuild();
        for (int i = 0; i < count; ++i) {
            SceneObject* o = Template("Walker").Spawn(world, {x0 + static_cast<float>(i) * spacing, 0.5f, 0});
            if (auto* e = o ? o->Get<EnemyAI>() : nullptr) enemies.push_back(e);
        }
        // The enemies' triggers against the level's tiles start pairs that nothing listens to.
        if (ignoreGround)
            Physics2D::IgnoreLayerCollision(Layers::NameToLayer("Enemies"), Layers::NameToLayer("Ground"));
        for (int i = 0; i < steps; ++i) world.Step();
    }
};

void BM_FrameOfWalkers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s(Level(), count, 5, 3.3f, state.range(1) != 0, 60);
    long before = bench::gAllocations.load();
    for (auto _ : state) s.world.Step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/enemy/frame"] = static_cast<double>(bench::gAllocations.load() - before) / frames / count;
    state.counters["enemies"] = static_cast<double>(s.enemies.size());
    int grounded = 0;
    for (auto* e : s.enemies) grounded += e->controller && e->controller->collisions.below;
    state.counters["grounded"] = grounded;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfWalkers)
    ->ArgNames({"enemies", "groundIgnored"})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMicrosecond);

// A crowd of 5,000 walkers a unit (32 px) apart: each of the first 61 frames after they were
// spawned, when every one of them is new (manual time: their sum; counters: the mean and the
// heaviest), and a frame once they have walked for two seconds. A frame's cost grows with what
// each walker's rays can meet, not with how many moved.
void BM_CrowdFirstSecond(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double heaviest = 0, total = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto crowd = std::make_unique<Scene>(FlatGround(count + 20.f), count, 10, 1, false, 0);
        state.ResumeTiming();
        double sum = 0;
        for (int f = 0; f < 61; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            crowd->world.Step();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            sum += s;
            heaviest = std::max(heaviest, s);
        }
        total += sum;
        frames += 61;
        state.SetIterationTime(sum);
        state.PauseTiming();
        crowd.reset();
        state.ResumeTiming();
    }
    state.counters["ms/frame"] = total / frames * 1e3;
    state.counters["max_ms"] = heaviest * 1e3;
}
BENCHMARK(BM_CrowdFirstSecond)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CrowdLater(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene crowd(FlatGround(count + 20.f), count, 10, 1, false, 120);
    for (auto _ : state) crowd.world.Step();
}
BENCHMARK(BM_CrowdLater)->Arg(5000)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ch
BENCHMARK_MAIN();
