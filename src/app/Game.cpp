#include "app/Game.hpp"

#include <filesystem>

#include "app/InputRecorder.hpp"
#include "app/InputScript.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/system/Application.hpp"

namespace ch {

Game::Game() = default;
Game::~Game() {
    world_.reset();
    recorder_.reset();
    Prefs::Close();
}

int64_t Game::Frame() const { return Time::FrameCount(); }

std::string Game::Boot(const AppOptions& options) {
    options_ = options;
    if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
    std::error_code ec;  // the forms that throw would abort on a symlink loop
    if (!std::filesystem::is_directory(Paths::DataDir(), ec))
        return "data folder not found: " + Paths::DataDir() + (ec ? " (" + ec.message() + ")" : "");
    Time::Reset();
    Random::Seed(options.seed);
    if (options.headless) Audio::UseSilentBackend();
    Application::SetHeadless(options.headless);
    Application::ClearQuit();
    if (options.mute) Audio::SetMuted(true);
    Input::EmulateTouchScreen(options.touch);
    try {
        SceneManager::LoadList(Paths::Data("scenes.json"));
    } catch (const DataError& e) {
        return e.what();
    }
    if (!options.input.empty()) {
        script_ = std::make_unique<InputScript>();
        if (std::string err = script_->Load(options.input); !err.empty()) return err;
    }
    if (!options.map.empty()) {
        std::filesystem::file_status st = std::filesystem::status(options.map, ec);
        if (ec && ec != std::errc::no_such_file_or_directory)
            return options.map + ": cannot open the map: " + ec.message();
        if (!std::filesystem::exists(st)) return options.map + ": no such map file";
        if (std::filesystem::is_directory(st)) return options.map + ": is a directory, not a map file";
        if (!std::filesystem::is_regular_file(st))
            return options.map + ": is not a regular file (a FIFO, device or socket)";
    }
    if (!options.scene.empty() && !SceneManager::List().Find(options.scene))
        return "unknown scene '" + options.scene + "': it is not in data/scenes.json";

    Prefs::Open(options.prefs.empty() ? Prefs::DefaultPath() : options.prefs);
    if (!Prefs::Refusal().empty()) {
        if (!options.prefs.empty()) return Prefs::Refusal();
        Log::Error("{}; progress is kept in memory for this run only", Prefs::Refusal());
    }
    if (!options.record.empty()) {
        // Before the first scene, so that its first step is recorded too.
        recorder_ = std::make_unique<InputRecorder>();
        if (std::string err = recorder_->Open(options.record, options); !err.empty()) return err;
    }
    world_ = std::make_unique<World>();
    std::string err;
    // Absolute, so that files the map names (its tilesets' pictures) are not taken as data paths.
    if (!options.map.empty())
        err = SceneManager::LoadMapNow(*world_, std::filesystem::absolute(options.map).lexically_normal().string());
    else if (!options.scene.empty())
        err = SceneManager::LoadNow(*world_, options.scene);
    else if (SceneManager::List().Count() > 0)
        err = SceneManager::LoadNow(*world_, SceneManager::List().At(0)->name);
    else
        err = "data/scenes.json lists no scene";
    return err;
}

void Game::Step() {
    if (script_) script_->Apply(*world_, Time::FrameCount());
    if (recorder_) recorder_->BeginStep(Time::FrameCount());
    world_->Step();
}

}  // namespace ch
