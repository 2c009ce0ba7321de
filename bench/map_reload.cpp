// What a designer waits for at F5 (or a save with --watch): the shipped level played, reloaded
// from disk in place with its player put back at the checkpoint last passed. Headless, through
// the game's own loading.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Game.hpp"
#include "app/HotReload.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"

namespace ch {
namespace {

void BM_Reload(benchmark::State& state, const std::string& level) {
    Log::SetEcho(false);
    Game game;
    AppOptions o;
    o.headless = true;
    o.map = Paths::Data("maps/" + level + ".tmj");
    o.prefs = ":memory:";
    if (std::string err = game.Boot(o); !err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) game.Step();
    HotReload reload(false);
    for (auto _ : state) {
        if (!reload.Reload(game)) {
            state.SkipWithError(reload.Error().c_str());
            return;
        }
        Log::Clear();
    }
    state.counters["objects"] = static_cast<double>(game.GetWorld().Objects().size());
}

BENCHMARK_CAPTURE(BM_Reload, Level1_1, std::string("Level1_1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reload, Level1_3, std::string("Level1_3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reload, Level1_4, std::string("Level1_4"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reload, Playground, std::string("Playground"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
