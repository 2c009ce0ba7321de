#pragma once
// Prefabs: our JSON object trees in data/prefabs/<Name>.json, read once and cached. Installs the
// factory behind Template::Spawn.
#include <string>

#include "platform/core/World.hpp"

namespace ch {

class SceneBuilder;

class PrefabLibrary final {
public:
    static bool Exists(const std::string& name);
    // A copy of the prefab under parent (or as a root), built by its own builder (references inside
    // resolve against the prefab's root); its faults are added to outer's. Null if it cannot be read.
    static SceneObject* BuildInto(World& world, const std::string& name, SceneBuilder& outer, SceneObject* parent,
                                  int depth = 0);
    // A copy at a world position and rotation, started like any object made at run time.
    static SceneObject* Spawn(World& world, const std::string& name, Vec3 position, float rotation);
    static void ClearCache();
};

}  // namespace ch
