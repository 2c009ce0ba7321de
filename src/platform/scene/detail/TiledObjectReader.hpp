#pragma once
// Objects of object layers: template instances merged with their template, tile objects with their
// tile's class, properties and collision shapes, and every object placed in the world.
#include <nlohmann/json.hpp>

#include "platform/core/JsonPlace.hpp"
#include "platform/scene/TiledMap.hpp"
#include "platform/scene/detail/TiledSources.hpp"

namespace ch::tiled {

TiledObject ReadObject(TiledMap& map, TiledSources& sources, const nlohmann::json& in, const JsonPlace& layerSrc,
                       Vec2 layerOffset);

// Whether a gid (flags aside) is empty or in one of the map's tilesets.
bool GidKnown(const TiledMap& map, uint32_t gid);
[[noreturn]] void FailGid(uint32_t gid, const JsonPlace& s);

}  // namespace ch::tiled
