#pragma once
// The command line, parsed.
#include <cstdint>
#include <string>
#include <vector>

namespace ch {

struct AppOptions {
    bool headless = false;
    bool fullscreen = false;
    bool mute = false;
    std::string scene;     // a listed scene name
    std::string map;       // a map file, loaded as a level scene
    std::string prefs;     // preference database; empty: the user's data folder
    std::string services;  // the phone services' profile; empty: data/services.json
    uint64_t seed = 1;
    int frames = 600;
    std::string input;       // input script
    std::string stateOut;    // state object at exit
    std::string trace;       // state object per frame (JSON lines)
    std::string screenshot;  // headless: last frame as PNG
    bool objects = false;    // state object lists the objects made from prefabs
    bool touch = false;      // act as if the screen were a touch screen (on-screen controls shown)
    std::string record;      // window: the run's input, written as an input script
    std::string dataDir;     // where data/ is (default: next to the executable's source tree)
    std::string checkMap;    // check this map and exit, playing nothing
    bool watch = false;      // window: reload the map when it or a file it names changes on disk
};

// Returns an error text (empty on success).
std::string ParseOptions(const std::vector<std::string>& args, AppOptions& out);

}  // namespace ch
