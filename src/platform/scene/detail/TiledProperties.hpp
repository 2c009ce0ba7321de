#pragma once
// Custom properties of maps, layers, tilesets, tiles, templates and objects, checked against their
// declared type, and the paths that files name.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/JsonPlace.hpp"
#include "platform/scene/TiledMap.hpp"

namespace ch::tiled {

// rel as written in holder, made absolute (the editor resolves every path against the file that
// names it); "" stays "".
std::string Resolve(const std::string& holder, const std::string& rel);

// holder: the file the properties are written in; mapPath: the map that uses them (file values
// are rebased onto the map's folder).
std::vector<TiledProperty> ReadProperties(const nlohmann::json& o, const JsonPlace& s, const std::string& holder,
                                          const std::string& mapPath);

// Properties of top replace those of the same name in base; the others are added in order.
void Overlay(std::vector<TiledProperty>& base, const std::vector<TiledProperty>& top);

// Objects and tiles carry their class in "type" (Tiled 1.10+ and before 1.9) or "class" (1.9).
std::string ClassOf(const nlohmann::json& o, const JsonPlace& s);

}  // namespace ch::tiled
