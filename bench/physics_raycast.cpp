// Ray casts through the physics layer against Box2D's own RayCast on the same world: a map of
// 1,000 to 100,000 unit tiles (ground with pits, pillars and floating platforms), rays near one
// character. Also the cost of a physics step with nothing moving, and with many triggers.
// Heap allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCounter.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace ch {
namespace {

constexpr int kGround = 1, kPlayer = 2, kPickups = 5;

// One box per tile, so that the tile count is the fixture count. midX: where the character
// stands, on the ground four units left of a pillar.
std::vector<StaticShape> MapTiles(int tiles, float& midX) {
    std::vector<StaticShape> out;
    out.reserve(static_cast<size_t>(tiles));
    auto tile = [&](int x, int y) {
        if (static_cast<int>(out.size()) >= tiles) return;
        StaticShape s;
        s.center = {x + 0.5f, y + 0.5f};
        s.size = {1, 1};
        out.push_back(s);
    };
    const int columns = std::max(100, tiles / 8);
    for (int x = 0; x < columns; ++x) {
        if (x % 37 < 34)  // pits of three
            for (int y = -5; y <= 0; ++y) tile(x, y);
        if (x % 50 == 10)
            for (int y = 1; y <= 3; ++y) tile(x, y);
        if (x % 20 < 6) tile(x, 5);
    }
    for (int y = -6; static_cast<int>(out.size()) < tiles; --y)
        for (int x = 0; x < columns; ++x) tile(x, y);
    int pillar = (columns / 2) / 50 * 50 + 10;
    midX = pillar - 4 + 0.3f;
    return out;
}

struct Scene {
    explicit Scene(int tiles) {
        Log::SetEcho(false);
        auto& o = world.CreateObject("Level");
        o.layer = kGround;
        world.BeginBuild();
        auto& lc = o.AddBehaviour<LevelCollider>();
        lc.shapes = MapTiles(tiles, midX);
        world.EndBuild();
        // Origins around one character standing on the ground.
        for (int i = 0; i < 64; ++i) origins.push_back({midX - 6 + (i % 16) * 0.77f, 1.05f + (i / 16) * 0.03f});
        world.Step();
    }
    World world;
    float midX = 0;
    std::vector<Vec2> origins;
};

struct Closest final : b2RayCastCallback {
    b2Fixture* fixture = nullptr;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float frac) override {
        fixture = f;
        fraction = frac;
        return frac;
    }
};

Vec2 DirectionFor(float length) { return length < 1 ? Vec2{0, -1} : Vec2{1, 0}; }

// Thirty characters on the Player layer, moved by their transforms every frame, as the scene
// around the rays: they are synced before queries that can see them.
void AddWalkers(Scene& scene, std::vector<SceneObject*>& out) {
    for (int k = 0; k < 30; ++k) {
        auto& m = scene.world.CreateObject("walker");
        m.layer = kPlayer;
        m.transform.SetLocalPosition({scene.midX - 120 + k * 8.f, 2.5f, 0});
        m.AddBehaviour<BoxCollider>().size = {0.8f, 1.8f};
        out.push_back(&m);
    }
}

void OurRay(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    float length = state.range(1) / 10.f;
    Vec2 dir = DirectionFor(length);
    size_t i = 0, hits = 0;
    Physics2D::Raycast(scene.origins[0], dir, length, LayerMask::All());
    size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        Vec2 o = scene.origins[i++ & 63];
        RaycastHit hit = Physics2D::Raycast(o, dir, length, LayerMask::All());
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs/query"] =
        benchmark::Counter(static_cast<double>(bench::gAllocations.load() - before) / state.iterations());
    state.counters["hit%"] = 100.0 * hits / state.iterations();
}

// Among walkers that move between the rays: ours with the rays on the level's layer (as
// characters cast them), ours on every layer (the walkers are synced before each query), and
// Box2D's own (which would see them only after the next step).
void RayAmongWalkers(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<SceneObject*> walkers;
    AddWalkers(scene, walkers);
    scene.world.Step();
    const int mode = static_cast<int>(state.range(1));
    LayerMask mask = mode == 1 ? LayerMask::All() : LayerMask::Of(kGround);
    b2World& b2 = PhysicsWorld::Current().B2();
    size_t i = 0;
    for (auto _ : state) {
        if ((i & 15) == 0)
            for (auto* w : walkers) w->transform.Translate({(i & 1024) ? -0.01f : 0.01f, 0, 0});
        Vec2 o = scene.origins[i++ & 63];
        if (mode == 2) {
            Closest cb;
            b2.RayCast(&cb, {o.x, o.y}, {o.x, o.y - 0.2f});
            benchmark::DoNotOptimize(cb);
        } else {
            benchmark::DoNotOptimize(Physics2D::Raycast(o, {0, -1}, 0.2f, mask));
        }
    }
}

void RawRay(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    float length = state.range(1) / 10.f;
    Vec2 dir = DirectionFor(length);
    b2World& b2 = PhysicsWorld::Current().B2();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        Vec2 o = scene.origins[i++ & 63];
        Closest cb;
        b2.RayCast(&cb, {o.x, o.y}, {o.x + dir.x * length, o.y + dir.y * length});
        hits += cb.fixture ? 1 : 0;
        benchmark::DoNotOptimize(cb);
    }
    state.counters["hit%"] = 100.0 * hits / state.iterations();
}

void OurCircleCast(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<RaycastHit> hits;
    hits.reserve(64);
    size_t i = 0;
    Physics2D::CircleCastAll(scene.origins[0], 0.4f, {1, 0}, 2, LayerMask::All(), hits);
    size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        Vec2 o = scene.origins[i++ & 63];
        benchmark::DoNotOptimize(Physics2D::CircleCastAll(o, 0.4f, {1, 0}, 2, LayerMask::All(), hits));
    }
    state.counters["allocs/query"] =
        benchmark::Counter(static_cast<double>(bench::gAllocations.load() - before) / state.iterations());
}

// Ours over Box2D's own RayCast, timed in alternating blocks on one core and taking each side's
// fastest block, so that load from other processes does not skew the ratio.
void RayOverRaw(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    float length = state.range(1) / 10.f;
    Vec2 dir = DirectionFor(length);
    b2World& b2 = PhysicsWorld::Current().B2();
    constexpr int kBlock = 1000;
    using Clock = std::chrono::steady_clock;
    double ours = 1e30, raw = 1e30;
    int sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i)
            sink += Physics2D::Raycast(scene.origins[i & 63], dir, length, LayerMask::All()) ? 1 : 0;
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            Vec2 o = scene.origins[i & 63];
            Closest cb;
            b2.RayCast(&cb, {o.x, o.y}, {o.x + dir.x * length, o.y + dir.y * length});
            sink += cb.fixture ? 1 : 0;
        }
        auto t2 = Clock::now();
        ours = std::min(ours, std::chrono::duration<double, std::nano>(t1 - t0).count() / kBlock);
        raw = std::min(raw, std::chrono::duration<double, std::nano>(t2 - t1).count() / kBlock);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ours_ns"] = ours;
    state.counters["raw_ns"] = raw;
    state.counters["ratio"] = ours / raw;
}

// Building the level's bodies from its shapes and the first step after it (the load of a map),
// then the unload.
void BuildLevel(benchmark::State& state) {
    float midX = 0;
    auto shapes = MapTiles(static_cast<int>(state.range(0)), midX);
    for (auto _ : state) {
        World world;
        auto& o = world.CreateObject("Level");
        world.BeginBuild();
        o.AddBehaviour<LevelCollider>().shapes = shapes;
        world.EndBuild();
        if (state.range(1)) world.Step();
    }
}

// A step with nothing moving: the level and one character.
void StepIdle(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    World& w = scene.world;
    auto& player = w.CreateObject("player");
    player.layer = kPlayer;
    player.transform.SetLocalPosition({scene.midX, 2, 0});
    player.AddBehaviour<BoxCollider>().size = {0.8f, 1.8f};
    for (int k = 0; k < 60; ++k) w.Step();
    for (auto _ : state) w.Step();
}

// The same with 300 pickups at rest.
void StepIdleWithPickups(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    World& w = scene.world;
    for (int k = 0; k < 300; ++k) {
        auto& coin = w.CreateObject("coin");
        coin.layer = kPickups;
        coin.transform.SetLocalPosition({scene.midX - 150 + k, 3.5f, 0});
        auto& c = coin.AddBehaviour<CircleCollider>();
        c.radius = 0.3f;
        c.isTrigger = true;
    }
    auto& player = w.CreateObject("player");
    player.layer = kPlayer;
    player.transform.SetLocalPosition({scene.midX, 2, 0});
    player.AddBehaviour<BoxCollider>().size = {0.8f, 1.8f};
    for (int k = 0; k < 60; ++k) w.Step();  // let everything settle
    for (auto _ : state) w.Step();
}

// 500 triggers and 30 characters moved by their transforms every step.
void StepMovingThroughTriggers(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    World& w = scene.world;
    for (int k = 0; k < 500; ++k) {
        auto& coin = w.CreateObject("coin");
        coin.layer = kPickups;
        coin.transform.SetLocalPosition({scene.midX - 125 + k * 0.5f, 2.f + static_cast<float>(k % 3), 0});
        auto& c = coin.AddBehaviour<CircleCollider>();
        c.radius = 0.3f;
        c.isTrigger = true;
    }
    std::vector<SceneObject*> movers;
    AddWalkers(scene, movers);
    float dx = 0.1f;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0) dx = -dx;
        for (auto* m : movers) m->transform.Translate({dx, 0, 0});
        w.Step();
    }
    state.counters["pairs"] = PhysicsWorld::Current().TriggerPairCount();
}

#define SIZES \
    ->Args({1000, 2})->Args({10000, 2})->Args({100000, 2})->Args({1000, 50})->Args({10000, 50})->Args({100000, 50})
BENCHMARK(OurRay) SIZES;
BENCHMARK(RawRay) SIZES;
BENCHMARK(RayOverRaw) SIZES->Iterations(300);
BENCHMARK(RayAmongWalkers)->Args({10000, 0})->Args({10000, 1})->Args({10000, 2});
BENCHMARK(OurCircleCast)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BuildLevel)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StepIdle)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(StepIdleWithPickups)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(StepMovingThroughTriggers)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
