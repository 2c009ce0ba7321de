#pragma once
// Builds scene objects from data: our JSON object trees (prefabs and scenes) and the instances a
// map places. Faults are collected as "<file>: <object>: <what>" lines and the object is built
// without the faulty part; object references are resolved once the whole file exists.
//
// Object node:
//   {"name": "Coin", "tag": "Untagged", "layer": "Pickups", "active": true,
//    "position": [x, y, z], "scale": [x, y, z], "rotation": degrees,
//    "prefab": "Other",                        (optional: start from a copy of that prefab)
//    "components": [{"type": "CircleCollider", "radius": 0.3, "isTrigger": true}, ...],
//    "set": {"Type.field": value},              (optional: override fields of existing components)
//    "children": [ ...nodes... ]}
// References to objects are paths relative to the file's root ("." is the root, "Body/Hand") or,
// failing that, a path or name of an object already in the scene.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

// What a component node of data that never changes (a loaded prefab) comes to, worked out the
// first time it builds without a fault: its type, and each field's setter with its value. Later
// copies skip the lookups by name.
struct ComponentPlan {
    const TypeInfo* type = nullptr;  // as named in the data

    const Json* enabled = nullptr;
    std::vector<std::pair<const FieldInfo*, const Json::object_t::value_type*>> fields;
};
using ComponentPlans = std::unordered_map<const Json*, ComponentPlan>;

class SceneBuilder final {
public:
    SceneBuilder(World& world, std::string file);

    // A node and its subtree; null when the node itself is unusable (the fault is recorded).
    SceneObject* BuildNode(const Json& node, SceneObject* parent, int depth = 0);
    // One component of a node: {"type": ..., fields...}.
    Behaviour* AddComponent(SceneObject& obj, const Json& component);
    // A "Type.field" or bare "field" value on obj's behaviours (bare: exactly one behaviour has it).
    bool SetProperty(SceneObject& obj, const std::string& name, const Json& value);
    // Sets the object's own values: name, tag, layer, active, position, scale, rotation ("active"
    // left out when withActive is false).
    void ApplyObjectValues(SceneObject& obj, const Json& node, bool withActive = true);

    // Resolve the recorded references: resolver maps a key to an object (null: not found).
    void ResolveReferences(const std::function<SceneObject*(const Json& key)>& resolver);
    // The default resolver: paths below roots, then objects of the world.
    SceneObject* FindByPath(const Json& key) const;

    void Error(const std::string& where, const std::string& what);
    void AddError(std::string fullMessage) { errors_.push_back(std::move(fullMessage)); }
    const std::vector<std::string>& Errors() const { return errors_; }
    // Writes every fault to the log as an error.
    void LogErrors() const;

    std::vector<SceneObject*> roots;  // top-level objects this builder made
    LoadContext ctx;
    // Set while building from data that outlives every build (a cached prefab), else null.
    ComponentPlans* plans = nullptr;

private:
    struct Pending {
        Json key;
        std::function<void(SceneObject*)> assign;
        std::string where;
    };
    std::string Label(const SceneObject& obj) const;
    // Where the component being filled sits, as messages name it: made only when one is needed.
    std::string CurrentWhere() const;
    Behaviour& AddPlanned(SceneObject& obj, const ComponentPlan& plan);
    void Plan(const Json& component, const TypeInfo& info, const TypeInfo& type);

    World& world_;
    std::string file_;
    std::vector<Pending> pending_;
    std::vector<std::string> errors_;
    const SceneObject* whereObject_ = nullptr;
    const TypeInfo* whereType_ = nullptr;
};

}  // namespace ch
