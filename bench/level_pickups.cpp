// Frame cost of a level 1,100 units long holding 2,000 coins and 200 blocks, next to the same
// level without them: the player running through it (taking coins as it goes), and standing
// still (every item waiting). Headless frames through the game's own loading and loop, no drawing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.hpp"
#include "flow/GameManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"

namespace ch {
namespace {

using Json = nlohmann::json;

constexpr int kWidth = 1100, kHeight = 12;
constexpr int kCoins = 2000, kBlocks = 200;
constexpr int kFrames = 6000;  // 100 s of play: the player runs about 300 units

// Flat ground three rows deep, the level's rig, a checkpoint every 100 units and, when asked,
// two rows of coins on the player's path (from x 5, one a unit) and a block every 5 units above.
std::string WriteMap(bool items) {
    Json data = Json::array();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) data.push_back(y < 9 ? 0 : y == 9 ? 2 : 5);
    Json objects = Json::array();
    auto add = [&](const std::string& cls, float x, float y, Json extra = Json::object()) {
        Json o = {
            {"id", objects.size() + 1}, {"name", ""}, {"type", cls}, {"rotation", 0}, {"visible", true}, {"x", x * 32},
            {"y", (kHeight - y) * 32},  {"width", 0}, {"height", 0}, {"point", true}};
        o.update(extra);
        objects.push_back(o);
    };
    add("CameraBounds", kWidth / 2.f, kHeight / 2.f,
        {{"point", false}, {"width", kWidth * 32}, {"height", kHeight * 32}, {"x", 0}, {"y", 0}});
    add("LevelRig", 2, 4, {{"properties", {{{"name", "LevelManager.timer"}, {"type", "int"}, {"value", 999}}}}});
    add("Player", 2, 3);
    for (int x = 2; x < kWidth; x += 100) add("CheckPoint", static_cast<float>(x), 3);
    if (items) {
        // Two rows a unit apart, both in the player's reach; no two coins touch.
        for (int i = 0; i < kCoins; ++i) add("Coin", 5 + static_cast<float>(i / 2), i % 2 ? 4.6f : 3.5f);
        for (int i = 0; i < kBlocks; ++i) add("CoinBlock", 5 + 5.f * static_cast<float>(i), 5.5f);
    }
    Json map = Json::parse(R"({"type": "map", "version": "1.8", "orientation": "orthogonal",
        "renderorder": "right-down", "tilewidth": 32, "tileheight": 32, "infinite": false, "nextlayerid": 3,
        "layers": [{"id": 1, "name": "Terrain", "type": "tilelayer", "x": 0, "y": 0, "opacity": 1, "visible": true},
                   {"id": 2, "name": "Objects", "type": "objectgroup", "x": 0, "y": 0, "opacity": 1,
                    "visible": true, "draworder": "topdown"}]})");
    map["width"] = kWidth;
    map["height"] = kHeight;
    map["nextobjectid"] = objects.size() + 1;
    map["tilesets"] = Json::array({{{"firstgid", 1}, {"source", Paths::Data("tiles/terrain.tsj")}}});
    map["layers"][0].update({{"width", kWidth}, {"height", kHeight}, {"data", data}});
    map["layers"][1]["objects"] = objects;
    auto dir = std::filesystem::temp_directory_path() / ("cinder-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / (items ? "items.tmj" : "empty.tmj")).string();
    std::ofstream(path) << map.dump();
    return path;
}

void Frames(benchmark::State& state, bool items, bool running) {
    Log::SetEcho(false);
    Game game;
    AppOptions o;
    o.headless = true;
    o.map = WriteMap(items);
    o.prefs = ":memory:";
    std::string err = game.Boot(o);
    std::filesystem::remove_all(std::filesystem::path(o.map).parent_path());  // loaded: no longer needed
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
