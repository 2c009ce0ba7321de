// Frame cost of world 1's first level with 300 interface behaviours more on hidden panels (a
// closed menu's rects, images, texts and buttons) next to the level as it is: what is hidden must
// cost nothing per frame. Headless frames through the game's own loading and loop, no drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Game.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {
namespace {

void BM_LevelFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Game game;
    AppOptions o;
    o.headless = true;
    o.scene = "Level1_1";
    o.prefs = ":memory:";
    if (std::string err = game.Boot(o); !err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    World& world = game.GetWorld();
    const int hidden = static_cast<int>(state.range(0));
    SceneObject& panel = world.CreateObject("HiddenPanel");
    panel.SetActive(false);
    for (int i = 0; i < hidden; i += 4) {
        SceneObject& item = world.CreateObject("Item " + std::to_string(i), &panel);
        item.AddBehaviour<UIRect>();
        item.AddBehaviour<UIImage>();
        item.AddBehaviour<UIButton>();
        world.CreateObject("Label", &item).AddBehaviour<UIText>();
    }
    for (int i = 0; i < 600; ++i) game.Step();  // the level under way, the player waiting at the start
    for (auto _ : state) game.Step();
    state.counters["updating"] = static_cast<double>(world.UpdateListSize());
    state.counters["late"] = static_cast<double>(world.LateUpdateListSize());
}
BENCHMARK(BM_LevelFrame)->ArgName("hidden")->Arg(0)->Arg(300)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
