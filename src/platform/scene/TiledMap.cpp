#include "platform/scene/TiledMap.hpp"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/DataError.hpp"

namespace ch {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Where a fault is: the file, then the object or field inside it.
struct Src {
    std::string file;
    std::string where;

    Src At(const std::string& sub) const { return {file, where.empty() ? sub : where + ": " + sub}; }
    [[noreturn]] void Fail(const std::string& what) const {
        throw DataError(file + ": " + (where.empty() ? what : where + ": " + what));
    }
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a bool";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "the number " + v.dump();
    }
}

const json* Field(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

const json& Need(const json& o, const char* key, const Src& s) {
    const json* v = Field(o, key);
    if (!v) s.Fail(std::string("missing ") + Quote(key));
    return *v;
}

bool IsIntegral(const json& v) {
    if (v.is_number_integer()) return true;
    if (!v.is_number_float()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && d == std::floor(d);
}

int64_t AsInt(const json& v, const Src& s, int64_t lo, int64_t hi) {
    if (!IsIntegral(v)) s.Fail("expected an integer, got " + Describe(v));
    double d = v.get<double>();
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
        s.Fail(v.dump() + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return v.is_number_float() ? static_cast<int64_t>(d)
                               : (v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>());
}

int Int(const json& o, const char* key, const Src& s, int def, int lo = std::numeric_limits<int>::min(),
        int hi = std::numeric_limits<int>::max()) {
    const json* v = Field(o, key);
    return v ? static_cast<int>(AsInt(*v, s.At(key), lo, hi)) : def;
}
int NeedInt(const json& o, const char* key, const Src& s, int lo = std::numeric_limits<int>::min(),
            int hi = std::numeric_limits<int>::max()) {
    return static_cast<int>(AsInt(Need(o, key, s), s.At(key), lo, hi));
}

float AsFloat(const json& v, const Src& s) {
    if (!v.is_number()) s.Fail("expected a number, got " + Describe(v));
    return v.get<float>();
}
float Float(const json& o, const char* key, const Src& s, float def) {
    const json* v = Field(o, key);
    return v ? AsFloat(*v, s.At(key)) : def;
}

bool Bool(const json& o, const char* key, const Src& s, bool def) {
    const json* v = Field(o, key);
    if (!v) return def;
    if (!v->is_boolean()) s.At(key).Fail("expected true or false, got " + Describe(*v));
    return v->get<bool>();
}

std::string AsString(const json& v, const Src& s) {
    if (!v.is_string()) s.Fail("expected a string, got " + Describe(v));
    return v.get<std::string>();
}
std::string String(const json& o, const char* key, const Src& s, const std::string& def = "") {
    const json* v = Field(o, key);
    return v ? AsString(*v, s.At(key)) : def;
}

const json& Array(const json& o, const char* key, const Src& s) {
    static const json empty = json::array();
    const json* v = Field(o, key);
    if (!v) return empty;
    if (!v->is_array()) s.At(key).Fail("expected an array, got " + Describe(*v));
    return *v;
}

// Objects and tiles carry their class in "type" (Tiled 1.10+ and before 1.9) or "class" (1.9).
std::string ClassOf(const json& o, const Src& s) {
    std::string type = String(o, "type", s);
    return type.empty() ? String(o, "class", s) : type;
}

std::string Resolve(const std::string& holder, const std::string& rel) {
    if (rel.empty()) return "";
    fs::path p(rel);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(holder).parent_path() / p).lexically_normal().string();
}

json ReadJsonFile(const std::string& path, const Src& referrer, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) referrer.Fail("cannot open " + what + " '" + path + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return json::parse(ss.str());
    } catch (const json::parse_error& e) {
        std::string msg = e.what();
        if (auto cut = msg.find("] "); msg.rfind("[json.exception", 0) == 0 && cut != std::string::npos)
            msg = msg.substr(cut + 2);
        throw DataError(path + ": malformed JSON: " + msg + " (byte " + std::to_string(e.byte) + ")");
    }
}

// A path written in holder, as the map would write it: relative to the map's folder.
std::string RebaseToMap(const std::string& holder, const std::string& mapPath, const std::string& rel) {
    if (rel.empty() || holder == mapPath || fs::path(rel).is_absolute()) return rel;
    fs::path mapDir = fs::path(mapPath).parent_path();
    fs::path rebased = fs::path(Resolve(holder, rel)).lexically_relative(mapDir.empty() ? fs::path(".") : mapDir);
    return rebased.empty() ? Resolve(holder, rel) : rebased.generic_string();
}

json CheckedValue(const std::string& type, const json& value, const Src& s, const std::string& holder,
                  const std::string& mapPath) {
    if (type == "string") {
        return AsString(value, s);
    } else if (type == "int") {
        return AsInt(value, s, std::numeric_limits<int64_t>::min() / 2, std::numeric_limits<int64_t>::max() / 2);
    } else if (type == "float") {
        if (!value.is_number()) s.Fail("expected a number, got " + Describe(value));
        return value.get<double>();  // Tiled writes 4.0 as 4: keep the declared type
    } else if (type == "bool") {
        if (!value.is_boolean()) s.Fail("expected true or false, got " + Describe(value));
        return value;
    } else if (type == "color") {
        std::string text = AsString(value, s);
        Color c;
        if (!text.empty() && !ParseTiledColor(text, &c)) s.Fail("'" + text + "' is not a colour #AARRGGBB");
        return text;
    } else if (type == "file") {
        return RebaseToMap(holder, mapPath, AsString(value, s));
    } else if (type == "object") {
        return AsInt(value, s, 0, std::numeric_limits<int>::max());
    } else if (type == "class") {
        if (!value.is_object()) s.Fail("expected an object, got " + Describe(value));
        return value;
    } else if (type == "list") {
        if (!value.is_array()) s.Fail("expected an array, got " + Describe(value));
        json out = json::array();
        for (size_t i = 0; i < value.size(); ++i) {
            Src is = s.At("item " + std::to_string(i));
            const json& item = value[i];
            if (!item.is_object()) is.Fail("expected an object, got " + Describe(item));
            std::string itemType = String(item, "type", is, "string");
            json v = item.contains("value") ? item["value"] : (itemType == "class" ? json::object() : json());
            if (v.is_null()) is.Fail("missing \"value\"");
            out.push_back({{"type", itemType},
                           {"value", CheckedValue(itemType, v, is.At("value"), holder, mapPath)},
                           {"propertytype", String(item, "propertytype", is)}});
        }
        return out;
    }
    s.Fail("unknown property type " + Quote(type));
}

// holder: the file the properties are written in; mapPath: the map that uses them.
std::vector<TiledProperty> ReadProperties(const json& o, const Src& s, const std::string& holder,
                                          const std::string& mapPath) {
    std::vector<TiledProperty> out;
    const json* list = Field(o, "properties");
    if (!list) return out;
    if (!list->is_array()) s.At("properties").Fail("expected an array of {name, type, value}, got " + Describe(*list));
    for (size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        Src ps = s.At("properties[" + std::to_string(i) + "]");
        if (!p.is_object()) ps.Fail("expected an object, got " + Describe(p));
        TiledProperty prop;
        prop.name = AsString(Need(p, "name", ps), ps.At("name"));
        ps = s.At("property " + Quote(prop.name));
        prop.type = String(p, "type", ps, "string");
        prop.propertyType = String(p, "propertytype", ps);
        const json* v = Field(p, "value");
        if (!v && prop.type != "class") ps.Fail("missing \"value\"");
        prop.value = CheckedValue(prop.type, v ? *v : json::object(), ps, holder, mapPath);
        out.push_back(std::move(prop));
    }
    return out;
}

// Properties of later sources replace those of the same name from earlier ones.
void Overlay(std::vector<TiledProperty>& base, const std::vector<TiledProperty>& top) {
    for (const auto& p : top) {
        auto it = std::find_if(base.begin(), base.end(), [&](const TiledProperty& b) { return b.name == p.name; });
        if (it != base.end())
            *it = p;
        else
            base.push_back(p);
    }
}

std::vector<Vec2> ReadPoints(const json& arr, const Src& s) {
    std::vector<Vec2> pts;
    for (size_t i = 0; i < arr.size(); ++i) {
        Src ps = s.At("point " + std::to_string(i));
        if (!arr[i].is_object()) ps.Fail("expected {x, y}, got " + Describe(arr[i]));
        pts.push_back({AsFloat(Need(arr[i], "x", ps), ps.At("x")), AsFloat(Need(arr[i], "y", ps), ps.At("y"))});
    }
    return pts;
}

// The shape markers shared by map objects and tile collision objects.
TiledShape::Kind ReadKind(const json& o, const Src& s, std::vector<Vec2>* points) {
    if (Bool(o, "point", s, false)) return TiledShape::Point;
    if (Bool(o, "ellipse", s, false)) return TiledShape::Ellipse;
    if (Field(o, "polygon")) {
        *points = ReadPoints(Array(o, "polygon", s), s.At("polygon"));
        return TiledShape::Polygon;
    }
    if (Field(o, "polyline")) {
        *points = ReadPoints(Array(o, "polyline", s), s.At("polyline"));
        return TiledShape::Polyline;
    }
    return TiledShape::Rect;  // also capsules and text boxes
}

std::string ObjectLabel(const json& o, int id) {
    std::string label = "object " + std::to_string(id);
    if (auto it = o.find("name"); it != o.end() && it->is_string() && !it->get<std::string>().empty())
        label += " " + Quote(it->get<std::string>());
    return label;
}

TiledShape ReadShape(const json& o, const Src& s, const std::string& holder, const std::string& mapPath) {
    if (!o.is_object()) s.Fail("expected an object, got " + Describe(o));
    TiledShape shape;
    shape.kind = ReadKind(o, s, &shape.points);
    shape.x = Float(o, "x", s, 0);
    shape.y = Float(o, "y", s, 0);
    shape.width = Float(o, "width", s, 0);
    shape.height = Float(o, "height", s, 0);
    shape.rotation = Float(o, "rotation", s, 0);
    shape.cls = ClassOf(o, s);
    shape.properties = ReadProperties(o, s, holder, mapPath);
    return shape;
}

// file: the file that holds the tileset's fields (the map, or the .tsj).
void ReadTilesetBody(const json& t, const Src& s, const std::string& file, const std::string& mapPath,
                     TiledTileset& ts) {
    if (!t.is_object()) s.Fail("expected an object, got " + Describe(t));
    if (const json* type = Field(t, "type"); type && AsString(*type, s.At("type")) != "tileset")
        s.At("type").Fail("expected \"tileset\", got " + type->dump());
    ts.name = String(t, "name", s);
    ts.cls = String(t, "class", s);
    ts.tileWidth = NeedInt(t, "tilewidth", s, 1);
    ts.tileHeight = NeedInt(t, "tileheight", s, 1);
    ts.tileCount = NeedInt(t, "tilecount", s, 0);
    ts.columns = Int(t, "columns", s, 0, 0);
    ts.margin = Int(t, "margin", s, 0, 0);
    ts.spacing = Int(t, "spacing", s, 0, 0);
    ts.imagePath = Resolve(file, String(t, "image", s));
    ts.imageWidth = Int(t, "imagewidth", s, 0, 0);
    ts.imageHeight = Int(t, "imageheight", s, 0, 0);
    if (const json* off = Field(t, "tileoffset")) {
        if (!off->is_object()) s.At("tileoffset").Fail("expected {x, y}, got " + Describe(*off));
        ts.tileOffsetX = Int(*off, "x", s.At("tileoffset"), 0);
        ts.tileOffsetY = Int(*off, "y", s.At("tileoffset"), 0);
    }
    ts.objectAlignment = String(t, "objectalignment", s, "unspecified");
    static const std::set<std::string> alignments = {"unspecified", "topleft", "top",        "topright", "left",
                                                     "center",      "right",   "bottomleft", "bottom",   "bottomright"};
    if (!alignments.count(ts.objectAlignment))
        s.At("objectalignment").Fail("unknown alignment " + Quote(ts.objectAlignment));
    ts.properties = ReadProperties(t, s, file, mapPath);

    const json& tiles = Array(t, "tiles", s);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const json& tj = tiles[i];
        Src is = s.At("tiles[" + std::to_string(i) + "]");
        if (!tj.is_object()) is.Fail("expected an object, got " + Describe(tj));
        TiledTile tile;
        tile.id = NeedInt(tj, "id", is, 0);
        is = s.At("tile " + std::to_string(tile.id));
        tile.cls = ClassOf(tj, is);
        tile.properties = ReadProperties(tj, is, file, mapPath);
        tile.imagePath = Resolve(file, String(tj, "image", is));
        tile.imageWidth = Int(tj, "imagewidth", is, 0, 0);
        tile.imageHeight = Int(tj, "imageheight", is, 0, 0);
        const json& frames = Array(tj, "animation", is);
        for (size_t f = 0; f < frames.size(); ++f) {
            Src frs = is.At("animation[" + std::to_string(f) + "]");
            if (!frames[f].is_object()) frs.Fail("expected {tileid, duration}, got " + Describe(frames[f]));
            tile.animation.emplace_back(NeedInt(frames[f], "tileid", frs, 0), NeedInt(frames[f], "duration", frs, 0));
        }
        if (const json* group = Field(tj, "objectgroup")) {
            Src gs = is.At("objectgroup");
            if (!group->is_object()) gs.Fail("expected an object layer, got " + Describe(*group));
            const json& objects = Array(*group, "objects", gs);
            for (size_t k = 0; k < objects.size(); ++k)
                tile.shapes.push_back(
                    ReadShape(objects[k], gs.At("objects[" + std::to_string(k) + "]"), file, mapPath));
        }
        ts.tiles.push_back(std::move(tile));
    }
    std::sort(ts.tiles.begin(), ts.tiles.end(), [](const TiledTile& a, const TiledTile& b) { return a.id < b.id; });
    for (size_t i = 1; i < ts.tiles.size(); ++i)
        if (ts.tiles[i].id == ts.tiles[i - 1].id) s.Fail("tile " + std::to_string(ts.tiles[i].id) + " is listed twice");
}

std::vector<uint8_t> Base64Decode(const std::string& text, const Src& s) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = value(c);
        if (v < 0 || padding) s.Fail("not base64 (unexpected '" + std::string(1, c) + "')");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    return out;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in, size_t expected, bool gzip, const Src& s) {
    z_stream z{};
    if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) s.Fail("cannot start zlib");
    // One byte of room past the layer's size tells "too much data" from "just enough".
    std::vector<uint8_t> out(expected + 1);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    size_t got = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        if (rc == Z_BUF_ERROR && got == out.size())
            s.Fail("holds more than the layer's " + std::to_string(expected / 4) + " cells");
        s.Fail(std::string("not valid ") + (gzip ? "gzip" : "zlib") + " data");
    }
    out.resize(got);
    return out;
}

std::vector<uint8_t> Unzstd(const std::vector<uint8_t>& in, size_t expected, const Src& s) {
    std::vector<uint8_t> out(expected + 1);
    size_t got = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(got)) s.Fail(std::string("not valid zstd data (") + ZSTD_getErrorName(got) + ")");
    out.resize(got);
    return out;
}

// The gids of one finite layer or one chunk.
std::vector<uint32_t> ReadData(const json& holder, const std::string& encoding, const std::string& compression,
                               size_t count, const Src& s) {
    const json& data = Need(holder, "data", s);
    Src ds = s.At("data");
    std::vector<uint32_t> gids;
    if (encoding == "csv") {
        if (!data.is_array()) ds.Fail("expected an array of gids, got " + Describe(data));
        if (!compression.empty()) s.At("compression").Fail("csv data cannot be compressed");
        gids.reserve(data.size());
        for (size_t i = 0; i < data.size(); ++i)
            gids.push_back(static_cast<uint32_t>(AsInt(data[i], ds.At("cell " + std::to_string(i)), 0, 0xffffffffLL)));
    } else if (encoding == "base64") {
        std::vector<uint8_t> bytes = Base64Decode(AsString(data, ds), ds);
        if (compression == "zlib" || compression == "gzip") {
            bytes = Inflate(bytes, count * 4, compression == "gzip", ds);
        } else if (compression == "zstd") {
            bytes = Unzstd(bytes, count * 4, ds);
        } else if (!compression.empty()) {
            s.At("compression").Fail("unknown compression " + Quote(compression));
        }
        if (bytes.size() % 4 != 0) ds.Fail("decodes to " + std::to_string(bytes.size()) + " bytes, not whole gids");
        gids.resize(bytes.size() / 4);
        for (size_t i = 0; i < gids.size(); ++i)
            gids[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                      uint32_t(bytes[4 * i + 3]) << 24;
    } else {
        s.At("encoding").Fail("unknown encoding " + Quote(encoding));
    }
    if (gids.size() != count)
        ds.Fail("holds " + std::to_string(gids.size()) + " cells, expected " + std::to_string(count));
    return gids;
}

Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * math::Deg2Rad, c = std::cos(r), sn = std::sin(r);
    return {v.x * c - v.y * sn, v.x * sn + v.y * c};  // clockwise on screen, since y points down
}

Vec2 AlignmentOf(const std::string& alignment) {
    static const std::map<std::string, Vec2> factors = {
        {"topleft", {0, 0}},      {"top", {0.5f, 0}},     {"topright", {1, 0}},   {"left", {0, 0.5f}},
        {"center", {0.5f, 0.5f}}, {"right", {1, 0.5f}},   {"bottomleft", {0, 1}}, {"bottom", {0.5f, 1}},
        {"bottomright", {1, 1}},  {"unspecified", {0, 1}}};  // orthogonal maps anchor tiles bottom-left
    auto it = factors.find(alignment);
    return it == factors.end() ? Vec2{0, 1} : it->second;
}

struct Loader {
    TiledMap& map;
    std::map<std::string, json> templates;
    std::map<std::string, TiledTileset> externalTilesets;  // by resolved path: templates may name one

    const TiledTileset& ExternalTileset(const std::string& path, const Src& referrer) {
        auto it = externalTilesets.find(path);
        if (it != externalTilesets.end()) return it->second;
        if (fs::path(path).extension() == ".tsx")
            referrer.Fail("'" + path + "' is an XML tileset: save it as JSON (.tsj)");
        json t = ReadJsonFile(path, referrer, "tileset");
        TiledTileset ts;
        ts.source = path;
        ReadTilesetBody(t, Src{path, ""}, path, map.path, ts);
        return externalTilesets.emplace(path, std::move(ts)).first->second;
    }

    void ReadTilesets(const json& root, const Src& s) {
        const json& list = Array(root, "tilesets", s);
        for (size_t i = 0; i < list.size(); ++i) {
            const json& t = list[i];
            Src ts = s.At("tilesets[" + std::to_string(i) + "]");
            if (!t.is_object()) ts.Fail("expected an object, got " + Describe(t));
            int firstGid = NeedInt(t, "firstgid", ts, 1, static_cast<int>(~kGidFlags));
            TiledTileset set;
            if (const json* source = Field(t, "source")) {
                std::string path = Resolve(map.path, AsString(*source, ts.At("source")));
                set = ExternalTileset(path, ts.At("source"));
            } else {
                ReadTilesetBody(t, ts, map.path, map.path, set);
            }
            set.firstGid = firstGid;
            map.tilesets.push_back(std::move(set));
        }
        std::sort(map.tilesets.begin(), map.tilesets.end(),
                  [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
        for (size_t i = 1; i < map.tilesets.size(); ++i)
            if (map.tilesets[i].firstGid == map.tilesets[i - 1].firstGid)
                s.At("tilesets").Fail("two tilesets start at gid " + std::to_string(map.tilesets[i].firstGid));
    }

    bool GidKnown(uint32_t gid) const {
        int local = 0;
        return (gid & ~kGidFlags) == 0 || map.TilesetFor(gid, &local);
    }
    [[noreturn]] static void FailGid(uint32_t gid, const Src& s) {
        s.Fail("gid " + std::to_string(gid & ~kGidFlags) + " is in no tileset");
    }

    // The gid the template's object names, moved into the map's gid range.
    uint32_t MapGid(uint32_t templateGid, const json& tpl, const Src& ts) {
        if ((templateGid & ~kGidFlags) == 0) return templateGid;
        const json& tsRef = Need(tpl, "tileset", ts);
        Src rs = ts.At("tileset");
        if (!tsRef.is_object()) rs.Fail("expected {firstgid, source}, got " + Describe(tsRef));
        int tplFirst = NeedInt(tsRef, "firstgid", rs, 1);
        std::string source = Resolve(ts.file, AsString(Need(tsRef, "source", rs), rs.At("source")));
        int local = static_cast<int>(templateGid & ~kGidFlags) - tplFirst;
        const TiledTileset* found = nullptr;
        for (const auto& set : map.tilesets)
            if (!set.source.empty() && set.source == source) found = &set;
        if (!found) {
            // Tiled opens such maps by adding the tileset after the others.
            TiledTileset set = ExternalTileset(source, rs.At("source"));
            int next = 1;
            for (const auto& other : map.tilesets) {
                int span = other.tileCount;
                for (const auto& t : other.tiles) span = std::max(span, t.id + 1);
                next = std::max(next, other.firstGid + span);
            }
            set.firstGid = next;
            map.tilesets.push_back(std::move(set));
            found = &map.tilesets.back();
        }
        if (!found->HasTile(local)) rs.Fail("tile " + std::to_string(local) + " is not in " + Quote(found->name));
        return (templateGid & kGidFlags) | static_cast<uint32_t>(found->firstGid + local);
    }

    const json& Template(const std::string& path, const Src& referrer) {
        auto it = templates.find(path);
        if (it != templates.end()) return it->second;
        json t = ReadJsonFile(path, referrer, "template");
        Src ts{path, ""};
        if (!t.is_object()) ts.Fail("expected a template object, got " + Describe(t));
        if (const json* type = Field(t, "type"); type && AsString(*type, ts.At("type")) != "template")
            ts.At("type").Fail("expected \"template\", got " + type->dump());
        const json& object = Need(t, "object", ts);
        if (!object.is_object()) ts.At("object").Fail("expected an object, got " + Describe(object));
        return templates.emplace(path, std::move(t)).first->second;
    }

    TiledObject ReadObject(const json& in, const Src& layerSrc, Vec2 layerOffset) {
        if (!in.is_object()) layerSrc.Fail("expected an object, got " + Describe(in));
        int id = NeedInt(in, "id", layerSrc.At("object"), 1);
        Src s = layerSrc.At(ObjectLabel(in, id));

        // A template instance stores only what it overrides.
        json merged = in;
        std::vector<TiledProperty> templateProps;
        std::string templatePath;
        if (const json* tref = Field(in, "template")) {
            templatePath = Resolve(map.path, AsString(*tref, s.At("template")));
            const json& tpl = Template(templatePath, s.At("template"));
            Src ts{templatePath, "object"};
            const json& base = tpl["object"];
            merged = base;
            merged.erase("properties");
            if (const json* g = Field(base, "gid"))
                merged["gid"] =
                    MapGid(static_cast<uint32_t>(AsInt(*g, ts.At("gid"), 0, 0xffffffffLL)), tpl, Src{templatePath, ""});
            for (auto it = in.begin(); it != in.end(); ++it)
                if (it.key() != "properties") merged[it.key()] = it.value();
            templateProps = ReadProperties(base, ts, templatePath, map.path);
            s = layerSrc.At(ObjectLabel(merged, id));
        }

        TiledObject o;
        o.id = id;
        o.templatePath = templatePath;
        o.name = String(merged, "name", s);
        o.cls = ClassOf(merged, s);
        o.x = Float(merged, "x", s, 0);
        o.y = Float(merged, "y", s, 0);
        o.width = Float(merged, "width", s, 0);
        o.height = Float(merged, "height", s, 0);
        o.rotation = Float(merged, "rotation", s, 0);
        o.visible = Bool(merged, "visible", s, true);
        if (const json* g = Field(merged, "gid"))
            o.gid = static_cast<uint32_t>(AsInt(*g, s.At("gid"), 0, 0xffffffffLL));
        o.kind = ReadKind(merged, s, &o.points);
        if (const json* text = Field(merged, "text")) o.text = *text;
        o.layerOffset = layerOffset;

        std::vector<TiledProperty> props;
        if (o.gid & ~kGidFlags) {
            if (!GidKnown(o.gid)) FailGid(o.gid, s.At("gid"));
            int local = 0;
            const TiledTileset* ts = map.TilesetFor(o.gid, &local);
            const TiledTile* tile = ts->Tile(local);
            float tileW = static_cast<float>(ts->tileWidth), tileH = static_cast<float>(ts->tileHeight);
            if (tile && tile->imageWidth > 0 && tile->imageHeight > 0) {
                tileW = static_cast<float>(tile->imageWidth);
                tileH = static_cast<float>(tile->imageHeight);
            }
            if (o.width == 0) o.width = tileW;
            if (o.height == 0) o.height = tileH;
            Vec2 f = AlignmentOf(ts->objectAlignment);
            o.topLeft = {-f.x * o.width, -f.y * o.height};
            if (tile) {
                if (o.cls.empty()) o.cls = tile->cls;
                props = tile->properties;
                float sx = o.width / tileW, sy = o.height / tileH;
                Vec2 shift{static_cast<float>(ts->tileOffsetX), static_cast<float>(ts->tileOffsetY)};
                for (TiledShape shape : tile->shapes) {
                    auto place = [&](Vec2 p) {
                        p = FlipTilePoint(p, o.gid, tileW, tileH);
                        return Vec2{p.x * sx, p.y * sy} + shift;
                    };
                    if (shape.kind == TiledShape::Polygon || shape.kind == TiledShape::Polyline ||
                        shape.kind == TiledShape::Point || shape.rotation != 0) {
                        // Points go through the flips one by one; the shape's origin becomes 0, 0.
                        std::vector<Vec2> pts;
                        if (shape.kind == TiledShape::Polygon || shape.kind == TiledShape::Polyline) {
                            for (Vec2 p : shape.points)
                                pts.push_back(place(Vec2{shape.x, shape.y} + Rotate(p, shape.rotation)));
                        } else if (shape.kind == TiledShape::Point) {
                            pts.push_back(place({shape.x, shape.y}));
                        } else {
                            for (Vec2 c : {Vec2{0, 0}, Vec2{shape.width, 0}, Vec2{shape.width, shape.height},
                                           Vec2{0, shape.height}})
                                pts.push_back(place(Vec2{shape.x, shape.y} + Rotate(c, shape.rotation)));
                            if (shape.kind == TiledShape::Rect) shape.kind = TiledShape::Polygon;
                        }
                        if (shape.kind == TiledShape::Point) {
                            shape.x = pts[0].x;
                            shape.y = pts[0].y;
                        } else if (shape.kind == TiledShape::Ellipse) {
                            // A turned ellipse keeps its box; good enough for what tile objects carry.
                            float minX = pts[0].x, minY = pts[0].y, maxX = minX, maxY = minY;
                            for (Vec2 p : pts) {
                                minX = std::min(minX, p.x);
                                maxX = std::max(maxX, p.x);
                                minY = std::min(minY, p.y);
                                maxY = std::max(maxY, p.y);
                            }
                            shape.x = minX;
                            shape.y = minY;
                            shape.width = maxX - minX;
                            shape.height = maxY - minY;
                        } else {
                            shape.x = shape.y = 0;
                            shape.points = pts;
                        }
                        shape.rotation = 0;
                    } else {
                        Vec2 a = place({shape.x, shape.y}), b = place({shape.x + shape.width, shape.y + shape.height});
                        shape.x = std::min(a.x, b.x);
                        shape.y = std::min(a.y, b.y);
                        shape.width = std::fabs(b.x - a.x);
                        shape.height = std::fabs(b.y - a.y);
                    }
                    o.shapes.push_back(std::move(shape));
                }
            }
        }
        Overlay(props, templateProps);
        Overlay(props, ReadProperties(in, s, map.path, map.path));
        o.properties = std::move(props);

        // World placement: corners (or points) in the object's frame, then rotation about x, y.
        auto world = [&](Vec2 local) { return map.ObjectToWorld(o, local); };
        std::vector<Vec2> boxPts;
        switch (o.kind) {
            case TiledShape::Point:
                o.worldOrigin = world({0, 0});
                o.worldPoints = {o.worldOrigin};
                boxPts = o.worldPoints;
                break;
            case TiledShape::Polygon:
            case TiledShape::Polyline:
                if (o.points.empty())
                    s.At(o.kind == TiledShape::Polygon ? "polygon" : "polyline").Fail("has no points");
                o.worldOrigin = world({0, 0});
                for (Vec2 p : o.points) o.worldPoints.push_back(world(p));
                boxPts = o.worldPoints;
                break;
            case TiledShape::Rect:
            case TiledShape::Ellipse:
                o.worldOrigin = world({o.width * 0.5f, o.height * 0.5f});
                boxPts = {world({0, o.height}), world({o.width, o.height}), world({o.width, 0}), world({0, 0})};
                if (o.kind == TiledShape::Rect) o.worldPoints = boxPts;
                break;
        }
        o.worldBounds = {boxPts[0], boxPts[0]};
        for (Vec2 p : boxPts) {
            o.worldBounds.min = {std::min(o.worldBounds.min.x, p.x), std::min(o.worldBounds.min.y, p.y)};
            o.worldBounds.max = {std::max(o.worldBounds.max.x, p.x), std::max(o.worldBounds.max.y, p.y)};
        }
        return o;
    }

    void ReadTileLayer(const json& l, const Src& s, TiledLayer& layer) {
        std::string encoding = String(l, "encoding", s, "csv");
        std::string compression = String(l, "compression", s);
        if (const json* chunks = Field(l, "chunks")) {
            if (!chunks->is_array()) s.At("chunks").Fail("expected an array, got " + Describe(*chunks));
            struct Chunk {
                int x, y, w, h;
                std::vector<uint32_t> gids;
            };
            std::vector<Chunk> read;
            for (size_t i = 0; i < chunks->size(); ++i) {
                const json& c = (*chunks)[i];
                Src cs = s.At("chunks[" + std::to_string(i) + "]");
                if (!c.is_object()) cs.Fail("expected an object, got " + Describe(c));
                Chunk ch{NeedInt(c, "x", cs),
                         NeedInt(c, "y", cs),
                         NeedInt(c, "width", cs, 0, 1 << 16),
                         NeedInt(c, "height", cs, 0, 1 << 16),
                         {}};
                ch.gids = ReadData(c, encoding, compression, size_t(ch.w) * size_t(ch.h), cs);
                read.push_back(std::move(ch));
            }
            if (read.empty()) return;
            int minX = read[0].x, minY = read[0].y, maxX = minX, maxY = minY;
            for (const auto& c : read) {
                minX = std::min(minX, c.x);
                minY = std::min(minY, c.y);
                maxX = std::max(maxX, c.x + c.w);
                maxY = std::max(maxY, c.y + c.h);
            }
            layer.startX = minX;
            layer.startY = minY;
            layer.width = maxX - minX;
            layer.height = maxY - minY;
            if (int64_t(layer.width) * layer.height > (int64_t(1) << 28)) s.At("chunks").Fail("cover too many cells");
            layer.gids.assign(size_t(layer.width) * size_t(layer.height), 0);
            for (size_t i = 0; i < read.size(); ++i) {
                const Chunk& c = read[i];
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x) {
                        uint32_t gid = c.gids[size_t(y) * c.w + x];
                        if (!GidKnown(gid))
                            FailGid(gid, s.At("chunks[" + std::to_string(i) + "]: cell (" + std::to_string(c.x + x) +
                                              ", " + std::to_string(c.y + y) + ")"));
                        layer.gids[size_t(c.y + y - minY) * layer.width + (c.x + x - minX)] = gid;
                    }
            }
            return;
        }
        layer.width = NeedInt(l, "width", s, 0, 1 << 16);
        layer.height = NeedInt(l, "height", s, 0, 1 << 16);
        layer.startX = Int(l, "x", s, 0);
        layer.startY = Int(l, "y", s, 0);
        layer.gids = ReadData(l, encoding, compression, size_t(layer.width) * size_t(layer.height), s);
        for (size_t i = 0; i < layer.gids.size(); ++i)
            if (!GidKnown(layer.gids[i]))
                FailGid(layer.gids[i], s.At("data: cell (" + std::to_string(int(i) % layer.width) + ", " +
                                            std::to_string(int(i) / layer.width) + ")"));
    }

    void ReadLayers(const json& list, const Src& parentSrc, const TiledLayer& parent, const std::string& prefix) {
        for (size_t i = 0; i < list.size(); ++i) {
            const json& l = list[i];
            if (!l.is_object())
                parentSrc.At("layers[" + std::to_string(i) + "]").Fail("expected an object, got " + Describe(l));
            TiledLayer layer;
            std::string name;
            if (auto it = l.find("name"); it != l.end() && it->is_string()) name = it->get<std::string>();
            layer.path = prefix + name;
            Src s = parentSrc.At(name.empty() ? "layers[" + std::to_string(i) + "]" : "layer " + Quote(layer.path));
            layer.name = String(l, "name", s);
            std::string type = AsString(Need(l, "type", s), s.At("type"));
            layer.id = Int(l, "id", s, 0);
            layer.cls = String(l, "class", s);
            layer.visible = parent.visible && Bool(l, "visible", s, true);
            layer.opacity = parent.opacity * Float(l, "opacity", s, 1);
            layer.offsetX = parent.offsetX + Float(l, "offsetx", s, 0);
            layer.offsetY = parent.offsetY + Float(l, "offsety", s, 0);
            layer.parallaxX = parent.parallaxX * Float(l, "parallaxx", s, 1);
            layer.parallaxY = parent.parallaxY * Float(l, "parallaxy", s, 1);
            layer.properties = ReadProperties(l, s, map.path, map.path);
            if (type == "group") {
                ReadLayers(Array(l, "layers", s), s, layer, layer.path + "/");
                continue;
            }
            if (type == "tilelayer") {
                layer.kind = TiledLayer::Tiles;
                ReadTileLayer(l, s, layer);
            } else if (type == "objectgroup") {
                layer.kind = TiledLayer::Objects;
                const json& objects = Array(l, "objects", s);
                for (const json& o : objects) layer.objects.push_back(ReadObject(o, s, {layer.offsetX, layer.offsetY}));
            } else if (type == "imagelayer") {
                layer.kind = TiledLayer::Image;
                layer.imagePath = Resolve(map.path, String(l, "image", s));
            } else {
                s.At("type").Fail("unknown layer type " + Quote(type));
            }
            map.layers.push_back(std::move(layer));
        }
    }

    // Ids are unique, and object properties name objects that exist.
    void CheckObjectRefs() const {
        std::set<int> ids;
        for (const auto& l : map.layers)
            for (const auto& o : l.objects)
                if (!ids.insert(o.id).second)
                    Src{map.path, "layer " + Quote(l.path)}.Fail("object id " + std::to_string(o.id) +
                                                                 " is used twice");
        for (const auto& l : map.layers)
            for (const auto& o : l.objects)
                for (const auto& p : o.properties)
                    if (p.type == "object" && p.value.get<int64_t>() != 0 &&
                        !ids.count(static_cast<int>(p.value.get<int64_t>())))
                        Src{map.path, "layer " + Quote(l.path) + ": object " + std::to_string(o.id) + ": property " +
                                          Quote(p.name)}
                            .Fail("no object with id " + p.value.dump());
    }
};

}  // namespace

Vec2 FlipTilePoint(Vec2 p, uint32_t gid, float w, float h) {
    if (gid & kGidFlipD) {
        std::swap(p.x, p.y);
        std::swap(w, h);
    }
    if (gid & kGidFlipH) p.x = w - p.x;
    if (gid & kGidFlipV) p.y = h - p.y;
    return p;
}

const TiledProperty* FindProperty(const std::vector<TiledProperty>& properties, const std::string& name) {
    for (const auto& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

bool ParseTiledColor(const std::string& text, Color* out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    if (text.size() == 7) v |= 0xff000000u;
    *out = {float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f, float(v & 0xff) / 255.f,
            float(v >> 24) / 255.f};
    return true;
}

const TiledTile* TiledTileset::Tile(int localId) const {
    auto it =
        std::lower_bound(tiles.begin(), tiles.end(), localId, [](const TiledTile& t, int id) { return t.id < id; });
    return it != tiles.end() && it->id == localId ? &*it : nullptr;
}

bool TiledTileset::HasTile(int localId) const {
    if (localId < 0) return false;
    if (imagePath.empty() && columns == 0) return Tile(localId) != nullptr;  // an image collection
    return localId < tileCount;
}

uint32_t TiledLayer::GidAt(int cellX, int cellY) const {
    int x = cellX - startX, y = cellY - startY;
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return gids[size_t(y) * size_t(width) + size_t(x)];
}

TiledMap TiledMap::Load(const std::string& path) {
    TiledMap map;
    map.path = path;
    Src s{path, ""};
    std::ifstream probe(path);
    if (!probe) s.Fail("cannot open the map");
    json root = ReadJsonFile(path, s, "map");
    if (!root.is_object()) s.Fail("expected a map object, got " + Describe(root));
    if (const json* type = Field(root, "type"); type && AsString(*type, s.At("type")) != "map")
        s.At("type").Fail("expected \"map\", got " + type->dump());
    if (const json* v = Field(root, "version")) {
        if (v->is_string())
            map.version = v->get<std::string>();
        else if (v->is_number())
            map.version = v->dump();  // a number before Tiled 1.6
        else
            s.At("version").Fail("expected a string or a number, got " + Describe(*v));
    }
    map.tiledVersion = String(root, "tiledversion", s);
    std::string orientation = AsString(Need(root, "orientation", s), s.At("orientation"));
    if (orientation != "orthogonal")
        s.At("orientation").Fail(Quote(orientation) + " maps are not supported, only \"orthogonal\"");
    map.width = NeedInt(root, "width", s, 0);
    map.height = NeedInt(root, "height", s, 0);
    map.tileWidth = NeedInt(root, "tilewidth", s, 1);
    map.tileHeight = NeedInt(root, "tileheight", s, 1);
    map.infinite = Bool(root, "infinite", s, false);
    map.nextObjectId = Int(root, "nextobjectid", s, 0);
    map.cls = String(root, "class", s);
    if (const json* bg = Field(root, "backgroundcolor")) {
        Color c;
        std::string text = AsString(*bg, s.At("backgroundcolor"));
        if (!ParseTiledColor(text, &c)) s.At("backgroundcolor").Fail("'" + text + "' is not a colour #AARRGGBB");
        map.backgroundColor = text;
    }
    map.properties = ReadProperties(root, s, path, path);

    Loader loader{map, {}, {}};
    loader.ReadTilesets(root, s);
    const json& layers = Need(root, "layers", s);
    if (!layers.is_array()) s.At("layers").Fail("expected an array, got " + Describe(layers));
    loader.ReadLayers(layers, s, TiledLayer{}, "");
    loader.CheckObjectRefs();
    return map;
}

const TiledTileset* TiledMap::TilesetFor(uint32_t gid, int* localId) const {
    uint32_t id = gid & ~kGidFlags;
    if (id == 0) return nullptr;
    auto it = std::upper_bound(tilesets.begin(), tilesets.end(), id,
                               [](uint32_t g, const TiledTileset& t) { return g < static_cast<uint32_t>(t.firstGid); });
    if (it == tilesets.begin()) return nullptr;
    const TiledTileset& ts = *(it - 1);
    int local = static_cast<int>(id) - ts.firstGid;
    if (!ts.HasTile(local)) return nullptr;
    if (localId) *localId = local;
    return &ts;
}

Vec2 TiledMap::ToWorld(float px, float py) const {
    return {px / static_cast<float>(tileWidth),
            (static_cast<float>(height * tileHeight) - py) / static_cast<float>(tileHeight)};
}

const TiledObject* TiledMap::FindObject(int id) const {
    for (const auto& l : layers)
        for (const auto& o : l.objects)
            if (o.id == id) return &o;
    return nullptr;
}

Vec2 TiledMap::ObjectToWorld(const TiledObject& object, Vec2 local) const {
    Vec2 px = Vec2{object.x, object.y} + object.layerOffset + Rotate(object.topLeft + local, object.rotation);
    return ToWorld(px.x, px.y);
}

}  // namespace ch
