/*
 * Fills a World from a parsed Tiled map: a renderer object per visible tile layer, one object
 * holding all static collision, and an object per placed map object. The steps share a
 * SceneBuilder, which gathers root objects and errors, so most problems drop one item and loading
 * goes on. Objects are built first, then given their properties, then switched off where needed.
 * References are resolved last, through the id table that BuildObjects fills.
 */
#include "platform/scene/MapLoader.hpp"

#include <filesystem>
#include <map>

#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/LevelCollider.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TilemapRenderer.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/MapShape.hpp"
#include "platform/scene/PrefabLibrary.hpp"

namespace ch {
namespace {

constexpr uint32_t kFlipH = 0x80000000u;

std::string ObjectLabel(const TiledObject& o) {
    return "object " + std::to_string(o.id) + (o.name.empty() ? "" : " '" + o.name + "'");
}

// File properties are relative to the map; fields hold paths relative to the data folder.
Json PropertyValue(const TiledProperty& p, const TiledMap& map) {
    // Resolves a file value against the map's folder, then makes it relative to the data folder. A
    // map in maps/ that names ../img/b.png yields img/b.png.
    if (p.type != "file" || !p.value.is_string()) return p.value;
    namespace fs = std::filesystem;
    std::string v = p.value.get<std::string>();
    // Joined to the map's folder, an empty value would turn into that folder's path, so it is
    // passed on as it is.
    if (v.empty()) return v;
    fs::path abs = fs::weakly_canonical(fs::path(map.path).parent_path() / v);
    fs::path data = fs::weakly_canonical(Paths::DataDir());
    auto rel = abs.lexically_relative(data);
    // An empty result means there is no relative path, as between two drives, and a leading ".."
    // means the file lies outside the data folder; both keep the absolute path.
    if (!rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
    return abs.generic_string();
}

// One object per tile layer, drawn in layer order unless the layer says otherwise
// (string property sortingLayer, int property order).
void BuildTileLayers(World& world, const TiledMap& map, SceneBuilder& builder) {
    int order = 0;
    for (const auto& layer : map.layers) {
        if (layer.kind != TiledLayer::Tiles) continue;
        // Counted before the visibility test, so hiding a layer does not renumber those after it:
        // the third tile layer gets order 30 even if the second is hidden. Steps of ten leave room
        // to place sprites between layers.
        ++order;
        if (!layer.visible) continue;
        TileLayerData data;
        data.name = layer.name;
        data.width = layer.width;
        data.height = layer.height;
        data.gids = layer.gids;
        for (const auto& ts : map.tilesets) {
            if (ts.imagePath.empty()) continue;  // image collections are for objects
            // Filled by position, so the values must keep the order of TilesetData's members.
            data.tilesets.push_back({ts.firstGid, ts.imagePath, ts.tileWidth, ts.tileHeight, ts.columns, ts.margin,
                                     ts.spacing, ts.tileCount});
        }
        // The layer's first cell need not be 0: a startX of -16 with 32 pixel tiles begins at -512
        // pixels, before the layer offset is added.
        data.topLeft = map.ToWorld(static_cast<float>(layer.startX * map.tileWidth) + layer.offsetX,
                                   static_cast<float>(layer.startY * map.tileHeight) + layer.offsetY);
        data.cellSize = {1, 1};
        // Makes one map cell one world unit wide, in step with cellSize: a 32 pixel picture on a
        // 32 pixel grid is 1 unit wide, a 64 pixel one 2.
        data.pixelsPerUnit = static_cast<float>(map.tileWidth);
        data.opacity = layer.opacity;
        data.parallax = {layer.parallaxX, layer.parallaxY};
        auto& obj = world.CreateObject(layer.name.empty() ? "Tiles" : layer.name);
        // An unknown layer name gives a negative index, which max turns into layer 0.
        obj.layer = std::max(0, Layers::NameToLayer("Ground"));
        auto& r = obj.AddBehaviour<TilemapRenderer>();
        r.orderInLayer = order * 10;
        if (auto* p = FindProperty(layer.properties, "sortingLayer"); p && p->value.is_string())
            r.sortingLayer = p->value.get<std::string>();
        if (auto* p = FindProperty(layer.properties, "order"); p && p->value.is_number_integer())
            r.orderInLayer = p->value.get<int>();
        try {
            r.SetLayer(std::move(data));
        } catch (const DataError& e) {
            // The object stays in the world with an empty renderer, and the other layers still
            // load.
            builder.Error("layer '" + layer.name + "'", e.what());
        }
        builder.roots.push_back(&obj);
    }
}

void BuildGeometry(World& world, const TiledMap& map, SceneBuilder& builder) {
    std::vector<StaticShape> shapes;
    try {
        shapes = BuildLevelGeometry(map);
    } catch (const DataError& e) {
        // One bad shape costs the map all its level collision, but the rest of the map is still
        // built.
        builder.AddError(e.what());
        return;
    }
    if (shapes.empty()) return;
    auto& obj = world.CreateObject("LevelGeometry");
    obj.layer = std::max(0, Layers::NameToLayer("Ground"));
    auto& level = obj.AddBehaviour<LevelCollider>();
    // A layer may put its shapes on another physics layer (string property physicsLayer).
    for (const auto& layer : map.layers) {
        // One entry is pushed for every layer, whatever its kind, because the shapes' layerIndex
        // points into this list. -1 stands for no choice, and an unknown name is reported and also
        // keeps -1.
        int physicsLayer = -1;
        if (auto* p = FindProperty(layer.properties, "physicsLayer"); p && p->value.is_string()) {
            physicsLayer = Layers::NameToLayer(p->value.get<std::string>());
            if (physicsLayer < 0)
                builder.Error("layer '" + layer.name + "'", "unknown physicsLayer " + p->value.dump());
        }
        level.layerOfShapeLayer.push_back(physicsLayer);
    }
    level.shapes = std::move(shapes);
    builder.roots.push_back(&obj);
}

// A rectangle gives its size to the instance's trigger box (or, with none, to its only box: a
// moving platform) and then to the tiled sprites on the same object.
void GiveRectSize(SceneObject& obj, const TiledObject& o) {
    Vec3 s = obj.transform.LocalScale();
    Vec2 size = o.worldBounds.Size();
    // The collider's size is scaled by the transform, so the scale is divided out: 6 units at
    // scale 2 give size 3. The absolute value keeps a mirrored object's size positive, and a zero
    // scale is left out of the division.
    size = {s.x != 0 ? size.x / std::fabs(s.x) : size.x, s.y != 0 ? size.y / std::fabs(s.y) : size.y};
    auto boxes = obj.GetAll<BoxCollider>();
    BoxCollider* target = nullptr;
    for (auto* box : boxes)
        if (box->isTrigger) {
            target = box;
            break;
        }
    if (!target && boxes.size() == 1) target = boxes.front();
    // With several boxes and no trigger among them the choice is unclear, so neither boxes nor
    // sprites are changed.
    if (!target) return;
    target->size = size;
    target->offset = {0, 0};
    for (auto* sprite : obj.GetAll<SpriteRenderer>())
        if (sprite->drawMode == SpriteDrawMode::Tiled) sprite->size = size;
}

// A path drawn as a polyline (or polygon) keeps its points on the object made for it.
void KeepShapePoints(SceneObject& obj, const TiledObject& o) {
    auto& shape = obj.AddBehaviour<MapShape>();
    shape.closed = o.kind == TiledShape::Polygon;
    // Points are stored in the object's own space, so its position, rotation and scale must
    // already be set.
    for (Vec2 p : o.worldPoints) shape.points.push_back(obj.transform.InverseTransformPoint(p));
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
                // The object is skipped and gets no entry in byId, so a reference to its id finds
                // nothing.
                builder.Error(ObjectLabel(o), "unknown class '" + o.cls + "': no prefab of that name");
                continue;
            }
            if (!obj) continue;
            if (!o.name.empty()) obj->name = o.name;
            builder.roots.push_back(obj);
            Transform& t = obj->transform;
            // Only x and y come from the map; the depth set by the prefab is kept.
            t.SetLocalPosition({o.worldOrigin.x, o.worldOrigin.y, t.LocalPosition().z});
            // The editor turns clockwise; we turn counter-clockwise.
            if (o.rotation != 0) t.SetLocalRotation(-o.rotation);
            if (o.gid & kFlipH) {
                Vec3 s = t.LocalScale();
                t.SetLocalScale({-s.x, s.y, s.z});
            }
            if (o.kind == TiledShape::Rect && o.width > 0 && o.height > 0 && o.gid == 0) GiveRectSize(*obj, o);
            if (o.kind == TiledShape::Polyline || o.kind == TiledShape::Polygon) KeepShapePoints(*obj, o);
            byId[o.id] = obj;
            placed.push_back({&o, obj});
        }
    }
    // Properties after every object exists, so object properties can point anywhere on the map.
    for (auto& p : placed) {
        for (const auto& prop : p.src->properties) {
            // Held back for the last loop, so objects are switched off only after all properties
            // are set.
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
    // Runs after all objects exist and before EndBuild. Whole numbers are looked up as map object
    // ids, other keys as paths.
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
