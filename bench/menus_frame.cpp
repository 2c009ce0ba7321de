// The main menu headless, with no drawing: its load (a fresh game booted on it), one frame of its
// start page, and the splash's hand-over (the one step that replaces the splash with the menu).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/Game.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch {
namespace {

AppOptions Options(const std::string& scene) {
    AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.prefs = ":memory:";
    return o;
}

void BM_MainMenuLoad(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        Game game;
        std::string error = game.Boot(Options("MainMenu"));
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_MainMenuLoad)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Game game;
    if (std::string error = game.Boot(Options("MainMenu")); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) game.Step();
    for (auto _ : state) game.Step();
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_SplashToMenu(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        Game game;
        if (std::string error = game.Boot(Options("Splash")); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        double seconds = 0;
        for (int i = 0; i < 400 && SceneManager::ActiveSceneName() != "MainMenu"; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            game.Step();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        if (SceneManager::ActiveSceneName() != "MainMenu") state.SkipWithError("the splash never left");
        state.SetIterationTime(seconds);  // the last step: the one that loaded the menu
    }
}
BENCHMARK(BM_SplashToMenu)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
