#pragma once
// Turns a map into scene objects: one object per tile layer (drawn by a TilemapRenderer), the
// static level geometry (a LevelCollider on layer "Ground"), and one instance per object whose class
// names a prefab. Objects without a class become empty marker objects (waypoints, anchors).
#include "platform/scene/SceneBuilder.hpp"
#include "platform/scene/TiledMap.hpp"

namespace ch {

class MapLoader final {
public:
    static void Build(World& world, const TiledMap& map, SceneBuilder& builder);
};

}  // namespace ch
