#pragma once
// A reference to a template (prefab) by name. Spawning goes through the factory that the scene
// loader installs, so core code does not know file formats.
#include <functional>
#include <string>

#include "platform/core/Math.hpp"

namespace ch {

class SceneObject;
class World;

class Template {
public:
    std::string name;

    Template() = default;
    explicit Template(std::string n) : name(std::move(n)) {}
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Template&) const = default;

    // A copy of the template at a world position and rotation (degrees); null (and an error
    // logged) when the template cannot be built.
    SceneObject* Spawn(Vec3 position, float rotation = 0) const;
    SceneObject* Spawn(World& world, Vec3 position, float rotation = 0) const;
    // The same number for the same template name in every run.
    int InstanceId() const { return IdOf(name); }
    static int IdOf(const std::string& templateName);

    using Factory = std::function<SceneObject*(World&, const std::string& name, Vec3 position, float rotation)>;
    using Exists = std::function<bool(const std::string& name)>;
    static void SetFactory(Factory factory, Exists exists);
    static bool Known(const std::string& name);
};

}  // namespace ch
