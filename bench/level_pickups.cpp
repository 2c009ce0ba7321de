// Frame cost of a level 1,100 units long holding 2,000 coins and 200 blocks, next to the same
// level without them: the player running through it (taking coins as it goes), and standing
// still (every item waiting). Headless frames through the game's own loading and loop, no drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchMap.hpp"
#include "app/Game.hpp"
#include "flow/GameManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"

namespace ch {
namespace {

constexpr int kWidth = 1100, kHeight = 12;
constexpr int kCoins = 2000, kBlocks = 200;
constexpr int kFrames = 6000;  // 100 s of play: the player runs about 300 units

// Flat ground three rows deep, the level's rig, a checkpoint every 100 units and, when asked,
// two rows of coins on the player's path (from x 5, one a unit) and a block every 5 units above.
std::string WriteMap(bool items) {
    bench::BenchMap map(kWidth, kHeight);
    map.AddCameraBounds();
    map.Add("LevelRig", 2, 4, {{"properties", {{{"name", "LevelManager.timer"}, {"type", "int"}, {"value", 999}}}}});
    map.Add("Player", 2, 3);
    for (int x = 2; x < kWidth; x += 100) map.Add("CheckPoint", static_cast<float>(x), 3);
    if (items) {
        // Two rows a unit apart, both in the player's reach; no two coins touch.
        for (int i = 0; i < kCoins; ++i) map.Add("Coin", 5 + static_cast<float>(i / 2), i % 2 ? 4.6f : 3.5f);
        for (int i = 0; i < kBlocks; ++i) map.Add("CoinBlock", 5 + 5.f * static_cast<float>(i), 5.5f);
    }
    return map.Write(items ? "items.tmj" : "empty.tmj");
}

void Frames(benchmark::State& state, bool items, bool running) {
    Log::SetEcho(false);
    Game game;
    AppOptions o;
    o.headless = true;
    o.map = WriteMap(items);
    o.prefs = ":memory:";
    std::string err = game.Boot(o);
    bench::BenchMap::Remove(o.map);
    if (!err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < 150; ++i) game.Step();  // placed at the start, the game under way
    World& world = game.GetWorld();
    Player* player = world.FindFirst<Player>();
    if (!player) {
        state.SkipWithError("no player");
        return;
    }
    if (running) player->MoveRight();
    for (auto _ : state) game.Step();
    const GameManager* gm = world.FindFirst<GameManager>();
    state.counters["coins"] = gm ? gm->Coin : -1;
    state.counters["x"] = player->GetTransform().Position().x;
    state.counters["objects"] = static_cast<double>(world.Objects().size());
}

void BM_RunThrough(benchmark::State& state) { Frames(state, state.range(0) != 0, true); }
void BM_StandStill(benchmark::State& state) { Frames(state, state.range(0) != 0, false); }

BENCHMARK(BM_RunThrough)->ArgName("items")->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandStill)->ArgName("items")->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
