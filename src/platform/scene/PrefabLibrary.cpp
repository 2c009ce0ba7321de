/*
 * Builds copies of prefabs from JSON files that are read at most once and then shared. Get hands
 * out the parsed tree or the remembered error. BuildInto puts a copy inside another builder's
 * tree, while Spawn makes a root object during play. Both lend their builder the prefab's
 * component plans, which point into the cached tree, so trees and plans have to be dropped
 * together.
 */
#include "platform/scene/PrefabLibrary.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Template.hpp"
#include "platform/scene/SceneBuilder.hpp"

namespace ch {
namespace {
struct Cache {
    std::map<std::string, std::shared_ptr<const nlohmann::json>> loaded;
    std::map<std::string, ComponentPlans> plans;  // by prefab: what its loaded data comes to
    std::map<std::string, std::string> failed;    // name -> error
};
Cache& C() {
    static Cache c;
    return c;
}

// Without slashes or dots a name stays inside the prefabs folder: "Coin 2" passes, "../Coin" does
// not.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

std::string FileOf(const std::string& name) { return Paths::Data("prefabs/" + name + ".json"); }

// The caller's error must come in empty, since an empty error is what lets the read go ahead. A
// failure is remembered too, so a missing prefab costs one file access until ClearCache.
std::shared_ptr<const nlohmann::json> Get(const std::string& name, std::string& error) {
    auto& c = C();
    if (auto it = c.loaded.find(name); it != c.loaded.end()) return it->second;
    if (auto it = c.failed.find(name); it != c.failed.end()) {
        error = it->second;
        return nullptr;
    }
    std::string file = FileOf(name);
    if (!ValidName(name)) error = "'" + name + "' is not a prefab name";
    std::string why;
    std::string text = error.empty() ? ReadFileText(file, why) : std::string();
    if (error.empty() && !why.empty())
        error =
            file + ": " + (why == "no such file" ? "missing prefab '" + name + "'" : "cannot open the prefab: " + why);
    if (error.empty()) {
        try {
            auto j = std::make_shared<nlohmann::json>(ParseJson(text, file));
            c.loaded[name] = j;
            return j;
        } catch (const DataError& e) {
            error = e.what();
        }
    }
    c.failed[name] = error;
    return nullptr;
}

// Installed at start-up: templates spawn through the prefab library.
[[maybe_unused]] const bool kInstalled = [] {
    Template::SetFactory(
        [](World& w, const std::string& name, Vec3 pos, float rot) { return PrefabLibrary::Spawn(w, name, pos, rot); },
        [](const std::string& name) { return PrefabLibrary::Exists(name); });
    return true;
}();
}  // namespace

// Looks for the file without parsing it, so true does not promise that a spawn will succeed.
bool PrefabLibrary::Exists(const std::string& name) {
    if (C().loaded.count(name)) return true;
    return ValidName(name) && std::filesystem::exists(FileOf(name));
}

SceneObject* PrefabLibrary::BuildInto(World& world, const std::string& name, SceneBuilder& outer, SceneObject* parent,
                                      int depth) {
    std::string error;
    auto json = Get(name, error);
    if (!json) {
        outer.Error(parent ? "object '" + parent->Path() + "'" : "", error);
        return nullptr;
    }
    world.BeginBuild();
    SceneBuilder inner(world, FileOf(name));
    // A std::map keeps this address valid while nested prefabs add plans of their own.
    inner.plans = &C().plans[name];
    SceneObject* root = inner.BuildNode(*json, parent, depth);
    // Set after BuildNode, so when the root is itself a copy of another prefab, the outer name
    // wins.
    if (root) root->prefab = name;
    // Inside another tree the prefab's root is still what its own paths start from.
    if (root && parent) inner.roots.push_back(root);
    inner.ResolveReferences([&](const Json& key) { return inner.FindByPath(key); });
    // These messages already name the prefab's file, so they bypass outer.Error, which would put
    // outer's file in front.
    for (auto& e : inner.Errors()) outer.AddError(e);
    world.EndBuild();
    return root;
}

SceneObject* PrefabLibrary::Spawn(World& world, const std::string& name, Vec3 position, float rotation) {
    world.BeginBuild();
    SceneBuilder builder(world, FileOf(name));
    SceneObject* root = nullptr;
    std::string error;
    if (auto json = Get(name, error)) {
        builder.plans = &C().plans[name];
        root = builder.BuildNode(*json, nullptr);
        if (root) {
            root->prefab = name;
            // Replaces the position and rotation from the prefab's own data; its scale stays.
            root->transform.SetLocalPosition(position);
            root->transform.SetLocalRotation(rotation);
        }
        builder.ResolveReferences([&](const Json& key) { return builder.FindByPath(key); });
    } else {
        builder.Error("", error);
    }
    for (auto& e : builder.Errors()) Log::Error(e);
    world.EndBuild();
    return root;
}

void PrefabLibrary::ClearCache() {
    C().loaded.clear();
    C().failed.clear();
    // Plans are keyed by node addresses in the loaded trees and mean nothing once those are gone.
    C().plans.clear();
}

}  // namespace ch
