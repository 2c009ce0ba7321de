// 10,000 coins (the shipped Coin prefab) in a 10 x 10 unit square, a tenth of a unit apart, so
// that each overlaps about 150 others, in a level loaded through the game's own loading: the
// time to load it and step its first frame (where every pair of overlapping coins is found), and
// a frame once it is under way (every pair waiting). Neither may grow with the pairs already
// found, only with those being found.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "BenchMap.hpp"
#include "app/Game.hpp"
#include "platform/core/Log.hpp"

namespace ch {
namespace {

constexpr int kWidth = 40, kHeight = 20, kSide = 100;
constexpr float kSpacing = 0.1f;

std::string WriteMap() {
    bench::BenchMap map(kWidth, kHeight);
    map.AddCameraBounds();
    map.Add("LevelRig", 2, 4, {{"properties", {{{"name", "LevelManager.timer"}, {"type", "int"}, {"value", 999}}}}});
    map.Add("Player", 2, 4);
    // Above the ground, out of the player's reach.
    for (int i = 0; i < kSide * kSide; ++i)
        map.Add("Coin", 20 + kSpacing * static_cast<float>(i % kSide), 6 + kSpacing * static_cast<float>(i / kSide));
    return map.Write("coins.tmj");
}

std::string Boot(Game& game, const std::string& map) {
    AppOptions o;
    o.headless = true;
    o.map = map;
    o.prefs = ":memory:";
    return game.Boot(o);
}

// This thread's processor time: on a busy machine, what the load itself cost.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Loading the map and its first frame; manual time: the two together.
void BM_CoinsLoad(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string map = WriteMap();
    double boot = 0, first = 0, cpu = 0;
    for (auto _ : state) {
        auto game = std::make_unique<Game>();
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::string err = Boot(*game, map);
        const auto t1 = std::chrono::steady_clock::now();
        if (!err.empty()) {
            state.SkipWithError(err.c_str());
            break;
        }
        game->Step();
        const auto t2 = std::chrono::steady_clock::now();
        cpu += CpuSeconds() - c0;
        boot += std::chrono::duration<double>(t1 - t0).count();
        first += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    bench::BenchMap::Remove(map);
    const double n = static_cast<double>(state.iterations());
    state.counters["boot_ms"] = boot / n * 1e3;
    state.counters["first_frame_ms"] = first / n * 1e3;
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CoinsLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CoinsFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string map = WriteMap();
    Game game;
    std::string err = Boot(game, map);
    bench::BenchMap::Remove(map);
    if (!err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) game.Step();
    for (auto _ : state) game.Step();
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CoinsFrame)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ch
BENCHMARK_MAIN();
