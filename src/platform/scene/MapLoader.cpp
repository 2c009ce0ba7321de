#include "platform/scene/MapLoader.hpp"

#include <filesystem>
#include <map>

#include "platform/core/Paths.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/PrefabLibrary.hpp"

namespace ch {
namespace {

constexpr uint32_t kFlipH = 0x80000000u;

std::string ObjectLabel(const TiledObject& o) {
    return "object " + std::to_string(o.id) + (o.name.empty() ? "" : " '" + o.name + "'");
}

// File properties are relative to the map; fields hold paths relative to the data folder.
Json PropertyValue(const TiledProperty& p, const TiledMap& map) {
    if (p.type != "file" || !p.value.is_string()) return p.value;
    namespace fs = std::filesystem;
    std::string v = p.value.get<std::string>();
    if (v.empty()) return v;
    fs::path abs = fs::weakly_canonical(fs::path(map.path).parent_path() / v);
    fs::path data = fs::weakly_canonical(Paths::DataDir());
    auto rel = abs.lexically_relative(data);
    if (!rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
    return abs.generic_string();
}

void BuildObjects(World& world, const TiledMap& map, SceneBuilder& builder, std::map<int, SceneObject*>& byId) {
    struct Placed {
        const TiledObject* src;
        SceneObject* obj;
    };
    std::vector<Placed> placed;
    for (const auto& layer : map.layers) {
        if (layer.kind != TiledLayer::Objects) continue;
        for (const auto& o : layer.objects) {
            if (o.cls == "Solid" || o.cls == "Through") continue;  // level geometry
            SceneObject* obj = nullptr;
            if (o.cls.empty()) {
                obj = &world.CreateObject(o.name.empty() ? "Object " + std::to_string(o.id) : o.name);
            } else if (PrefabLibrary::Exists(o.cls)) {
                obj = PrefabLibrary::BuildInto(world, o.cls, builder, nullptr);
            } else {
                builder.Error(ObjectLabel(o), "unknown class '" + o.cls + "': no prefab of that name");
                continue;
            }
            if (!obj) continue;
            if (!o.name.empty()) obj->name = o.name;
            builder.roots.push_back(obj);
            obj->transform.localPosition = {o.worldOrigin.x, o.worldOrigin.y, obj->transform.localPosition.z};
            // The editor turns clockwise; we turn counter-clockwise.
            if (o.rotation != 0) obj->transform.localRotation = -o.rotation;
            if (o.gid & kFlipH) obj->transform.localScale.x = -obj->transform.localScale.x;
            if (o.kind == TiledShape::Rect && o.width > 0 && o.height > 0 && o.gid == 0) {
                // A rectangle gives its size to the instance's trigger box.
                for (auto* box : obj->GetAll<BoxCollider>())
                    if (box->isTrigger) {
                        Vec3 s = obj->transform.localScale;
                        Vec2 size = o.worldBounds.Size();
                        box->size = {s.x != 0 ? size.x / std::fabs(s.x) : size.x, s.y != 0 ? size.y / std::fabs(s.y) : size.y};
                        box->offset = {0, 0};
                        break;
                    }
            }
            byId[o.id] = obj;
            placed.push_back({&o, obj});
        }
    }
    // Properties after every object exists, so object properties can point anywhere on the map.
    for (auto& p : placed) {
        for (const auto& prop : p.src->properties) {
            if (prop.name == "active" && prop.type == "bool") continue;
            builder.SetProperty(*p.obj, prop.name, PropertyValue(prop, map));
        }
    }
    for (auto& p : placed) {
        bool active = p.src->visible;
        for (const auto& prop : p.src->properties)
            if (prop.name == "active" && prop.value.is_boolean()) active = prop.value.get<bool>();
        if (!active) p.obj->SetActive(false);
    }
}

}  // namespace

void MapLoader::Build(World& world, const TiledMap& map, SceneBuilder& builder) {
    world.BeginBuild();
    std::map<int, SceneObject*> byId;
    BuildTileLayers(world, map, builder);
    BuildGeometry(world, map, builder);
    BuildObjects(world, map, builder, byId);
    builder.ResolveReferences([&](const Json& key) -> SceneObject* {
        if (key.is_number_integer()) {
            auto it = byId.find(key.get<int>());
            return it == byId.end() ? nullptr : it->second;
        }
        return builder.FindByPath(key);
    });
    world.EndBuild();
}

}  // namespace ch
