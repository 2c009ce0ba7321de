/*
 * Turns the "properties" arrays of the JSON into TiledProperty lists and resolves the paths that
 * files name. ReadProperties checks the shape of each entry, then CheckedValue tests its value
 * against the declared type, calling itself for list items and RebaseToMap for file values.
 * Overlay then merges one such list over another by name. A mismatch ends in JsonPlace::Fail, so
 * the place passed down is narrowed at each step to name the exact spot.
 */
#include "platform/scene/detail/TiledProperties.hpp"

#include <filesystem>
#include <unordered_map>

#include "platform/core/JsonFile.hpp"

namespace ch::tiled {
namespace {

using namespace jsonread;
namespace fs = std::filesystem;

// A path written in holder, as the map would write it: relative to the map's folder.
std::string RebaseToMap(const std::string& holder, const std::string& mapPath, const std::string& rel) {
    // Nothing to rebase: an empty path stays empty, a path in the map itself is already relative
    // to its folder, and an absolute one does not depend on the holder.
    if (rel.empty() || holder == mapPath || fs::path(rel).is_absolute()) return rel;
    // Resolving "." gives the folder with a trailing separator, as "/maps/", so parent_path drops
    // just that separator and leaves "/maps".
    fs::path mapDir = fs::path(Resolve(mapPath, ".")).parent_path();
    // With the map /maps/m.tmj and the holder /maps/sets/a.tsj, "img/x.png" becomes
    // /maps/sets/img/x.png, then "sets/img/x.png".
    fs::path rebased = fs::path(Resolve(holder, rel)).lexically_relative(mapDir);
    // lexically_relative is empty when the two paths have different roots; the absolute path is
    // kept then.
    return rebased.empty() ? Resolve(holder, rel) : rebased.generic_string();
}

json CheckedValue(const std::string& type, const json& value, const JsonPlace& s, const std::string& holder,
                  const std::string& mapPath) {
    if (type == "string") {
        return AsString(value, s);
    } else if (type == "int") {
        return AsInt(value, s, kIntMin, kIntMax);  // the editor's ints are 32 bits
    } else if (type == "float") {
        if (!value.is_number()) s.Fail("expected a number, got " + DescribeJson(value));
        double d = value.get<double>();  // Tiled writes 4.0 as 4: keep the declared type
        // Negating <= makes a NaN fail as well as a number beyond the float range.
        if (!(std::fabs(d) <= 3.4e38)) s.Fail(value.dump() + " does not fit a float");
        return d;
    } else if (type == "bool") {
        if (!value.is_boolean()) s.Fail("expected true or false, got " + DescribeJson(value));
        return value;
    } else if (type == "color") {
        std::string text = AsString(value, s);
        Color c;
        // An empty colour is accepted. The parsed Color serves just as a check: the property keeps
        // the text.
        if (!text.empty() && !ParseTiledColor(text, &c))
            s.Fail("'" + Excerpt(text, 64) + "' is not a colour #AARRGGBB");
        return text;
    } else if (type == "file") {
        return RebaseToMap(holder, mapPath, AsString(value, s));
    } else if (type == "object") {
        return AsInt(value, s, 0, kIntMax);
    } else if (type == "class") {
        if (!value.is_object()) s.Fail("expected an object, got " + DescribeJson(value));
        // Members of a class value are returned as they stand, with no check of their types and no
        // rebasing.
        return value;
    } else if (type == "list") {
        if (!value.is_array()) s.Fail("expected an array, got " + DescribeJson(value));
        json out = json::array();
        for (size_t i = 0; i < value.size(); ++i) {
            JsonPlace is = s.At("item " + std::to_string(i));
            const json& item = value[i];
            if (!item.is_object()) is.Fail("expected an object, got " + DescribeJson(item));
            std::string itemType = String(item, "type", is, "string");
            // Just a class item may omit its value, which then reads as {}. An explicit null fails
            // for every type.
            json v = item.contains("value") ? item["value"] : (itemType == "class" ? json::object() : json());
            if (v.is_null()) is.Fail("missing \"value\"");
            out.push_back({{"type", itemType},
                           {"value", CheckedValue(itemType, v, is.At("value"), holder, mapPath)},
                           {"propertytype", String(item, "propertytype", is)}});
        }
        return out;
    }
    // Every branch above returns, so this line is reached for an unknown type alone and relies on
    // Fail not returning.
    s.Fail("unknown property type " + Quote(type));
}

}  // namespace

std::string Resolve(const std::string& holder, const std::string& rel) {
    if (rel.empty()) return "";
    fs::path p(rel);
    if (p.is_absolute()) return p.lexically_normal().string();
    std::error_code ec;
    // If the absolute path can't be had, the holder's folder is used as written, so the result may
    // be relative.
    fs::path folder = fs::absolute(fs::path(holder), ec).parent_path();
    if (ec) folder = fs::path(holder).parent_path();
    // Normalising gives one spelling per path ("/maps/sets/../a.tsj" becomes "/maps/a.tsj"), which
    // TiledSources needs to compare and cache by it. It works on the text alone and follows no
    // symbolic links.
    return (folder / p).lexically_normal().string();
}

std::vector<TiledProperty> ReadProperties(const json& o, const JsonPlace& s, const std::string& holder,
                                          const std::string& mapPath) {
    std::vector<TiledProperty> out;
    const json* list = Field(o, "properties");
    if (!list) return out;
    if (!list->is_array())
        s.At("properties").Fail("expected an array of {name, type, value}, got " + DescribeJson(*list));
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        JsonPlace ps = s.At("properties[" + std::to_string(i) + "]");
        if (!p.is_object()) ps.Fail("expected an object, got " + DescribeJson(p));
        TiledProperty prop;
        prop.name = AsString(Need(p, "name", ps), ps.At("name"));
        // From here faults name the property instead of its index.
        ps = s.At("property " + Quote(prop.name));
        prop.type = String(p, "type", ps, "string");
        prop.propertyType = String(p, "propertytype", ps);
        const json* v = Field(p, "value");
        if (!v && prop.type != "class") ps.Fail("missing \"value\"");
        // A class property without a value is stored as {}, not refused.
        prop.value = CheckedValue(prop.type, v ? *v : json::object(), ps, holder, mapPath);
        out.push_back(std::move(prop));
    }
    return out;
}

// Base {a=1, b=2} under top {b=3, c=4} gives {a=1, b=3, c=4}. A name repeated in top ends with its
// last value, as the first copy is indexed too.
void Overlay(std::vector<TiledProperty>& base, const std::vector<TiledProperty>& top) {
    if (top.empty()) return;
    // By name, so that an object with many properties costs their number, not its square.
    std::unordered_map<std::string, size_t> index;
    index.reserve(base.size() + top.size());
    for (size_t i = 0; i < base.size(); ++i) index.emplace(base[i].name, i);
    for (const auto& p : top) {
        // base.size() is the place that push_back fills below, so the index stays right as base
        // grows.
        auto [it, added] = index.emplace(p.name, base.size());
        if (added)
            base.push_back(p);
        else
            base[it->second] = p;
    }
}

std::string ClassOf(const json& o, const JsonPlace& s) {
    std::string type = String(o, "type", s);
    return type.empty() ? String(o, "class", s) : type;
}

}  // namespace ch::tiled
