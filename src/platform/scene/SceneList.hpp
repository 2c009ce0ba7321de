#pragma once
// data/scenes.json: the scenes in build order (build index = position) and the layer names.
//   {"layers": ["Default", "Ground", ...], "scenes": [{"name": "MainMenu", "file": "scenes/MainMenu.json"}, ...]}
// A scene is found only through this list: a name that is not listed is an error, never a path.
#include <string>
#include <vector>

namespace ch {

struct SceneEntry {
    std::string name;
    std::string file;  // relative to the data folder: .json (our scene) or .tmj/.tmx (a map)
};

class SceneList final {
public:
    // Throws DataError naming the file and entry at fault.
    static SceneList Load(const std::string& path);
    int IndexOf(const std::string& name) const;  // -1 if not listed
    const SceneEntry* Find(const std::string& name) const;
    const SceneEntry* At(int index) const;
    int Count() const { return static_cast<int>(scenes.size()); }

    std::vector<SceneEntry> scenes;
    std::vector<std::string> layers;
};

}  // namespace ch
