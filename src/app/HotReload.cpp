/*
 * Loads the current map from disk again while keeping the player's place in it. Reload reads the
 * checkpoint, counters and camera from the old level, loads the file, and puts them back into the
 * new level's objects, which have to be looked up afresh. Poll calls it when the time stamp of a
 * watched file differs from the stored one. Both refresh the same stamps, so a change that Reload
 * has already picked up does not start another one. A load that fails leaves the old level in
 * place and goes to ShowError.
 */
#include "app/HotReload.hpp"

#include <chrono>
#include <set>

#include "app/Game.hpp"
#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "level/CameraFollow.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Template.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TiledMap.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read gets the smallest time. A deleted file therefore counts as changed
// once, then compares equal until it comes back, which is a second change.
fs::file_time_type TimeOf(const std::string& path) {
    std::error_code ec;
    fs::file_time_type t = fs::last_write_time(path, ec);
    return ec ? fs::file_time_type::min() : t;
}

}  // namespace

std::vector<HotReload::Stamp> HotReload::Files(const std::string& mapPath) {
    // A set, so a template used by twenty objects is stamped and looked at once.
    std::set<std::string> files = {mapPath};
    try {
        TiledMap map = TiledMap::Load(mapPath);
        for (const auto& ts : map.tilesets)
            if (!ts.source.empty()) files.insert(ts.source);
        for (const auto& layer : map.layers)
            for (const auto& o : layer.objects)
                if (!o.templatePath.empty()) files.insert(o.templatePath);
    } catch (const DataError&) {  // a broken map: its own file is watched, which is what gets mended
    }
    std::vector<Stamp> out;
    for (const auto& f : files) out.push_back({f, TimeOf(f)});
    return out;
}

bool HotReload::Reload(Game& game) {
    World& world = game.GetWorld();
    // A copy, because the path is still needed for the log line after the load has run.
    const std::string file = SceneManager::ActiveSceneFile();
    if (!TiledMap::IsMapFile(file)) {
        Log::Warning("Reload: the scene '{}' is not a map", SceneManager::ActiveSceneName());
        return false;
    }
    auto start = std::chrono::steady_clock::now();
    // What the reloaded level starts from: the checkpoint passed last and the counters of then.
    int checkpoint = -1, timerLeft = 0, point = 0, coin = 0, bullet = 0;
    bool counters = false;
    if (auto* lm = world.FindFirst<LevelManager>()) {
        checkpoint = lm->CurrentCheckpointIndex();
        timerLeft = lm->SaveTimerCheckPoint();
    }
    // Depends on the checkpoint read just above. With index 0 or -1 the counters flag stays false,
    // and the new level keeps the counters it starts with.
    if (auto* gm = world.FindFirst<GameManager>(); gm && checkpoint > 0) {
        counters = true;
        point = gm->SavePointCheckPoint();
        coin = gm->SaveCoinCheckPoint();
        bullet = gm->SaveBulletCheckPoint();
    }
    bool camera = false;
    Vec3 cameraAt;
    if (auto* cam = world.FindFirst<CameraFollow>()) {
        camera = true;
        cameraAt = cam->GetTransform().Position();
    }

    // Stored even if the load then fails, so Poll does not retry the same broken files at every
    // look but waits for the next save.
    stamps_ = Files(file);  // looked at before the load, so a save during it is seen next time
    watchedMap_ = file;
    std::string error =
        SceneManager::LoadFileNow(world, file, SceneManager::ActiveSceneName(), SceneManager::ActiveSceneIndex());
    // Nothing has been restored yet at this point, so leaving here does not touch the level that
    // is still running. The text is stored first because ShowError reads it from error_.
    if (!error.empty()) {
        error_ = error;
        Log::Error("Reload failed, the level keeps running: {}", error);
        ShowError(game);
        return false;
    }
    error_.clear();
    if (auto* lm = world.FindFirst<LevelManager>()) lm->ResumeAt(checkpoint, timerLeft);
    game.Step();  // the level's first frame reads the saved counters: set them after it
    // SaveCheckPoint has to follow the three assignments, so that it works from the restored
    // values and not from those the first frame set.
    if (auto* gm = world.FindFirst<GameManager>(); gm && counters) {
        gm->Point = point;
        gm->Coin = coin;
        gm->Bullet = bullet;
        gm->SaveCheckPoint();
    }
    // Done after the step, so that the camera's own first frame cannot move it away from the kept
    // position.
    if (auto* cam = world.FindFirst<CameraFollow>(); cam && camera) cam->GetTransform().SetPosition(cameraAt);
    lastMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info("Reloaded {} in {:.1f} ms", file, lastMs_);
    return true;
}

// Reuses a banner that is already up, so repeated failures change its text and do not stack
// banners. If none can be made, the message is still in error_ and the log.
void HotReload::ShowError(Game& game) const {
    World& world = game.GetWorld();
    SceneObject* banner = nullptr;
    for (SceneObject* o : world.Objects())
        if (o->prefab == "ReloadError" && !o->IsDestroyed()) banner = o;
    // Part of the old scene: the next good load takes it away.
    if (!banner) banner = Template("ReloadError").Spawn(world, Vec3{});
    if (!banner) return;
    if (auto* text = banner->GetInChildren<UIText>(true))
        text->text = "The map did not load again (F5 or saving the file tries again):\n" + error_;
}

void HotReload::Poll(Game& game, double now) {
    if (!watch_ || now < nextPoll_) return;
    // Counted from now and not from the previous due time: a look at 10.0 allows the next at
    // 10.25, and a long pause is followed by one look, not a burst.
    nextPoll_ = now + kPollSeconds;
    const std::string& file = SceneManager::ActiveSceneFile();
    if (!TiledMap::IsMapFile(file)) return;
    if (file != watchedMap_) {  // another level began: watch its files from now
        watchedMap_ = file;
        stamps_ = Files(file);
        return;
    }
    // The return is required: Reload replaces stamps_, the very list being walked, so the loop
    // must not go on after it. Any difference in time counts, so putting back an older copy of a
    // file also reloads.
    for (const auto& [path, time] : stamps_)
        if (TimeOf(path) != time) {
            Log::Info("{} changed on disk: reloading", path);
            Reload(game);
            return;
        }
}

}  // namespace ch
