/*
 * Loads the tilesets and templates that a map refers to and keeps them by resolved path, so asking
 * again for the same path returns the stored entry. MapGid builds on this: it translates a gid
 * from a template's own numbering into the map's, and appends the template's tileset to the map
 * when it is not there yet. An entry is stored only after it has been read without a fault.
 */
#include "platform/scene/detail/TiledSources.hpp"

#include <algorithm>

#include "platform/core/JsonFile.hpp"
#include "platform/scene/detail/TiledProperties.hpp"
#include "platform/scene/detail/TiledTilesetReader.hpp"
#include "platform/scene/detail/TiledXml.hpp"

namespace ch::tiled {

using namespace jsonread;

// The word in what appears in the message and is also the root element expected of an XML file, so
// it must be one of Tiled's element names.
json ReadReferencedJson(const std::string& path, const JsonPlace& referrer, const std::string& what) {
    std::string error;
    std::string text = ReadFileText(path, error);
    if (!error.empty()) referrer.Fail("cannot open " + what + " " + QuotePath(path) + ": " + error);
    return ParseTiledFile(text, path, what);
}

// The returned reference stays valid as more files load, since std::map does not move its entries.
// No firstGid is set here, because that belongs to the map using the tileset.
const TiledTileset& TiledSources::ExternalTileset(const std::string& path, const JsonPlace& referrer) {
    auto it = tilesets_.find(path);
    if (it != tilesets_.end()) return it->second;
    json t = ReadReferencedJson(path, referrer, "tileset");
    TiledTileset ts;
    ts.source = path;
    ReadTilesetBody(t, JsonPlace{path, ""}, path, map_.path, ts);
    return tilesets_.emplace(path, std::move(ts)).first->second;
}

const json& TiledSources::Template(const std::string& path, const JsonPlace& referrer) {
    auto it = templates_.find(path);
    if (it != templates_.end()) return it->second;
    json t = ReadReferencedJson(path, referrer, "template");
    JsonPlace ts{path, ""};
    if (!t.is_object()) ts.Fail("expected a template object, got " + DescribeJson(t));
    if (const json* type = Field(t, "type"); type && AsString(*type, ts.At("type")) != "template")
        ts.At("type").Fail("expected \"template\", got " + DescribeJson(*type));
    // ReadObject indexes "object" without checking, so its presence and type are settled here.
    const json& object = Need(t, "object", ts);
    if (!object.is_object()) ts.At("object").Fail("expected an object, got " + DescribeJson(object));
    return templates_.emplace(path, std::move(t)).first->second;
}

// With a template firstgid of 1 and a map firstGid of 101, gid 5 is local tile 4 and becomes 105.
// Flags are carried over unchanged.
uint32_t TiledSources::MapGid(uint32_t templateGid, const json& tpl, const JsonPlace& ts) {
    if ((templateGid & ~kGidFlags) == 0) return templateGid;
    const json& tsRef = Need(tpl, "tileset", ts);
    JsonPlace rs = ts.At("tileset");
    if (!tsRef.is_object()) rs.Fail("expected {firstgid, source}, got " + DescribeJson(tsRef));
    int tplFirst = NeedInt(tsRef, "firstgid", rs, 1, static_cast<int>(~kGidFlags));
    // Resolved against the template's file, so that it can be compared with the resolved sources
    // of the map's tilesets.
    std::string source = Resolve(ts.file, AsString(Need(tsRef, "source", rs), rs.At("source")));
    int64_t local = int64_t(templateGid & ~kGidFlags) - tplFirst;
    const TiledTileset* found = nullptr;
    for (const auto& set : map_.tilesets)
        if (!set.source.empty() && set.source == source) found = &set;
    if (!found) {
        // A copy, so the firstGid given below does not get into the cached tileset.
        TiledTileset set = ExternalTileset(source, rs.At("source"));
        int64_t next = 1;
        for (const auto& other : map_.tilesets) {
            // Tile ids can have gaps, so the count alone may fall short. With firstGid 10, three
            // tiles and a highest id of 7, the span is 8 and the next free gid is 18.
            int64_t span = other.tileCount;
            for (const auto& t : other.tiles) span = std::max<int64_t>(span, t.id + 1);
            next = std::max(next, other.firstGid + span);
        }
        // Gids must stay below the flag bits, or a tile number would read as a flip.
        if (next + std::max(set.tileCount, set.tiles.empty() ? 0 : set.tiles.back().id + 1) > int64_t(~kGidFlags))
            rs.Fail("no room for its tiles after the map's tilesets");
        set.firstGid = static_cast<int>(next);
        map_.tilesets.push_back(std::move(set));
        found = &map_.tilesets.back();
    }
    // The range is checked on 64 bits before the value is narrowed to int.
    if (local < 0 || local > kIntMax || !found->HasTile(static_cast<int>(local)))
        rs.Fail("tile " + std::to_string(local) + " is not in " + Quote(found->name));
    return (templateGid & kGidFlags) | static_cast<uint32_t>(found->firstGid + local);
}

}  // namespace ch::tiled
