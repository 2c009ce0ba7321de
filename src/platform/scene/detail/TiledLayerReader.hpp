#pragma once
// A map's layers, groups flattened in draw order: tile layers (finite or in chunks), object layers
// and image layers, within the limits of TiledLimits.hpp.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonPlace.hpp"
#include "platform/scene/TiledMap.hpp"
#include "platform/scene/detail/TiledSources.hpp"

namespace ch::tiled {

class TiledLayerReader final {
public:
    TiledLayerReader(TiledMap& map, TiledSources& sources) : map_(map), sources_(sources) {}

    void ReadLayers(const nlohmann::json& list, const JsonPlace& parentSrc);
    // Ids are unique, and object properties name objects that exist.
    void CheckObjectRefs() const;

private:
    void ReadGroup(const nlohmann::json& list, const JsonPlace& parentSrc, const TiledLayer& parent,
                   const std::string& prefix, int depth);
    void ReadTileLayer(const nlohmann::json& l, const JsonPlace& s, TiledLayer& layer);
    void ReadChunks(const nlohmann::json& chunks, const std::string& encoding, const std::string& compression,
                    const JsonPlace& s, TiledLayer& layer);
    void CountCells(int64_t cells, const JsonPlace& s);

    TiledMap& map_;
    TiledSources& sources_;
    int64_t cells_ = 0;  // of every tile layer so far
};

}  // namespace ch::tiled
