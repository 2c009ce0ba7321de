// A frame of walking enemies made from the shipped Walker prefab (trigger box, controller, sprite,
// state machine, MonsterSimpleAI, GiveDamageToPlayer) in a level of 10,000 tiles: the whole step
// (physics and trigger pass, every behaviour, the moves), with the level's game manager present;
// and the same with the Enemies x Ground layer pair ignored by the trigger pass.
// Heap allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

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

struct Scene {
    World world;
    std::vector<EnemyAI*> enemies;
    explicit Scene(int count, bool ignoreGround) {
        Log::SetEcho(false);
        Prefs::Open(":memory:");
        SceneObject& level = world.CreateObject("Level");
        level.layer = Layers::NameToLayer("Ground");
        world.BeginBuild();
        level.AddBehaviour<LevelCollider>().shapes = Level();
        world.CreateObject("Managers").AddBehaviour<GameManager>();
        world.EndBuild();
        for (int i = 0; i < count; ++i) {
            SceneObject* o = Template("Walker").Spawn(world, {5.f + static_cast<float>(i) * 3.3f, 0.5f, 0});
            if (auto* e = o ? o->Get<EnemyAI>() : nullptr) enemies.push_back(e);
        }
        // The enemies' triggers against the level's tiles start pairs that nothing listens to.
        if (ignoreGround)
            Physics2D::IgnoreLayerCollision(Layers::NameToLayer("Enemies"), Layers::NameToLayer("Ground"));
        for (int i = 0; i < 60; ++i) world.Step();
    }
};

void BM_FrameOfWalkers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s(count, state.range(1) != 0);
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

}  // namespace
}  // namespace ch
BENCHMARK_MAIN();
