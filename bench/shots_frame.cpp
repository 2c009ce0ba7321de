// Whole frames of the game with the player's shots in flight: the shipped PlayerBullet and
// PracticeTarget prefabs over a level of 10,000 tiles. Flying: 200 shots cross the level in lanes
// above the floor, 50 targets stand about, nothing is hit (the steady cost of live shots; it may
// allocate nothing once the shots exist).
// Hitting: the targets stand in the lanes and every shot that vanishes is fired anew.
// Heap allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.hpp"
#include "flow/SoundManager.hpp"
#include "motion/SimpleProjectile.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch {
namespace {

constexpr int kWidth = 1250;  // 8 rows of it: 10,000 tiles, one shape each
constexpr int kShots = 200;   // at most
constexpr int kTargets = 50;
constexpr int kLanes = 10;

struct Scene {
    Scene(bool targetsInLanes, int shotCount) : count(shotCount) {
        Log::SetEcho(false);
        Audio::UseSilentBackend();
        SceneManager::LoadList(Paths::Data("scenes.json"));
        auto& level = world.CreateObject("Level");
        level.layer = Layers::NameToLayer("Ground");
        world.BeginBuild();
        auto& lc = level.AddBehaviour<LevelCollider>();
        for (int y = -8; y < 0; ++y)
            for (int x = 0; x < kWidth; ++x) {
                StaticShape s;
                s.center = {x + 0.5f, y + 0.5f};
                s.size = {1, 1};
                lc.shapes.push_back(s);
            }
        world.EndBuild();
        world.CreateObject("Sound").AddBehaviour<SoundManager>();
        shooter = &world.CreateObject("Shooter");
        for (int i = 0; i < kTargets; ++i) {
            // In the lanes (a target's box reaches from its feet 1.45 up) or above them.
            float y = targetsInLanes ? 0.f : 8.f;
            Template("PracticeTarget").Spawn(world, {12.f + i * 24.f, y, 0});
        }
        for (int i = 0; i < count; ++i) Fire(i);
        world.Step();
    }
    // Shot i flies in lane i % kLanes (alternate lanes in opposite directions), spaced along it.
    void Fire(int i) {
        int lane = i % kLanes;
        float x = 3.f + (i / kLanes) * (kWidth - 6.f) / (kShots / kLanes);
        Vec2 dir{lane % 2 ? -1.f : 1.f, 0};
        SceneObject* o = Template("PlayerBullet").Spawn(world, {x, 0.5f + lane * 0.45f, 0});
        auto* s = o->Get<SimpleProjectile>();
        s->timeToLive = 1e9f;
        s->Initialize(*shooter, dir, {0, 0});
        shots[static_cast<size_t>(i)] = s;
    }
    // Shots that reach an end of the level turn back into it at the other end.
    void Wrap() {
        for (const Ref<SimpleProjectile>& ref : shots) {
            SimpleProjectile* s = ref.Get();
            if (!s) continue;
            Vec3 p = s->GetTransform().LocalPosition();
            if (p.x > kWidth - 2)
                s->GetTransform().SetLocalPosition({2, p.y, p.z});
            else if (p.x < 2)
                s->GetTransform().SetLocalPosition({kWidth - 2, p.y, p.z});
        }
    }
    World world;
    int count;
    SceneObject* shooter = nullptr;
    std::vector<Ref<SimpleProjectile>> shots = std::vector<Ref<SimpleProjectile>>(kShots);
};

void BM_ShotsFlying(benchmark::State& state) {
    Scene scene(false, static_cast<int>(state.range(0)));
    for (int i = 0; i < 60; ++i) {
        scene.Wrap();
        scene.world.Step();
    }
    long before = bench::gAllocations.load();
    for (auto _ : state) {
        scene.Wrap();
        scene.world.Step();
    }
    long allocs = bench::gAllocations.load() - before;
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    int alive = static_cast<int>(scene.world.FindAll<SimpleProjectile>().size());
    state.counters["shots"] = alive;
}

void BM_ShotsHitting(benchmark::State& state) {
    Scene scene(true, kShots);
    long hits = 0;
    long before = bench::gAllocations.load();
    for (auto _ : state) {
        scene.Wrap();
        scene.world.Step();
        // Every shot that hit a target this frame is fired anew at its lane's start.
        for (int i = 0; i < kShots; ++i) {
            if (scene.shots[static_cast<size_t>(i)]) continue;
            ++hits;
            scene.Fire(i);
        }
    }
    state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        static_cast<double>(bench::gAllocations.load() - before) / static_cast<double>(state.iterations());
}

// 0 shots: the frame of the level and the targets alone, for the shots' share of it.
BENCHMARK(BM_ShotsFlying)->ArgName("shots")->Arg(0)->Arg(kShots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShotsHitting)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
