// Frame cost of world 1's levels: each level loaded as a scene and stepped through its recorded
// run (tests/data/runs/runs.json) headless, with no drawing, as the tests replay it. Reports the
// frames per second of the whole replay, the mean frame and the heaviest frame of play (logic and
// physics), and apart from it the heaviest frame that loaded a scene (a continue in the last level
// of a world loads the level again). The heaviest frame is taken frame by frame as the cheapest of
// the repetitions, so that a moment the machine gave to something else does not count as the level's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch {
namespace {

struct Replay {
    std::string scene, input;
    int seed = 0, frames = 0;
};

std::string RunsDir() { return Paths::DataDir() + "/../tests/data/runs/"; }

std::vector<Replay> Replays() {
    std::vector<Replay> out;
    std::ifstream in(RunsDir() + "runs.json");
    if (!in) return out;
    nlohmann::json runs = nlohmann::json::parse(in);
    for (auto& e : runs["runs"]) out.push_back({e["scene"], e["input"], e["seed"], e["frames"]});
    return out;
}

// One replay; the time of every step in microseconds (and which steps finished a scene load).
// Empty with an error on failure.
std::vector<double> Play(const Replay& r, std::string& error, std::vector<bool>& loads) {
    Game game;
    AppOptions o;
    o.headless = true;
    o.scene = r.scene;
    o.seed = r.seed;
    o.input = RunsDir() + r.input;
    o.prefs = ":memory:";
    error = game.Boot(o);
    std::vector<double> us;
    if (!error.empty()) return us;
    us.reserve(r.frames);
    loads.assign(r.frames, false);
    for (int i = 0; i < r.frames; ++i) {
        bool loading = SceneManager::IsLoading();
        auto t0 = std::chrono::steady_clock::now();
        game.Step();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        loads[i] = loading && !SceneManager::IsLoading();
    }
    return us;
}

void BM_Replay(benchmark::State& state, Replay r) {
    Log::SetEcho(false);
    std::vector<double> cheapest;
    std::vector<bool> loads;
    double bestTotal = 0;
    for (auto _ : state) {
        std::string error;
        std::vector<double> us = Play(r, error, loads);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (cheapest.empty()) cheapest = us;
        for (size_t i = 0; i < us.size(); ++i) cheapest[i] = std::min(cheapest[i], us[i]);
        double total = 0;
        for (double t : us) total += t;
        if (bestTotal == 0 || total < bestTotal) bestTotal = total;
    }
    double heaviest = 0, heaviestLoad = 0;
    int at = 0;
    for (size_t i = 0; i < cheapest.size(); ++i) {
        if (loads[i])
            heaviestLoad = std::max(heaviestLoad, cheapest[i]);
        else if (cheapest[i] > heaviest)
            heaviest = cheapest[i], at = static_cast<int>(i);
    }
    state.counters["frames"] = r.frames;
    state.counters["fps"] = r.frames / (bestTotal / 1e6);
    state.counters["mean_us"] = bestTotal / r.frames;
    state.counters["max_us"] = heaviest;
    state.counters["max_at"] = at;
    state.counters["load_us"] = heaviestLoad;
}

}  // namespace
}  // namespace ch

int main(int argc, char** argv) {
    for (auto& r : ch::Replays())
        benchmark::RegisterBenchmark(("Replay/" + r.input.substr(0, r.input.rfind('.'))).c_str(), ch::BM_Replay, r)
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
