#pragma once
// Loading scenes by name or build index, now or at the end of the frame, or asynchronously (the
// new scene replaces the old one a few frames later). Objects kept across loads stay. The scene
// list is the game's data; the active scene and a load under way belong to each World (those
// without a World argument mean the current one).
#include <functional>
#include <string>

#include "platform/core/World.hpp"
#include "platform/scene/SceneList.hpp"

namespace ch {

class SceneManager final {
public:
    static constexpr int kAsyncFrames = 3;  // fixed, so runs stay deterministic

    // The list from data/scenes.json; also sets the layer names. Throws DataError.
    static void LoadList(const std::string& path);
    static void SetList(SceneList list);
    static const SceneList& List();

    // Replace the world's scene now; empty string on success, else the error (the old scene stays).
    static std::string LoadNow(World& world, const std::string& name);
    static std::string LoadMapNow(World& world, const std::string& mapPath);
    // A scene file given by path (our JSON or a map) as the active scene, with no build index.
    static std::string LoadFileNow(World& world, const std::string& path, const std::string& sceneName, int index);

    // At the end of the current frame. False (and an error logged) if the scene is not listed.
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    static bool LoadSceneAsync(const std::string& name);
    static bool LoadSceneAsync(int buildIndex);
    // The active scene again, after the same frames as LoadSceneAsync: by its build index, or by
    // its file for a map given by path. False (and an error logged) when no scene is active.
    static bool ReloadActiveAsync();
    static bool IsLoading();
    static float LoadProgress();  // 0..1 of the async load under way

    static const std::string& ActiveSceneName();
    static int ActiveSceneIndex();                // -1 for a map given by path
    static const std::string& ActiveSceneFile();  // the file it was loaded from
    static int SceneCount() { return List().Count(); }

    // Called after every scene load of the current World (the window resets its camera, ...).
    static void OnLoaded(std::function<void(World&)> fn);
};

}  // namespace ch
