// A frame of a level holding 20 of each special enemy, launcher, spawner and zone from the shipped
// prefabs (200 objects, and the launchers' shots and the spawners' enemies once they are out),
// with the managers in play and a player in the middle: birds chasing, shots flying, fireballs
// leaping, ropes bouncing; and each kind alone. Heap allocations per frame are counted by
// replacing operator new.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.hpp"
#include "enemies/AutoSpawn.hpp"
#include "enemies/DetectPlayerAndSendMessage.hpp"
#include "enemies/PathedProjectileSpawner.hpp"
#include "flow/GameManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/render/Camera.hpp"

namespace ch {
namespace {

constexpr int kEach = 20;
const char* const kKinds[] = {"Bird",        "Fish",     "LeapingFish", "RopeMonster", "FireBall",
                              "RunningFire", "Launcher", "AutoSpawner", "MessageZone", "HiddenGroup"};

struct Scene {
    World world;
    GameManager* game = nullptr;
    // kind: one of kKinds only, or every kind when -1.
    explicit Scene(int kind) {
        Log::SetEcho(false);
        Prefs::Open(":memory:");
        world.BeginBuild();
        SceneObject& level = world.CreateObject("Level");
        level.layer = Layers::NameToLayer("Ground");
        StaticShape floor;
        floor.center = {200, -4};
        floor.size = {400, 8};
        level.AddBehaviour<LevelCollider>().shapes = {floor};
        game = &world.CreateObject("Managers").AddBehaviour<GameManager>();
        SceneObject& cam = world.CreateObject("Camera");
        cam.tag = "MainCamera";
        cam.AddBehaviour<Camera>().orthographicSize = 200;  // everything in view: the fires keep running
        cam.transform.SetPosition({200, 0, -10});
        SceneObject* p = Template("Player").Spawn(world, {200, 0.05f, 0});
        if (p) p->Get<Player>()->GodMode = true;
        for (int k = 0; k < 10; ++k)
            for (int i = 0; i < kEach && (kind < 0 || kind == k); ++i) {
                const float x = 10.f + static_cast<float>(i) * 19 + static_cast<float>(k) * 1.7f;
                SceneObject* o = Template(kKinds[k]).Spawn(world, {x, 2.f + (k % 3), 0});
                if (!o) continue;
                if (auto* l = o->Get<PathedProjectileSpawner>()) {
                    SceneObject& d = world.CreateObject("Destination");
                    d.transform.SetPosition({x - 8, 2, 0});
                    l->Destination = &d;
                }
                if (auto* s = o->Get<AutoSpawn>()) {
                    s->SpawnObjects = {Template("Walker")};
                    s->autoSpawn = true;
                    s->TimeMin = 0.5f;
                    s->TimeMax = 1;
                }
            }
        world.EndBuild();
        Physics2D::IgnoreLayerCollision(Layers::NameToLayer("Enemies"), Layers::NameToLayer("Ground"));
        game->StartGame();
        // Every launcher's shots made, every chain run out, every bird chasing or hovering.
        for (int i = 0; i < 15 * 60; ++i) world.Step();
    }
};

void BM_FrameOfSpecials(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    if (state.range(0) >= 0) state.SetLabel(kKinds[state.range(0)]);
    long before = bench::gAllocations.load();
    for (auto _ : state) s.world.Step();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(bench::gAllocations.load() - before) / frames;
    int shots = 0;
    for (auto* l : s.world.FindAll<PathedProjectileSpawner>()) shots += l->ShotsAlive();
    state.counters["shots"] = shots;
    state.counters["objects"] = static_cast<double>(s.world.Objects().size());
}
// -1: all ten kinds together; 0 to 9: one kind alone, to see where the time goes.
BENCHMARK(BM_FrameOfSpecials)->ArgName("kind")->DenseRange(-1, 9)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch
BENCHMARK_MAIN();
