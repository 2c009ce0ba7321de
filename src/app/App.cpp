/*
 * Turns the command line into one run of the program and its exit code. RunApp parses the options,
 * then takes one of four ways out: the usage text, a map check, a headless run or a window. The
 * last two share a booted Game, and both can end by writing a JSON state object. State gathers
 * that object from the world and from run-wide stores such as the log, the sound log and the
 * preferences, so it has to be called after the step it describes. Failures found here go to
 * stderr and give exit code 2.
 */
#include "app/App.hpp"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/AppOptions.hpp"
#include "app/Game.hpp"
#include "app/MapChecker.hpp"
#include "app/WindowBackend.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/render/Screenshot.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/system/Application.hpp"
#include "platform/ui/UiList.hpp"

namespace ch {
namespace {

constexpr const char* kUsage =
    "usage: cinderhop [--scene NAME | --map FILE.tmj|.tmx] [--windowed | --fullscreen] [--mute] [--prefs FILE]\n"
    "                 [--seed N] [--touch] [--record FILE] [--state-out FILE] [--services FILE] [--watch]\n"
    "       cinderhop --headless [--scene NAME | --map FILE.tmj|.tmx] [--frames N] [--input FILE] [--seed N]\n"
    "                 [--prefs FILE] [--state-out FILE] [--trace FILE] [--screenshot FILE.png]\n"
    "                 [--objects] [--touch] [--services FILE]\n"
    "       cinderhop --check-map FILE.tmj|.tmx [--data DIR]\n";

// Picks the log lines of one frame, or all of them when wholeRun is set, in which case frame is
// ignored. Starting from an explicit array makes a quiet frame come out as [] and not as null.
nlohmann::json LogLines(bool wholeRun, int64_t frame) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& l : Log::Lines())
        if (wholeRun || l.frame == frame) out.push_back({{"level", Log::LevelName(l.level)}, {"text", l.text}});
    return out;
}

nlohmann::json Sfx(bool wholeRun, int64_t frame) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& p : Audio::PlayLog())
        if (wholeRun || p.frame == frame) out.push_back(p.clip);
    return out;
}

// Every live object made from a prefab, in creation order, with what its behaviours add.
nlohmann::json Objects(World& w) {
    nlohmann::json out = nlohmann::json::array();
    for (SceneObject* o : w.Objects()) {
        if (o->prefab.empty() || o->IsDestroyed()) continue;
        Vec3 p = o->transform.Position();
        nlohmann::json e = {
            {"id", o->InstanceId()},           {"prefab", o->prefab}, {"name", o->name}, {"x", p.x}, {"y", p.y},
            {"active", o->ActiveInHierarchy()}};
        for (auto& b : o->Behaviours()) b->ReportObject(e);
        out.push_back(std::move(e));
    }
    return out;
}

// With wholeRun false, the log and sfx lists hold one frame's entries, while the other fields are
// the values as they stand now.
nlohmann::json State(Game& game, bool wholeRun) {
    World& w = game.GetWorld();
    // The counter has already moved on when this is read: if it shows 1, the entries to pick are
    // those tagged 0. The "frame" field below keeps the counter itself, so it is one higher than
    // the frame its log lines come from.
    int64_t last = Time::FrameCount() - 1;  // the frame just run
    nlohmann::json s = StateReport::Collect(w);
    s["frame"] = Time::FrameCount();
    s["time"] = Time::GameTime();
    s["timeScale"] = Time::TimeScale();
    s["scene"] = SceneManager::ActiveSceneName();
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [k, v] : Prefs::All()) prefs[k] = v;
    s["prefs"] = prefs;
    s["log"] = LogLines(wholeRun, last);
    s["sfx"] = Sfx(wholeRun, last);
    nlohmann::json ui = nlohmann::json::array();
    for (auto& e : ListUi(w)) ui.push_back({{"path", e.path}, {"kind", e.kind}, {"text", e.text}});
    s["ui"] = ui;
    if (game.Options().objects) s["objects"] = Objects(w);
    return s;
}

// Having no file to write counts as success, so callers can treat false as a real failure.
bool WriteStateOut(Game& game) {
    const std::string& file = game.Options().stateOut;
    if (file.empty()) return true;
    std::ofstream out(file);
    // The replace handler swaps bytes that are not valid UTF-8 for a replacement character; the
    // default handler would throw in the middle of writing.
    if (out && out << State(game, true).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n')
        return true;
    std::fprintf(stderr, "cinderhop: cannot write %s\n", file.c_str());
    return false;
}

int RunHeadless(Game& game) {
    const AppOptions& o = game.Options();
    // Opened before the first step, so a path that cannot be written ends the run before any frame
    // is spent on it.
    std::ofstream trace;
    if (!o.trace.empty()) {
        trace.open(o.trace);
        if (!trace) {
            std::fprintf(stderr, "cinderhop: cannot write %s\n", o.trace.c_str());
            return 2;
        }
    }
    // The game's own quit (the quit question's "yes") ends the run early, as a closed window.
    for (int i = 0; i < o.frames && !Application::QuitRequested(); ++i) {
        game.Step();
        // An indent of -1 keeps each state on a single line, which the one-object-per-line format
        // depends on.
        if (trace) trace << State(game, false).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    // Runs even when no step did: --frames 0 writes the state of the scene as it was booted. A
    // failure here also leaves the screenshot unmade.
    if (!WriteStateOut(game)) return 2;
    if (!o.screenshot.empty()) {
        std::string error;
        if (!RenderToPng(game.GetWorld(), 1280, 720, o.screenshot, error)) {
            std::fprintf(stderr, "cinderhop: %s\n", error.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    std::string err = ParseOptions(args, options);
    // "help" is a signal and not an error text, so it must be tested before the general error
    // branch, which would print it to stderr and return 2.
    if (err == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!err.empty()) {
        std::fprintf(stderr, "cinderhop: %s\n", err.c_str());
        return 2;
    }
    // Handled before a Game exists, so a map check opens no preferences and loads no scene through
    // Boot.
    if (!options.checkMap.empty()) return MapChecker::Run(options);
    Game game;
    err = game.Boot(options);
    if (!err.empty()) {
        std::fprintf(stderr, "cinderhop: %s\n", err.c_str());
        return 2;
    }
    if (options.headless) return RunHeadless(game);
    // The state is written only if the window ended with 0; any other code is returned unchanged.
    int rc = RunWindowed(game);
    // A window's state at its end, to compare with the headless replay of its recording.
    return rc == 0 && !WriteStateOut(game) ? 2 : rc;
}

}  // namespace ch
