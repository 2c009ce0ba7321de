/*
 * Opens the desktop window and runs the game in it until something asks to quit. Each turn of the
 * loop handles the waiting events, polls the hot reload, takes the fixed steps that the elapsed
 * real time calls for and draws once. Time not yet spent on a step is carried over in pending, so
 * the game's speed does not follow the display's rate.
 */
#include "app/WindowBackend.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/HotReload.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/DebugDraw.hpp"
#include "platform/render/Window.hpp"
#include "platform/system/Application.hpp"

namespace ch {
namespace {
// At most this many steps per drawn frame; beyond that the game slows down instead of stalling.
constexpr int kMaxCatchUpSteps = 4;

std::string ScreenshotName() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string name = std::string("cinderhop-") + stamp + ".png";
    // Shots within one second share a stamp: if the plain name exists the next gets "-2", then
    // "-3".
    for (int i = 2; std::filesystem::exists(name); ++i)
        name = std::string("cinderhop-") + stamp + "-" + std::to_string(i) + ".png";
    return name;
}

void SaveScreenshot(Window& window, World& world) {
    std::string path = ScreenshotName(), error;
    if (window.SaveScreenshot(world, path, error))
        Log::Info("Screenshot saved to {}", std::filesystem::absolute(path).string());
    else
        Log::Error("Screenshot failed: {}", error);
}
}  // namespace

int RunWindowed(Game& game) {
    Input::LoadControllerMappings(Paths::DataDir());  // before SDL starts, so pads present now are seen
    Window window;
    std::string error;
    if (!window.Open("Cinderhop", 1280, 720, game.Options().fullscreen, error)) {
        std::fprintf(stderr, "cinderhop: %s\n", error.c_str());
        return 2;
    }
    Input::SetPointerTransform([&window](Vec2 p) { return window.ToScreen(p); });
    // Declared after window and so destroyed before it: on every return the transform, which
    // refers to window, is cleared while window still exists.
    struct ForgetWindow {
        ~ForgetWindow() { Input::SetPointerTransform({}); }
    } forget;

    HotReload reload(game.Options().watch);
    const double step = Time::kFixedStep;
    double last = Window::Seconds(), pending = 0;
    for (;;) {
        WindowEvent ev;
        while (window.PollEvent(ev)) {
            if (ev.kind == WindowEvent::Kind::Quit) return 0;
            // Repeats are ignored, or holding F11 would keep flipping the window.
            if (ev.kind == WindowEvent::Kind::KeyDown && !ev.repeat) {
                if (ev.key == "F11")
                    window.SetFullscreen(!window.Fullscreen());
                else if (ev.key == "F12")
                    SaveScreenshot(window, game.GetWorld());
                else if (ev.key == "F3")
                    DebugDraw::Of(game.GetWorld()).Toggle();
                else if (ev.key == "F5")
                    reload.Reload(game);
            }
            Input::HandleSdlEvent(ev.native);
        }
        if (window.Minimised()) {
            // Nothing is shown: the game waits instead of running on unseen.
            Window::Sleep(0.05);
            // Dropping the time spent minimised keeps the game from catching up on it when the
            // window returns.
            last = Window::Seconds();
            pending = 0;
            continue;
        }

        reload.Poll(game, Window::Seconds());
        double frameStart = Window::Seconds();
        pending += frameStart - last;
        last = frameStart;
        // Were the step 0.02 and pending 0.05, two steps would run and 0.01 would stay for the
        // next turn.
        for (int n = 0; pending >= step && n < kMaxCatchUpSteps; ++n) {
            game.Step();
            pending -= step;
            if (Application::QuitRequested()) return 0;
        }
        // Reached only after the step limit: whole steps still owed are dropped and the fraction
        // is kept, so with a step of 0.02 a rest of 0.05 becomes 0.01.
        if (pending >= step) pending = std::fmod(pending, step);
        window.Draw(game.GetWorld());

        // Where vsync does not hold the loop (a virtual display), wait out the display's frame.
        double frame = 1.0 / window.RefreshRate(), spent = Window::Seconds() - frameStart;
        // Sleeps a millisecond short, as a sleep may overrun: at 60 Hz with 5 ms spent it waits
        // about 10.7 of the 11.7 ms left.
        if (spent < frame - 0.002) Window::Sleep(frame - spent - 0.001);
    }
}

}  // namespace ch
