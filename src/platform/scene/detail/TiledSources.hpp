#pragma once
// The other files a map names: external tilesets (.tsj, .tsx) and object templates (.tj, .tx), each
// read once per map load.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonPlace.hpp"
#include "platform/scene/TiledMap.hpp"

namespace ch::tiled {

class TiledSources final {
public:
    explicit TiledSources(TiledMap& map) : map_(map) {}

    // path resolved; referrer is where the map names it, for "cannot open" faults.
    const TiledTileset& ExternalTileset(const std::string& path, const JsonPlace& referrer);
    const nlohmann::json& Template(const std::string& path, const JsonPlace& referrer);
    // The gid a template's object names, moved into the map's gid range (adding the template's
    // tileset after the others when the map lacks it, as the editor does).
    uint32_t MapGid(uint32_t templateGid, const nlohmann::json& tpl, const JsonPlace& ts);

private:
    TiledMap& map_;
    std::map<std::string, nlohmann::json> templates_;
    std::map<std::string, TiledTileset> tilesets_;  // by resolved path
};

// A file the map names, as JSON (XML files turned into their JSON form); faults of opening it name the referrer, faults
// inside it the file.
nlohmann::json ReadReferencedJson(const std::string& path, const JsonPlace& referrer, const std::string& what);

}  // namespace ch::tiled
