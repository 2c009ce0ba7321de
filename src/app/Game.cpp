#include "app/Game.hpp"

#include <filesystem>

#include "app/InputRecorder.hpp"
#include "app/InputScript.hpp"
#include "menus/MainMenu_StartMenu.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/PhoneServices.hpp"
#include "platform/system/Application.hpp"
#include "services/RewardHooks.hpp"
#include "services/VelmoraSdk.hpp"
#include "services/ZumbaraPlayServices.hpp"

namespace ch {
namespace {

// A save file the player named with --prefs must be one the game can keep progress in: a typed
// mistake stops the run instead of playing on with progress kept in memory only. The default path
// is not checked here (its failures log and play on).
std::string TypedPrefsProblem(const std::string& path) {
    namespace fs = std::filesystem;
    if (path == ":memory:") return {};
    const std::string named = "--prefs " + path + ": ";
    if (path.back() == '/') return named + "ends with a slash, so it names a folder; name the save file in it";
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return named + "cannot be used: " + ec.message();
    if (fs::is_directory(st)) return named + "is a folder, not a save file";
    if (fs::exists(st) && !fs::is_regular_file(st)) return named + "is not a regular file (a device, FIFO or socket)";
    if (fs::exists(st) || fs::is_symlink(path, ec)) return {};  // a link that points nowhere: Prefs refuses it
    fs::path folder = fs::absolute(path, ec).parent_path();
    if (ec) return named + "cannot be used: " + ec.message();
    if (!fs::exists(folder, ec)) return named + "the folder " + folder.string() + " does not exist";
    if (!fs::is_directory(folder, ec)) return named + folder.string() + " is not a folder";
    return {};
}

}  // namespace

// Defined here and not in the header, where InputScript and InputRecorder are only declared:
// unique_ptr needs the complete types to delete them.
Game::Game() = default;
Game::~Game() {
    // The World goes first, while the recorder's hooks and the preferences are still in place for
    // anything that runs during its teardown.
    world_.reset();
    recorder_.reset();
    Prefs::Close();
}

int64_t Game::Frame() const { return Time::FrameCount(); }

// The phone's services for the run, before the first scene; the ads component follows the first
// scene, whatever it is, and stays for the run. A profile named on the command line must be read;
// the shipped one falls back to the players' profile.
std::string Game::StartServices(const AppOptions& options) {
    ServicesProfile profile = ServicesProfile::Players();
    try {
        profile = ServicesProfile::Load(options.services.empty() ? Paths::Data("services.json") : options.services);
    } catch (const DataError& e) {
        if (!options.services.empty()) return e.what();
        Log::Error("{}; the players' profile is used", e.what());
    }
    const std::string& prefs = Prefs::Refusal().empty() ? Prefs::Path() : std::string();
    PhoneServices::Of(*world_).Configure(profile, prefs.empty() || prefs == ":memory:" ? "" : prefs + ".services.json");
    ZumbaraPlayServices::Install(*world_);
    // A paid coin gift asks the start page for its popup; elsewhere it does nothing.
    RewardHooks::Of(*world_).show100CoinPopup = [] {
        if (MainMenu_StartMenu* start = MainMenu_StartMenu::Instance()) start->show100CoinPopup();
    };
    return {};
}

std::string Game::Boot(const AppOptions& options) {
    options_ = options;
    if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
    std::error_code ec;  // the forms that throw would abort on a symlink loop
    if (!std::filesystem::is_directory(Paths::DataDir(), ec))
        return "data folder not found: " + Paths::DataDir() + (ec ? " (" + ec.message() + ")" : "");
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

    if (!options.prefs.empty())
        if (std::string problem = TypedPrefsProblem(options.prefs); !problem.empty()) return problem;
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
    world_->SetRunSeed(options.seed);
    if (std::string err = StartServices(options); !err.empty()) return err;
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
    // Made once the first scene stands, so a run that cannot start writes nothing of it.
    if (err.empty()) VelmoraSdk::Create(*world_);
    return err;
}

// Needs a successful Boot, since world_ is used without a check. The script acts before the
// World's step so that its events count in that same frame.
void Game::Step() {
    if (script_) script_->Apply(*world_, Time::FrameCount());
    if (recorder_) recorder_->BeginStep(Time::FrameCount());
    world_->Step();
}

}  // namespace ch
