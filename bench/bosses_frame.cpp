// A frame of each boss fight on its arena map (tests/data/maps/bossN_arena.tmj): the whole level
// (managers, menus, camera, the player) with the boss played, the player held in front of it so
// that it walks, strikes, throws or dives, and never dying.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "enemies/Boss.hpp"
#include "flow/GameManager.hpp"
#include "motion/Player.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch {
namespace {

struct Fight {
    std::unique_ptr<World> world = std::make_unique<World>();
    Boss* boss = nullptr;
    Player* player = nullptr;

    explicit Fight(int n) {
        Log::SetEcho(false);
        Audio::UseSilentBackend();
        Prefs::Open(":memory:");
        Random::Seed(1);
        SceneManager::LoadList(Paths::Data("scenes.json"));
        const std::string map =
            std::string(CINDER_DATA_DIR) + "/../tests/data/maps/boss" + std::to_string(n) + "_arena.tmj";
        if (!SceneManager::LoadMapNow(*world, map).empty()) return;
        for (int i = 0; i < 300; ++i) world->Step();
        boss = world->FindFirst<Boss>();
        player = GameManager::Instance() ? GameManager::Instance()->Player() : nullptr;
        if (!boss || !player) return;
        player->GodMode = true;
        boss->health = 1e9f;  // a fight that never ends
        boss->Owner().SendMessage("Play");
    }
    void Hold() {
        const Vec3 at = boss->GetTransform().Position();
        player->GetTransform().SetPosition({at.x - 2.5f, 2, 0});
    }
};

void BM_BossFightFrame(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    if (!fight.boss) {
        state.SkipWithError("the arena did not load");
        return;
    }
    for (auto _ : state) {
        fight.Hold();
        fight.world->Step();
    }
    state.SetLabel("boss " + std::to_string(state.range(0)));
}
BENCHMARK(BM_BossFightFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
