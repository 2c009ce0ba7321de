/*
 * Feeds maps that are malformed, oversized or refer to something other than a regular file to
 * TiledMap::Load and BuildLevelGeometry, and expects a single short DataError from each. Small
 * builders make the JSON; a table row pairs a function that writes the files and returns the map's
 * path with the pieces its message must contain. Each row works in a folder of its own. The last
 * test is the counterpart: one object with very many valid properties must still load.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "platform/core/DataError.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/TiledMap.hpp"
#include "scene/TiledTestFiles.hpp"

namespace ch {
namespace {

using test::Base64;
using test::json;
using test::Map;
using test::ObjectLayer;
using test::TiledFolder;
using test::TileLayer;
using test::Tileset;

// A zlib stream of n zero bytes: a few hundred bytes that claim a huge layer.
std::string ZerosZlib(size_t n) {
    std::vector<uint8_t> zeros(n, 0);
    // compressBound gives an upper limit for the buffer. compress2 then puts the true length into
    // size, and the buffer is cut to that before it is encoded.
    uLongf size = compressBound(static_cast<uLong>(n));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, zeros.data(), static_cast<uLong>(n), 9);
    out.resize(size);
    return Base64(out);
}

// The data is left empty here; Infinite fills it to match the size.
json Chunk(int64_t x, int64_t y, int w, int h) {
    return {{"x", x}, {"y", y}, {"width", w}, {"height", h}, {"data", json::array()}};
}

json Infinite(json chunks) {
    // Gives each chunk width * height zeros, so the tile count is right and the position or span
    // remains as the fault. The first factor is widened so the product is not worked out in int.
    for (auto& c : chunks) c["data"] = std::vector<int>(size_t(c["width"].get<int>()) * c["height"].get<int>(), 0);
    json layer = {{"type", "tilelayer"}, {"name", "G"}, {"id", 1}, {"chunks", chunks}};
    json m = Map(1, 1, {layer});
    m["infinite"] = true;
    return m;
}

// The fixed id is what lets the expected messages say "object 1".
json OneObject(json object) {
    object["id"] = 1;
    return Map(2, 2, {ObjectLayer("Things", {object})});
}

json NestedGroups(int depth, const std::string& name = "g") {
    // Built from the inside out: the tile layer comes first and each round wraps the result in one
    // more group, so a depth of 2 gives a group within a group.
    json inner = TileLayer("G", 1, 1, {0});
    for (int i = 0; i < depth; ++i) inner = {{"type", "group"}, {"name", name}, {"layers", {inner}}};
    return Map(1, 1, {inner});
}

// Each row is a minimal map that crashed, hung or ate memory before; every one must end in one
// DataError naming the file and the field.
TEST(HostileMap, EveryFaultEndsInOneClearError) {
    struct Case {
        const char* what;
        std::function<std::string(TiledFolder&)> write;  // the map's path
        std::vector<std::string> expected;               // pieces of the message
    };
    // These helpers return functions that run later, in the loop, so they capture their arguments
    // by value; a reference would dangle by then.
    auto map = [](json m) { return [m](TiledFolder& f) { return f.Write("m.tmj", m); }; };
    auto text = [](std::string t) { return [t](TiledFolder& f) { return f.Write("m.tmj", t); }; };
    auto withTileset = [](std::function<void(TiledFolder&)> make) {
        return [make](TiledFolder& f) {
            // The tileset path is prepared before the map that refers to it. The map's single cell
            // is 0, an empty tile, so the reference alone must cause the error.
            make(f);
            return f.Write("m.tmj", Map(1, 1, {TileLayer("G", 1, 1, {0})}, {{{"firstgid", 1}, {"source", "t.tsj"}}}));
        };
    };
    std::string points;
    for (int i = 0; i < 100000; ++i)
        points += (i ? ",{\"x\":" : "{\"x\":") + std::to_string(i % 7) + ",\"y\":" + std::to_string(i) + "}";
    // The data unpacks to 4096 bytes, 1024 tiles of four bytes, while the size claims 65536 x
    // 65536 = 2^32 cells, a product that wraps to 0 in 32 bits. The second layer claims 2^29
    // cells, which does fit an int, so a check for overflow alone would let it pass.
    json huge = TileLayer("G", 65536, 65536, ZerosZlib(4096));
    huge.update({{"encoding", "base64"}, {"compression", "zlib"}});
    json tall = TileLayer("G", 65536, 8192, ZerosZlib(4096));
    tall.update({{"encoding", "base64"}, {"compression", "zlib"}});
    // The brackets are balanced, so the text is valid JSON and its depth is the one fault.
    std::string deepText = std::string(100000, '[') + std::string(100000, ']');

    // Several values sit just past a type's limit. Two chunks of one cell at 0 and 16383 span
    // 16384 cells each way, 2^28 in all. 1e39 is above the largest float, about 3.4e38, while
    // 1e308 still fits a double. 4294967298 is 2^32 + 2 and would read as 2 if cut to 32 bits.
    const std::vector<Case> cases = {
        {"chunk at the int limit",
         map(Infinite({Chunk(2147483647, 0, 1, 1)})),
         {"chunks[0]: x: 2147483647 is out of range"}},
        {"chunks far apart",
         map(Infinite({Chunk(-2000000000, 0, 1, 1), Chunk(2000000000, 0, 1, 1)})),
         {"chunks[0]: x: -2000000000 is out of range"}},
        {"sparse chunks spanning 2^28 cells",
         map(Infinite({Chunk(0, 0, 1, 1), Chunk(16383, 16383, 1, 1)})),
         {"layer \"G\": chunks: span 16384 x 16384 cells"}},
        {"number beyond a double", text(R"({"width": 5e919})"), {"malformed JSON: a number out of range"}},
        {"position beyond a float", map(OneObject({{"x", 1e39}})), {"object 1: x: 1e+39 is out of range"}},
        {"size near the double limit", map(OneObject({{"width", 1e308}})), {"object 1: width: 1e+308 is out of range"}},
        {"rotation beyond a float", map(OneObject({{"rotation", -1e39}})), {"object 1: rotation:", "is out of range"}},
        {"position outside the world", map(OneObject({{"x", 1e8}})), {"object 1: lies outside the world"}},
        {"height x tileheight overflows",
         map([] {
             // 65536 rows of 65536 pixels would make 2^32 pixels, more than a 32-bit int holds.
             json m = Map(1, 65536, json::array());
             m["tileheight"] = 65536;
             return m;
         }()),
         {"tileheight: 65536 is out of range 1..4096"}},
        {"layer x x tile width overflows",
         map(Map(1, 1, {[] {
                     json l = TileLayer("G", 1, 1, {0});
                     // The value fits an int, but times a tile width of 2 or more it passes
                     // 2147483647.
                     l["x"] = 2000000000;
                     return l;
                 }()})),
         {"layer \"G\": x: 2000000000 is out of range"}},
        {"int property above 2^31",
         map(OneObject({{"properties", {{{"name", "numberOfJumpMax"}, {"type", "int"}, {"value", 4294967298LL}}}}})),
         {"property \"numberOfJumpMax\": 4294967298 is out of range"}},
        {"nesting 100k deep", text(deepText), {"malformed JSON: nested deeper than 256 levels"}},
        {"100k nested groups", map(NestedGroups(100)), {"groups nest deeper than 64 levels"}},
        {"long names on nested groups",
         map(NestedGroups(2, std::string(100000, 'n'))),
         {"layers[0]: name: is 100000 bytes long, at most 1024"}},
        {"compressed 65536 x 65536 layer", map(Map(1, 1, {huge})), {"layer \"G\": 65536 x 65536 cells, at most"}},
        {"65536 x 8192 layer", map(Map(1, 1, {tall})), {"layer \"G\": 65536 x 8192 cells, at most"}},
        {"Solid polygon of 100k vertices",
         text(R"({"type":"map","orientation":"orthogonal","width":2,"height":2,"tilewidth":16,"tileheight":16,)"
              R"("layers":[{"type":"objectgroup","name":"Things","objects":[{"id":1,"type":"Solid","polygon":[)" +
              points + "]}]}]}"),
         {"object 1: polygon: has 100000 points, at most 1024"}},
        {"a directory as tileset",
         withTileset([](TiledFolder& f) { std::filesystem::create_directories(f.Path("t.tsj")); }),
         {"tilesets[0]: source: cannot open tileset", "is a directory, not a file"}},
        {"a FIFO as tileset",
         withTileset([](TiledFolder& f) { ::mkfifo(f.Path("t.tsj").c_str(), 0600); }),
         {"tilesets[0]: source: cannot open tileset", "is not a regular file"}},
        {"a device as tileset",
         withTileset([](TiledFolder& f) { std::filesystem::create_symlink("/dev/zero", f.Path("t.tsj")); }),
         {"tilesets[0]: source: cannot open tileset", "is not a regular file"}},
        {"a FIFO as template",
         [](TiledFolder& f) {
             ::mkfifo(f.Path("c.tj").c_str(), 0600);
             // Opening a FIFO to read normally waits until a writer appears, and none ever does
             // here, so the kind of file has to be found out first or the test would hang.
             return f.Write("m.tmj", OneObject({{"template", "c.tj"}}));
         },
         {"object 1: template: cannot open template", "is not a regular file"}},
        {"parser prefix", text("{\"width\": 3,"), {"malformed JSON: parse error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiledFolder folder;
        std::string path = c.write(folder);
        try {
            // Loading and building share one try block, since a fault may be reported by either
            // step.
            TiledMap m = TiledMap::Load(path);
            BuildLevelGeometry(m);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            std::string msg = e.what();
            // rfind with position 0 tests for a prefix: the message must begin with the map's
            // path.
            EXPECT_EQ(msg.rfind(path + ": ", 0), 0u) << msg;
            EXPECT_EQ(msg.find("json.exception"), std::string::npos) << msg;
            // A bound on the length keeps the message from echoing its input, such as the group
            // name of 100000 bytes.
            EXPECT_LT(msg.size(), 600u) << msg.substr(0, 600);
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
            for (const auto& piece : c.expected) EXPECT_NE(msg.find(piece), std::string::npos) << msg;
        }
    }
}

TEST(HostileMap, ManyPropertiesOnOneObjectStillLoad) {
    TiledFolder folder;
    json props = json::array();
    for (int i = 0; i < 30000; ++i) props.push_back({{"name", "p" + std::to_string(i)}, {"type", "int"}, {"value", i}});
    props.push_back({{"name", "p7"}, {"type", "int"}, {"value", -1}});  // a later one of the same name wins
    TiledMap m = TiledMap::Load(folder.Write("m.tmj", OneObject({{"properties", props}})));
    const auto& got = m.layers[0].objects[0].properties;
    // 30001 properties went in and 30000 come out: the second "p7" replaced the value of the first
    // and did not add an entry.
    ASSERT_EQ(got.size(), 30000u);
    EXPECT_EQ(FindProperty(got, "p7")->value, -1);
    EXPECT_EQ(FindProperty(got, "p29999")->value, 29999);
}

}  // namespace
}  // namespace ch
