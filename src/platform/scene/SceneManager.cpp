/*
 * Replaces a world's scene with one read from a map or a JSON file. The direct calls load at once,
 * LoadScene waits for the end of the frame, and the asynchronous calls leave a request in the
 * world's State, which SceneLoadModule counts down. All of them end in LoadFileNow, which reads
 * the file before clearing anything, so an unreadable file leaves the running scene in place. The
 * scene list is shared by all worlds, while the active scene, the request and the callbacks belong
 * to one.
 */
#include "platform/scene/SceneManager.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Random.hpp"
#include "platform/scene/MapLoader.hpp"
#include "platform/scene/SceneBuilder.hpp"

namespace ch {
namespace {
// The scene list is data, read once and the same for every run.
SceneList& TheList() {
    static SceneList list;
    return list;
}

// A World's scenes: the active one and an asynchronous load under way.
struct State final : WorldModule {
    explicit State(World& /*world*/) {}
    std::string activeName;
    std::string activeFile;
    // -1 before the first load and for a file loaded from outside the scene list.
    int activeIndex = -1;
    std::vector<std::function<void(World&)>> onLoaded;
    bool loading = false;
    int framesLeft = 0;
    std::string pendingFile, pendingName;
    int pendingIndex = -1;
};
State& S(World& world) { return world.Module<State>(); }
State& S() { return S(World::Current()); }

// Counts the frames of an asynchronous load and performs it.
class SceneLoadModule final : public WorldModule {
public:
    explicit SceneLoadModule(World& w) : world_(w) {}
    void EndFrame() override {
        auto& s = S(world_);
        // Counts down before testing: with framesLeft at 3, two calls only count and the third
        // loads.
        if (!s.loading || --s.framesLeft > 0) return;
        // Cleared before the load, so an OnLoaded callback can request another scene without
        // having that request wiped here.
        s.loading = false;
        std::string error = SceneManager::LoadFileNow(world_, s.pendingFile, s.pendingName, s.pendingIndex);
        if (!error.empty()) Log::Error(error);
    }

private:
    World& world_;
};

// A scene starts drawing from a state that depends only on the run's seed and the scene, so it
// plays the same whatever was played before it.
void SeedFor(World& world, const std::string& sceneName) {
    world.Rng().Seed(Random::SceneSeed(world.RunSeed(), sceneName));
}

const SceneEntry* Resolve(const std::string& name) {
    const SceneEntry* e = TheList().Find(name);
    if (!e) Log::Error("Scene '{}' is not in the scene list", name);
    return e;
}
}  // namespace

void SceneManager::LoadList(const std::string& path) { SetList(SceneList::Load(path)); }

void SceneManager::SetList(SceneList list) {
    // A list without layers keeps the names already set. This must come before the move, which
    // empties list.
    if (!list.layers.empty()) Layers::SetNames(list.layers);
    TheList() = std::move(list);
}
const SceneList& SceneManager::List() { return TheList(); }

// Returns the error as text, empty on success, and leaves logging to the caller.
std::string SceneManager::LoadNow(World& world, const std::string& name) {
    const SceneEntry* e = TheList().Find(name);
    if (!e) return "unknown scene '" + name + "': it is not in the scene list";
    return LoadFileNow(world, Paths::Data(e->file), e->name, TheList().IndexOf(name));
}

// The scene is named after the file, so "maps/Cave.tmj" becomes "Cave". It gets a build index only
// if the list's "Cave" points to this very path, compared as text; otherwise it counts as unlisted
// with -1.
std::string SceneManager::LoadMapNow(World& world, const std::string& mapPath) {
    std::string stem = std::filesystem::path(mapPath).stem().string();
    const SceneList& list = TheList();
    return LoadFileNow(
        world, mapPath, stem,
        list.IndexOf(stem) >= 0 && Paths::Data(list.Find(stem)->file) == mapPath ? list.IndexOf(stem) : -1);
}

std::string SceneManager::LoadFileNow(World& world, const std::string& path, const std::string& sceneName, int index) {
    auto& s = S(world);
    if (TiledMap::IsMapFile(path)) {
        TiledMap map;
        try {
            map = TiledMap::Load(path);
        } catch (const DataError& e) {
            return e.what();
        }
        world.ClearScene();
        // Seeded between clearing and building, so numbers drawn while the old scene is torn down
        // cannot shift those the new one draws.
        SeedFor(world, sceneName);
        s.activeName = sceneName;
        s.activeFile = path;
        s.activeIndex = index;
        SceneBuilder builder(world, path);
        MapLoader::Build(world, map, builder);
        builder.LogErrors();
    } else {
        nlohmann::json j;
        try {
            j = ReadJsonFile(path, "scene file");
        } catch (const DataError& e) {
            return e.what();
        }
        // Accepts a bare list or an object with "objects"; anything else stays null and is refused
        // before the old scene is cleared.
        const nlohmann::json* objects =
            j.is_array() ? &j : (j.is_object() && j.contains("objects") ? &j["objects"] : nullptr);
        if (!objects || !objects->is_array()) return path + ": a scene is a list of objects (or {\"objects\": [...]})";
        world.ClearScene();
        SeedFor(world, sceneName);
        s.activeName = sceneName;
        s.activeFile = path;
        s.activeIndex = index;
        world.BeginBuild();
        SceneBuilder builder(world, path);
        for (auto& node : *objects) builder.BuildNode(node, nullptr);
        // Runs once all nodes exist, so an object may refer to one further down the list.
        builder.ResolveReferences([&](const Json& key) { return builder.FindByPath(key); });
        world.EndBuild();
        // Faults inside objects are only logged; the load still counts as a success.
        builder.LogErrors();
    }
    Log::Info("Scene '{}' loaded", sceneName);
    // Called for maps and JSON scenes alike, in order of registration, once the scene is built.
    for (auto& fn : s.onLoaded) fn(world);
    return {};
}

// True means the load is scheduled, not that it worked; a failure later shows up in the log.
bool SceneManager::LoadScene(const std::string& name) {
    const SceneEntry* e = Resolve(name);
    if (!e) return false;
    // Copied because e points into the scene list, which may be replaced before the frame ends.
    std::string file = Paths::Data(e->file), n = e->name;
    int index = TheList().IndexOf(name);
    World& world = World::Current();
    world.AtEndOfFrame([&world, file, n, index] {
        std::string error = LoadFileNow(world, file, n, index);
        if (!error.empty()) Log::Error(error);
    });
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    const SceneEntry* e = TheList().At(buildIndex);
    if (!e) {
        Log::Error("No scene at build index {}", buildIndex);
        return false;
    }
    return LoadScene(e->name);
}

// A new request overwrites one still waiting and starts the count again, so only the latest scene
// is loaded.
bool SceneManager::LoadSceneAsync(const std::string& name) {
    const SceneEntry* e = Resolve(name);
    if (!e) return false;
    auto& s = S();
    // Asked for only so that the world has the module, whose EndFrame does the counting.
    World::Current().Module<SceneLoadModule>();
    s.loading = true;
    s.framesLeft = kAsyncFrames;
    s.pendingFile = Paths::Data(e->file);
    s.pendingName = e->name;
    s.pendingIndex = TheList().IndexOf(name);
    return true;
}

bool SceneManager::LoadSceneAsync(int buildIndex) {
    const SceneEntry* e = TheList().At(buildIndex);
    if (!e) {
        Log::Error("No scene at build index {}", buildIndex);
        return false;
    }
    return LoadSceneAsync(e->name);
}

// A listed scene goes back through the list. One loaded by path has no index, so its stored file
// and name are requested again.
bool SceneManager::ReloadActiveAsync() {
    auto& s = S();
    if (s.activeIndex >= 0) return LoadSceneAsync(s.activeIndex);
    if (s.activeFile.empty()) {
        Log::Error("No active scene to load again");
        return false;
    }
    World::Current().Module<SceneLoadModule>();
    s.loading = true;
    s.framesLeft = kAsyncFrames;
    s.pendingFile = s.activeFile;
    s.pendingName = s.activeName;
    s.pendingIndex = -1;
    return true;
}

bool SceneManager::IsLoading() { return World::HasCurrent() && S().loading; }
// Rises from 0 as frames pass: with half of them left it gives 0.5. It is 1 when nothing is
// loading.
float SceneManager::LoadProgress() {
    if (!IsLoading()) return 1;
    auto& s = S();
    return 1.f - static_cast<float>(s.framesLeft) / kAsyncFrames;
}
const std::string& SceneManager::ActiveSceneName() {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return World::HasCurrent() ? S().activeName : none;
}
int SceneManager::ActiveSceneIndex() { return World::HasCurrent() ? S().activeIndex : -1; }
const std::string& SceneManager::ActiveSceneFile() {
    static const std::string none;
    return World::HasCurrent() ? S().activeFile : none;
}
void SceneManager::OnLoaded(std::function<void(World&)> fn) { S().onLoaded.push_back(std::move(fn)); }

}  // namespace ch
