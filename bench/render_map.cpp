// Drawing cost of a level: a 200 x 30 tile map and 300 sprites drawn offscreen at 1280 x 720 with
// the software renderer (what headless runs and a display without acceleration use). The
// "WithBackgrounds" case adds three full-screen parallax layers and a heads-up display of labels.
// Set CINDER_BENCH_PNG=prefix to also write one frame of each case as prefix-<case>.png.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TilemapRenderer.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {
namespace {

// Times repeated draws of one fixed scene in which only the camera moves. Level builds the world
// once, with or without the extras; Run opens a renderer, draws a frame ahead of the clock, then
// shifts the camera and draws once per iteration. Run never steps the world, so the timings hold
// drawing and no game update. Positions, frames and orders come from loop indices, so every run
// gets the same scene.
constexpr int kMapWidth = 200, kMapHeight = 30, kSprites = 300;

// Rolling ground five rows deep with gaps, a one-way ledge every dozen columns, tufts on top.
TileLayerData MakeMap() {
    TileLayerData d;
    d.name = "bench";
    d.width = kMapWidth;
    d.height = kMapHeight;
    // Gid 0 marks an empty cell; columns and rows that the loop below leaves out keep it.
    d.gids.assign(static_cast<size_t>(kMapWidth) * kMapHeight, 0);
    d.tilesets = {{1, "tiles/terrain.png", 32, 32, 16}};
    d.topLeft = {0, static_cast<float>(kMapHeight)};
    // Row-major with row 0 at the top. There is no bounds check, so callers must keep x below
    // kMapWidth and y below kMapHeight.
    auto set = [&](int x, int y, uint32_t gid) { d.gids[static_cast<size_t>(y) * kMapWidth + x] = gid; };
    for (int x = 0; x < kMapWidth; ++x) {
        // Skips the whole column, ledge included: at x = 132 (132 % 37 = 21) the ledge loses its
        // left end.
        if (x % 37 == 20 || x % 37 == 21) continue;  // gaps
        // The surface row steps through 25, 24, 23 every nine columns; a smaller row is higher
        // ground.
        int top = 25 - ((x / 9) % 3);
        set(x, top, 2);
        for (int y = top + 1; y < kMapHeight; ++y) set(x, y, 5);
        if (x % 5 == 0) set(x, top - 1, 37 + (x % 4));
        // Left end, two middles, right end: columns 12 to 15 get 33, 34, 34, 35.
        if (x % 12 < 4) set(x, 19, x % 12 == 0 ? 33 : x % 12 == 3 ? 35 : 34);
    }
    return d;
}

struct Level {
    World world;
    // Points into an object held by world, so it is usable only as long as this Level.
    Camera* camera = nullptr;

    explicit Level(bool extras) {
        Log::SetEcho(false);
        // Same size as the renderer opened in Run; change both together.
        Screen::SetSize(1280, 720);
        auto& cam = world.CreateObject("Camera");
        cam.tag = "MainCamera";
        cam.transform.SetLocalPosition({100, 8, -10});
        camera = &cam.AddBehaviour<Camera>();
        world.CreateObject("Ground").AddBehaviour<TilemapRenderer>().SetLayer(MakeMap());

        const char* sheets[] = {"sprites/coin.json",       "sprites/enemy_slime.json", "sprites/gem.json",
                                "sprites/enemy_bird.json", "sprites/heart.json",       "sprites/enemy_snail.json",
                                "sprites/spring.json",     "sprites/checkpoint.json"};
        for (int i = 0; i < kSprites; ++i) {
            auto& o = world.CreateObject("Thing" + std::to_string(i));
            // The fractional part of i * 0.61803 scatters the sprites over x from 2 to 198 without
            // a random generator: i = 1 gives about 123.1, i = 2 about 48.3.
            o.transform.SetLocalPosition({2.f + (kMapWidth - 4) * (i * 0.61803f - static_cast<int>(i * 0.61803f)),
                                          6.f + static_cast<float>(i % 7)});
            if (i % 3 == 0) o.transform.SetLocalScale({-1, 1, 1});
            auto& r = o.AddBehaviour<SpriteRenderer>();
            r.sprite = Sprite::Parse(sheets[i % 8]);
            r.sprite.frame = i % 2;
            r.orderInLayer = i % 5;
        }
        // Both cases share everything above, so the difference in their times is the cost of what
        // follows.
        if (!extras) return;
        const char* layers[] = {"sprites/bg_grass_far.json", "sprites/bg_grass_mid.json", "sprites/bg_grass_near.json"};
        for (int i = 0; i < 3; ++i) {
            // Children of the camera, so they follow its pan; local z 10 cancels the camera's -10.
            auto& o = world.CreateObject("Background" + std::to_string(i), &cam);
            o.transform.SetLocalPosition({0, 0, 10});
            auto& r = o.AddBehaviour<SpriteRenderer>();
            r.sprite = Sprite::Parse(layers[i]);
            r.sortingLayer = "Background";
            r.orderInLayer = i;
            r.drawMode = SpriteDrawMode::Tiled;
            r.size = {24, 11.25f};
            r.textureOffset = {0.37f * static_cast<float>(i + 1), 0};
        }
        auto& canvas = world.CreateObject("HUD");
        canvas.AddBehaviour<UICanvas>();
        const char* texts[] = {"0004210", "x3", "07", "123", "Level 1-1"};
        for (int i = 0; i < 5; ++i) {
            auto& o = world.CreateObject("Label" + std::to_string(i), &canvas);
            // A step of 240 against a width of 220 leaves 20 between neighbouring labels.
            o.transform.SetLocalPosition({120.f + 240.f * i, -40});
            auto& rect = o.AddBehaviour<UIRect>();
            rect.anchorMin = rect.anchorMax = {0, 1};
            rect.size = {220, 60};
            auto& t = o.AddBehaviour<UIText>();
            t.text = texts[i];
            t.fontSize = 40;
            t.outlineWidth = 2;
        }
    }
};

void Run(benchmark::State& state, bool extras, const char* name) {
    Level level(extras);
    OffscreenRenderer out;
    std::string error;
    if (!out.Open(1280, 720, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    out.Draw(level.world);  // textures and text are made on the first frame
    if (const char* prefix = std::getenv("CINDER_BENCH_PNG"))
        out.SavePng(std::string(prefix) + "-" + name + ".png", error);
    float x = 100;
    for (auto _ : state) {
        // The camera pans, as in play, so culling and tile ranges change every frame.
        x += 0.05f;
        // Keeps the camera 20 columns or more from either end of the map; a full sweep takes about
        // 3,200 frames.
        if (x > 180) x = 20;
        {
            Transform& t = level.camera->GetTransform();
            t.SetLocalPosition({x, t.LocalPosition().y, t.LocalPosition().z});
        }
        out.Draw(level.world);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Count from the final frame, not an average, so it depends on where the pan stopped.
    state.counters["drawCalls"] = out.LastDrawCalls();
}

void BM_RenderMap(benchmark::State& state) { Run(state, false, "map"); }
void BM_RenderMapWithBackgrounds(benchmark::State& state) { Run(state, true, "backgrounds"); }
BENCHMARK(BM_RenderMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMapWithBackgrounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ch

BENCHMARK_MAIN();
