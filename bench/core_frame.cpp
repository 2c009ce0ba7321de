// Per-frame dispatch over many behaviours and scheduling of many delayed routines.
#include <benchmark/benchmark.h>

#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {

// Both overrides are empty, so a timed frame holds the cost of reaching the behaviours and no work
// of their own.
class Idle final : public Behaviour {
public:
    void OnUpdate() override {}
    void OnLateUpdate() override {}
};

class Waiter final : public Behaviour {
public:
    int resumes = 0;
    // Never finishes: after each wait it counts a resume and waits again, so the number of live
    // routines stays constant while frames are timed.
    Routine Loop(float period) {
        for (;;) {
            co_await Wait(period);
            ++resumes;
        }
    }
};

void BM_FrameDispatch(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject().AddBehaviour<Idle>();
    // One step outside the timed loop keeps first-frame work on the new objects out of the result.
    world.Step();
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ScheduleRoutines(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto& w = world.CreateObject().AddBehaviour<Waiter>();
        // Periods run from 0.05 to 0.149 s, repeating every 100 waiters (i = 250 gives 0.10),
        // which spreads the wake-ups over different frames.
        w.StartRoutine(w.Loop(0.05f + 0.001f * static_cast<float>(i % 100)));
    }
    for (auto _ : state) world.Step();
    // Counts routines times frames, including routines that only waited in a frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduleRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StartAndFinishRoutines(benchmark::State& state) {
    World world;
    auto& w = world.CreateObject().AddBehaviour<Waiter>();
    struct Once {
        static Routine Run() { co_await NextFrame(); }
    };
    for (auto _ : state) {
        // Starting is timed along with the step, so routine creation is part of the cost.
        for (int i = 0; i < state.range(0); ++i) w.StartRoutine(Once::Run());
        world.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartAndFinishRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
