/*
 * Checks how TiledMap::Load turns Tiled's JSON maps, tilesets and templates into flattened layers
 * and objects with world positions, and what the DataError says when they are bad. The tests build
 * a map as JSON, write it to a temporary folder, load it and compare the result with fixed values.
 * The functions at the top produce the encoded and compressed cell data that the loader has to
 * undo. Files measure in pixels with y down, the world in tiles of 16 pixels with y up. The fault
 * tests break one thing at a time and look for the file and field in the message.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <filesystem>
#include <functional>

#include "platform/core/DataError.hpp"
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

// The property, or one with a null value (so a missing one fails the check, not the run).
TiledProperty Prop(const std::vector<TiledProperty>& properties, const std::string& name) {
    const TiledProperty* p = FindProperty(properties, name);
    return p ? *p : TiledProperty{name, "missing", nullptr, ""};
}

// Writes each gid as four bytes, lowest first, the layout of Tiled's base64 cell data: 258 (0x102)
// becomes 02 01 00 00.
std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> out;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(g >> (8 * k)));
    return out;
}

// One window setting picks the wrapper: MAX_WBITS gives a zlib stream, and 16 more gives gzip. The
// output buffer is sized with deflateBound, so a single call with Z_FINISH takes all the input and
// must return Z_STREAM_END; total_out then cuts the buffer to the bytes written. next_in is not
// const in zlib's interface, hence the cast; deflate only reads through it.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in, bool gzip) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, in.size()) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The buffer starts at the largest size the result can have and is cut to what ZSTD_compress
// reports.
std::vector<uint8_t> Zstd(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(ZSTD_compressBound(in.size()));
    out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
    return out;
}

// Makes a 3 by 2 layer, so gids must hold six cells. An empty compression leaves the bytes as
// plain base64 and the compression key out.
json EncodedLayer(const std::vector<uint32_t>& gids, const std::string& compression) {
    std::vector<uint8_t> bytes = LittleEndian(gids);
    if (compression == "zlib" || compression == "gzip") bytes = Deflate(bytes, compression == "gzip");
    if (compression == "zstd") bytes = Zstd(bytes);
    json layer = TileLayer("Ground", 3, 2, Base64(bytes));
    layer["encoding"] = "base64";
    if (!compression.empty()) layer["compression"] = compression;
    return layer;
}

TEST(TiledMap, EveryEncodingGivesTheSameCells) {
    TiledFolder folder;
    // Flag bits sit above the tile number in a cell, so the list mixes empty cells, a plain gid
    // and flagged ones to show that no decoding step drops the high bits.
    const std::vector<uint32_t> gids = {1, 0, 8 | kGidFlipH, 2 | kGidFlipV | kGidFlipD, 0, 3 | kGidFlags};
    for (std::string compression : {"", "zlib", "gzip", "zstd"}) {
        SCOPED_TRACE("base64 " + compression);
        auto map = TiledMap::Load(folder.Write("b64.tmj", Map(3, 2, {EncodedLayer(gids, compression)})));
        ASSERT_EQ(map.layers.size(), 1u);
        EXPECT_EQ(map.layers[0].gids, gids);
    }
    auto csv = TiledMap::Load(folder.Write("csv.tmj", Map(3, 2, {TileLayer("Ground", 3, 2, gids)})));
    EXPECT_EQ(csv.layers[0].gids, gids);
    EXPECT_EQ(csv.layers[0].GidAt(2, 0), 8 | kGidFlipH);
    // x = 3 is one past the row and gives 0. Cell 3 of the list is not empty, so an index that ran
    // on into the next row would show.
    EXPECT_EQ(csv.layers[0].GidAt(3, 0), 0u);
}

TEST(TiledMap, FlagBitsAreKeptInCellsAndClearedForLookup) {
    TiledFolder folder;
    // The sets own gids 1 to 8 and 9 to 16. The local number is the gid without its flags, less
    // firstGid: 3 - 1 = 2 in the first set and 10 - 9 = 1 in the second.
    json tilesets = {Tileset(1), Tileset(9, json::array(), "second")};
    auto map = TiledMap::Load(
        folder.Write("m.tmj", Map(2, 1, {TileLayer("G", 2, 1, {3 | kGidFlags, 10 | kGidFlipH})}, tilesets)));
    int local = -1;
    const TiledTileset* ts = map.TilesetFor(map.layers[0].gids[0], &local);
    ASSERT_NE(ts, nullptr);
    EXPECT_EQ(ts->name, "t");
    EXPECT_EQ(local, 2);
    ts = map.TilesetFor(map.layers[0].gids[1], &local);
    ASSERT_NE(ts, nullptr);
    EXPECT_EQ(ts->name, "second");
    EXPECT_EQ(local, 1);
    EXPECT_EQ(map.TilesetFor(0 | kGidFlipH, &local), nullptr);
    EXPECT_EQ(map.TilesetFor(17, &local), nullptr);  // past the second set's 8 tiles

    // Diagonal first, then horizontal and vertical: D+H turns a quarter clockwise on screen.
    struct Case {
        uint32_t flags;
        Vec2 topLeftGoesTo;
        Vec2 pointGoesTo;
    };
    // In a 16 by 16 tile the diagonal flip swaps x and y, the horizontal one gives 16 - x and the
    // vertical one 16 - y. For D+H the point (4, 1) first becomes (1, 4) and then (15, 4); in the
    // other order it would end at (1, 12), which is the result of the D+V row.
    const Case cases[] = {
        {0, {0, 0}, {4, 1}},
        {kGidFlipH, {16, 0}, {12, 1}},
        {kGidFlipV, {0, 16}, {4, 15}},
        {kGidFlipD, {0, 0}, {1, 4}},
        {kGidFlipD | kGidFlipH, {16, 0}, {15, 4}},
        {kGidFlipD | kGidFlipV, {0, 16}, {1, 12}},
        {kGidFlipH | kGidFlipV, {16, 16}, {12, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(FlipTilePoint({0, 0}, 1 | c.flags, 16, 16), c.topLeftGoesTo);
        EXPECT_EQ(FlipTilePoint({4, 1}, 1 | c.flags, 16, 16), c.pointGoesTo);
    }
}

TEST(TiledMap, ExternalTilesetAndTemplateResolveAgainstTheirOwnFiles) {
    TiledFolder folder;
    json sheet = Tileset(
        1,
        {{{"id", 5},
          {"type", "Crate"},
          {"properties",
           {{{"name", "hp"}, {"type", "int"}, {"value", 1}}, {{"name", "heavy"}, {"type", "bool"}, {"value", true}}}}},
         {{"id", 2}, {"type", "Rock"}}});
    // A tileset file has no firstgid; the map or template that uses it gives one. The image is
    // relative to the tilesets folder, so ../art leads to the art folder beside it.
    sheet.erase("firstgid");
    sheet["type"] = "tileset";
    sheet["name"] = "terrain";
    sheet["image"] = "../art/terrain.png";
    folder.Write("tilesets/terrain.tsj", sheet);
    // The template counts gids from its own firstgid 1, so 6 is local tile 5, the Crate. It sets
    // hp again, over the tile's 1, and its loot path is relative to the templates folder.
    folder.Write("templates/crate.tj", json{{"type", "template"},
                                            {"tileset", {{"firstgid", 1}, {"source", "../tilesets/terrain.tsj"}}},
                                            {"object",
                                             {{"name", "crate"},
                                              {"gid", 6 | kGidFlipH},
                                              {"width", 16},
                                              {"height", 16},
                                              {"properties",
                                               {{{"name", "hp"}, {"type", "int"}, {"value", 2}},
                                                {{"name", "loot"}, {"type", "file"}, {"value", "loot/gold.json"}},
                                                {{"name", "speed"}, {"type", "float"}, {"value", 1.5}}}}}}});
    json objects = {{{"id", 1}, {"template", "../templates/crate.tj"}, {"x", 32}, {"y", 48}},
                    {{"id", 2},
                     {"template", "../templates/crate.tj"},
                     {"x", 64},
                     {"y", 48},
                     {"name", "big"},
                     {"properties", {{{"name", "speed"}, {"type", "float"}, {"value", 3}}}}}};
    // The external set sits after an embedded one, so the template's gids must move.
    json tilesets = {Tileset(1), {{"firstgid", 9}, {"source", "../tilesets/terrain.tsj"}}};
    auto map = TiledMap::Load(folder.Write("maps/level.tmj", Map(8, 4, {ObjectLayer("Things", objects)}, tilesets)));

    ASSERT_EQ(map.tilesets.size(), 2u);
    const TiledTileset& terrain = map.tilesets[1];
    EXPECT_EQ(terrain.firstGid, 9);
    EXPECT_EQ(terrain.name, "terrain");
    EXPECT_EQ(std::filesystem::path(terrain.imagePath), std::filesystem::path(folder.Path("art/terrain.png")));
    EXPECT_EQ(std::filesystem::path(map.tilesets[0].imagePath), std::filesystem::path(folder.Path("maps/t.png")));
    ASSERT_NE(terrain.Tile(2), nullptr);  // entries come unsorted
    EXPECT_EQ(terrain.Tile(2)->cls, "Rock");
    EXPECT_EQ(terrain.Tile(3), nullptr);

    const auto& objs = map.layers[0].objects;
    ASSERT_EQ(objs.size(), 2u);
    const TiledObject& crate = objs[0];
    // Local tile 5 in the map's set with firstGid 9 is 9 + 5 = 14; the flip bit is carried over.
    EXPECT_EQ(crate.gid, 14 | kGidFlipH);
    EXPECT_EQ(crate.name, "crate");
    EXPECT_EQ(crate.cls, "Crate");  // from its tile
    EXPECT_EQ(std::filesystem::path(crate.templatePath), std::filesystem::path(folder.Path("templates/crate.tj")));
    // Tile, then template, then own.
    EXPECT_EQ(Prop(crate.properties, "hp").value, 2);
    EXPECT_EQ(Prop(crate.properties, "heavy").value, true);
    EXPECT_EQ(Prop(crate.properties, "loot").value, "../templates/loot/gold.json");  // rebased onto the map's folder
    EXPECT_EQ(Prop(crate.properties, "speed").value, 1.5);
    EXPECT_EQ(objs[1].name, "big");
    EXPECT_EQ(Prop(objs[1].properties, "speed").value, 3.0);
    EXPECT_EQ(Prop(objs[1].properties, "hp").value, 2);
    // A tile object stands on its bottom-left corner, so its 16 pixel square runs from (64, 32) to
    // (80, 48). The middle is (72, 40), and in a map 64 pixels high that is 72 / 16 = 4.5 across
    // and (64 - 40) / 16 = 1.5 up.
    EXPECT_EQ(objs[1].worldOrigin, Vec2(4.5f, 1.5f));
}

TEST(TiledMap, ClassComesFromTypeThenClassThenTile) {
    TiledFolder folder;
    json tilesets = {Tileset(1, {{{"id", 0}, {"class", "Coin"}}})};
    // An empty type counts as none, so object 4 falls back to its class. Object 3 has both and
    // keeps its type; the tile's class is used only for object 5, which has neither of its own.
    json objects = {{{"id", 1}, {"type", "Spike"}},
                    {{"id", 2}, {"class", "Spike"}},
                    {{"id", 3}, {"type", "Spike"}, {"class", "Other"}},
                    {{"id", 4}, {"type", ""}, {"class", "Spike"}},
                    {{"id", 5}, {"gid", 1}},
                    {{"id", 6}, {"gid", 1}, {"type", "Spike"}}};
    auto map = TiledMap::Load(folder.Write("m.tmj", Map(4, 4, {ObjectLayer("O", objects)}, tilesets)));
    const char* expected[] = {"Spike", "Spike", "Spike", "Spike", "Coin", "Spike"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(map.layers[0].objects[i].cls, expected[i]) << "object " << i + 1;
}

TEST(TiledMap, PropertiesAreReadByTheirDeclaredType) {
    TiledFolder folder;
    // speed is written as 4, with no fraction, and must still become a float since its type says
    // so; label has no type and is taken as a string. Object id 0 means no object and is accepted,
    // while any other id that is not in the map is a fault, as FaultsNameTheFileAndTheField shows.
    json props = {{{"name", "speed"}, {"type", "float"}, {"value", 4}},
                  {{"name", "count"}, {"type", "int"}, {"value", 3}},
                  {{"name", "label"}, {"value", "hi"}},
                  {{"name", "on"}, {"type", "bool"}, {"value", false}},
                  {{"name", "tint"}, {"type", "color"}, {"value", "#80ff0000"}},
                  {{"name", "unset"}, {"type", "color"}, {"value", ""}},
                  {{"name", "target"}, {"type", "object"}, {"value", 2}},
                  {{"name", "nobody"}, {"type", "object"}, {"value", 0}},
                  {{"name", "sound"}, {"type", "file"}, {"value", "../sounds/hit.wav"}},
                  {{"name", "shape"}, {"type", "class"}, {"propertytype", "Box"}, {"value", {{"w", 2}}}},
                  {{"name", "path"},
                   {"type", "list"},
                   {"value", {{{"type", "int"}, {"value", 1}}, {{"type", "float"}, {"value", 2}}}}}};
    json objects = {{{"id", 1}, {"point", true}, {"properties", props}}, {{"id", 2}, {"point", true}}};
    json root = Map(4, 4, {ObjectLayer("O", objects)});
    root["properties"] = {{{"name", "gravity"}, {"type", "float"}, {"value", 10}}};
    root["version"] = 1.2;  // a number before Tiled 1.6
    root["backgroundcolor"] = "#336699";
    auto map = TiledMap::Load(folder.Write("m.tmj", root));

    const auto& p = map.layers[0].objects[0].properties;
    ASSERT_EQ(p.size(), props.size());
    EXPECT_TRUE(Prop(p, "speed").value.is_number_float());
    EXPECT_EQ(Prop(p, "speed").value.get<double>(), 4.0);
    EXPECT_TRUE(Prop(p, "count").value.is_number_integer());
    EXPECT_EQ(Prop(p, "label").type, "string");
    EXPECT_EQ(Prop(p, "on").value, false);
    Color tint;
    ASSERT_TRUE(ParseTiledColor(Prop(p, "tint").value.get<std::string>(), &tint));
    EXPECT_NEAR(tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(tint.r, 1.f);
    EXPECT_EQ(tint.g, 0.f);
    EXPECT_EQ(Prop(p, "unset").value, "");
    EXPECT_EQ(map.FindObject(Prop(p, "target").value.get<int>()), &map.layers[0].objects[1]);
    EXPECT_EQ(Prop(p, "nobody").value, 0);
    EXPECT_EQ(Prop(p, "sound").value, "../sounds/hit.wav");
    EXPECT_EQ(Prop(p, "shape").propertyType, "Box");
    EXPECT_EQ(Prop(p, "shape").value["w"], 2);
    // Items of a list carry their own types and are converted one by one, so the 2 declared as
    // float is a float here too.
    EXPECT_TRUE(Prop(p, "path").value[1]["value"].is_number_float());
    EXPECT_TRUE(Prop(map.properties, "gravity").value.is_number_float());
    EXPECT_EQ(map.version, "1.2");
    EXPECT_EQ(map.backgroundColor, "#336699");
}

TEST(TiledMap, ObjectsGetWorldOriginsAndBoxes) {
    TiledFolder folder;
    json tilesets = {Tileset(1), Tileset(9, json::array(), "centred")};
    tilesets[1]["objectalignment"] = "center";
    json objects = {
        {{"id", 1}, {"point", true}, {"x", 32}, {"y", 64}},
        {{"id", 2}, {"x", 16}, {"y", 32}, {"width", 32}, {"height", 16}},
        {{"id", 3}, {"gid", 1}, {"x", 48}, {"y", 128}, {"width", 16}, {"height", 16}},  // bottom-left
        {{"id", 4}, {"gid", 9}, {"x", 48}, {"y", 64}},                                  // centre, size from the tile
        {{"id", 5}, {"x", 0}, {"y", 0}, {"width", 32}, {"height", 16}, {"rotation", 90}},
        {{"id", 6},
         {"x", 16},
         {"y", 16},
         {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 32}, {"y", 0}}, {{"x", 0}, {"y", 16}}}}},
        {{"id", 7}, {"x", 16}, {"y", 16}, {"width", 16}, {"height", 32}, {"ellipse", true}},
    };
    json layer = ObjectLayer("O", objects);
    auto map = TiledMap::Load(folder.Write("m.tmj", Map(10, 8, {layer}, tilesets)));
    // World y points up and a tile is one unit, so the top-left pixel of this map, 8 tiles high,
    // is at y = 8 and the bottom edge at 0.
    EXPECT_EQ(map.ToWorld(0, 0), Vec2(0, 8));
    EXPECT_EQ(map.ToWorld(160, 128), Vec2(10, 0));

    struct Case {
        int id;
        Vec2 origin, min, max;
    };
    // Boxes have their origin at the middle: object 2 covers pixels (16, 32) to (48, 48), that is
    // x 1 to 3 and y 5 to 6, middle (2, 5.5). Object 5 is turned about (0, 0), so its 32 pixel
    // width hangs down from y 8 to 6 and its height reaches left to x -1. The polygon, object 6,
    // keeps its given position as the origin, not the middle of its box.
    const Case cases[] = {
        {1, {2, 4}, {2, 4}, {2, 4}},       {2, {2, 5.5f}, {1, 5}, {3, 6}},
        {3, {3.5f, 0.5f}, {3, 0}, {4, 1}}, {4, {3, 4}, {2.5f, 3.5f}, {3.5f, 4.5f}},
        {5, {-0.5f, 7}, {-1, 6}, {0, 8}},  // turned clockwise about its top-left
        {6, {1, 7}, {1, 6}, {3, 7}},       {7, {1.5f, 6}, {1, 5}, {2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("object " + std::to_string(c.id));
        const TiledObject* o = map.FindObject(c.id);
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(o->worldOrigin.x, c.origin.x, 1e-5);
        EXPECT_NEAR(o->worldOrigin.y, c.origin.y, 1e-5);
        EXPECT_NEAR(o->worldBounds.min.x, c.min.x, 1e-5);
        EXPECT_NEAR(o->worldBounds.min.y, c.min.y, 1e-5);
        EXPECT_NEAR(o->worldBounds.max.x, c.max.x, 1e-5);
        EXPECT_NEAR(o->worldBounds.max.y, c.max.y, 1e-5);
    }
    // Polygon points keep the order of the file; a rectangle's start at the lower left and go
    // counterclockwise in the world.
    EXPECT_EQ(map.FindObject(6)->worldPoints, (std::vector<Vec2>{{1, 7}, {3, 7}, {1, 6}}));
    EXPECT_EQ(map.FindObject(2)->worldPoints, (std::vector<Vec2>{{1, 5}, {3, 5}, {3, 6}, {1, 6}}));
    EXPECT_EQ(map.FindObject(3)->kind, TiledShape::Rect);
    EXPECT_EQ(map.FindObject(99), nullptr);

    // A layer's offset (with its groups') moves what it holds.
    json group = {{"type", "group"}, {"name", "G"}, {"offsetx", 16}, {"layers", {layer}}};
    // The group's 16 pixels to the right and the layer's 16 pixels up are combined, and object 1
    // moves from (2, 4) to (3, 5). Its x in pixels stays as the file has it.
    group["layers"][0]["offsety"] = -16;
    auto shifted = TiledMap::Load(folder.Write("g.tmj", Map(10, 8, {group}, tilesets)));
    EXPECT_EQ(shifted.FindObject(1)->worldOrigin, Vec2(3, 5));
    EXPECT_EQ(shifted.FindObject(1)->x, 32);
}

TEST(TiledMap, TileObjectsScaleAndMirrorTheirTilesShapes) {
    TiledFolder folder;
    // The shapes are in the pixels of a 16 by 16 tile, and the object shows that tile at 32 by 32
    // with a horizontal flip. The rectangle from x 0 to 4 is mirrored to 12 to 16, then doubled to
    // 24 to 32, so x becomes 24 and not 32. Polygon points are mirrored one by one: (0, 4) goes to
    // (16, 4) and then (32, 8).
    json shapes = {{"objects",
                    {{{"id", 1}, {"x", 0}, {"y", 8}, {"width", 4}, {"height", 8}},
                     {{"id", 2},
                      {"x", 0},
                      {"y", 0},
                      {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 16}, {"y", 0}}, {{"x", 0}, {"y", 4}}}}}}}};
    json tilesets = {Tileset(1, {{{"id", 0}, {"objectgroup", shapes}}})};
    json objects = {{{"id", 1}, {"gid", 1 | kGidFlipH}, {"x", 0}, {"y", 64}, {"width", 32}, {"height", 32}}};
    auto map = TiledMap::Load(folder.Write("m.tmj", Map(4, 4, {ObjectLayer("O", objects)}, tilesets)));
    const TiledObject& o = map.layers[0].objects[0];
    ASSERT_EQ(o.shapes.size(), 2u);
    EXPECT_EQ(o.shapes[0].kind, TiledShape::Rect);
    EXPECT_EQ(o.shapes[0].x, 24);  // mirrored, then scaled twice
    EXPECT_EQ(o.shapes[0].y, 16);
    EXPECT_EQ(o.shapes[0].width, 8);
    EXPECT_EQ(o.shapes[0].height, 16);
    EXPECT_EQ(o.shapes[1].points, (std::vector<Vec2>{{32, 0}, {0, 0}, {32, 8}}));
    // ObjectToWorld takes a point in the object's own pixels, measured from its top left. The
    // object spans y 32 to 64, so (32, 8) is pixel (32, 40) of the map: x = 2 and y = (64 - 40) /
    // 16 = 1.5.
    EXPECT_EQ(map.ObjectToWorld(o, {32, 8}), Vec2(2, 1.5f));
}

TEST(TiledMap, GroupsFlattenInDrawOrderAndCombine) {
    TiledFolder folder;
    // Opacity and parallax of a group multiply with those of the layer, offsets add, and a hidden
    // group hides its layers: opacity 0.5 * 0.5 = 0.25, parallax x 0.25, offset (8, 4).
    json inner = TileLayer("inner", 1, 1, {1});
    inner["opacity"] = 0.5;
    inner["offsety"] = 4;
    inner["parallaxx"] = 0.5;
    json group = {{"type", "group"},  {"name", "back"},
                  {"visible", false}, {"opacity", 0.5},
                  {"offsetx", 8},     {"parallaxx", 0.5},
                  {"parallaxy", 2},   {"layers", {inner, ObjectLayer("marks", json::array())}}};
    json image = {{"type", "imagelayer"}, {"name", "sky"}, {"image", "../art/sky.png"}};
    auto map = TiledMap::Load(folder.Write("maps/m.tmj", Map(1, 1, {TileLayer("first", 1, 1, {0}), group, image})));
    // Three entries at the top give four layers: the group leaves none of its own, and its two
    // children take its place.
    ASSERT_EQ(map.layers.size(), 4u);
    EXPECT_EQ(map.layers[0].name, "first");
    const TiledLayer& l = map.layers[1];
    EXPECT_EQ(l.name, "inner");
    EXPECT_EQ(l.path, "back/inner");
    EXPECT_FALSE(l.visible);
    EXPECT_FLOAT_EQ(l.opacity, 0.25f);
    EXPECT_EQ(l.offsetX, 8);
    EXPECT_EQ(l.offsetY, 4);
    EXPECT_FLOAT_EQ(l.parallaxX, 0.25f);
    EXPECT_FLOAT_EQ(l.parallaxY, 2);
    EXPECT_EQ(map.layers[2].kind, TiledLayer::Objects);
    EXPECT_FALSE(map.layers[2].visible);
    EXPECT_EQ(map.layers[3].kind, TiledLayer::Image);
    EXPECT_EQ(std::filesystem::path(map.layers[3].imagePath), std::filesystem::path(folder.Path("art/sky.png")));
    EXPECT_TRUE(map.layers[3].visible);
}

TEST(TiledMap, InfiniteMapsJoinTheirChunks) {
    TiledFolder folder;
    // The layer spans cells -2 to 1 both ways, but the two chunks cover only its upper left and
    // lower right quarters; cells in the other two come out as 0. GidAt takes map cells, so its
    // arguments may be negative.
    json layer = {{"type", "tilelayer"},
                  {"name", "G"},
                  {"startx", -2},
                  {"starty", -2},
                  {"width", 4},
                  {"height", 4},
                  {"chunks",
                   {{{"x", -2}, {"y", -2}, {"width", 2}, {"height", 2}, {"data", {1, 2, 3, 4}}},
                    {{"x", 0}, {"y", 0}, {"width", 2}, {"height", 2}, {"data", {5, 0, 0, 6}}}}}};
    json root = Map(4, 4, {layer});
    root["infinite"] = true;
    auto map = TiledMap::Load(folder.Write("m.tmj", root));
    const TiledLayer& l = map.layers[0];
    EXPECT_TRUE(map.infinite);
    EXPECT_EQ(l.startX, -2);
    EXPECT_EQ(l.startY, -2);
    EXPECT_EQ(l.width, 4);
    EXPECT_EQ(l.height, 4);
    EXPECT_EQ(l.GidAt(-2, -2), 1u);
    EXPECT_EQ(l.GidAt(-1, -1), 4u);
    EXPECT_EQ(l.GidAt(0, 0), 5u);
    EXPECT_EQ(l.GidAt(1, 1), 6u);
    EXPECT_EQ(l.GidAt(0, -1), 0u);  // between chunks
}

TEST(TiledMap, FaultsNameTheFileAndTheField) {
    struct Case {
        const char* what;
        // Gets the valid map made in the loop and changes one thing in it before it is written.
        std::function<void(json& map, TiledFolder& folder)> spoil;
        std::vector<std::string> expected;  // pieces of the message, after the file name
    };
    // Returns a change that sets one key at the top of the map. The inner lambda copies key and
    // value, since both parameters are gone by the time it runs.
    auto set = [](const char* key, json value) { return [=](json& m, TiledFolder&) { m[key] = value; }; };
    // Cell 4 of a layer 3 wide is column 1, row 1, which gives the (1, 1) in the gid message. The
    // messages about files that cannot be opened are checked in two pieces, the fault and the file
    // name, so the rows need not know the temporary folder.
    const std::vector<Case> cases = {
        {"missing field", [](json& m, TiledFolder&) { m.erase("tilewidth"); }, {"missing \"tilewidth\""}},
        {"orientation", set("orientation", "isometric"), {"orientation: \"isometric\" maps are not supported"}},
        {"wrong type", set("width", "10"), {"width: expected an integer, got a string"}},
        {"bad version", set("version", json::array()), {"version: expected a string or a number"}},
        {"gid without tileset",
         [](json& m, TiledFolder&) { m["layers"][0]["data"][4] = 99; },
         {"layer \"Ground\": data: cell (1, 1): gid 99 is in no tileset"}},
        {"cell count",
         [](json& m, TiledFolder&) { m["layers"][0]["data"].erase(0); },
         {"layer \"Ground\": data: holds 5 cells, expected 6"}},
        {"cell type",
         [](json& m, TiledFolder&) { m["layers"][0]["data"][0] = "1"; },
         {"data: cell 0: expected an integer"}},
        {"corrupt zlib",
         [](json& m, TiledFolder&) {
             m["layers"][0].update({{"encoding", "base64"}, {"compression", "zlib"}, {"data", "AAAAAAAA"}});
         },
         {"layer \"Ground\": data: not valid zlib data"}},
        {"unknown compression",
         [](json& m, TiledFolder&) {
             m["layers"][0].update({{"encoding", "base64"}, {"compression", "lz4"}, {"data", ""}});
         },
         {"compression: unknown compression \"lz4\""}},
        {"layer type",
         [](json& m, TiledFolder&) { m["layers"][0]["type"] = "hexlayer"; },
         {"layer \"Ground\": type: unknown layer type"}},
        {"missing tileset file",
         [](json& m, TiledFolder&) {
             m["tilesets"] = {{{"firstgid", 1}, {"source", "nope.tsj"}}};
         },
         {"tilesets[0]: source: cannot open tileset", "nope.tsj"}},
        {"missing template file",
         [](json& m, TiledFolder&) { m["layers"][1]["objects"][0]["template"] = "gone.tj"; },
         {"layer \"Things\": object 1 \"spike\": template: cannot open template", "gone.tj"}},
        {"object field type",
         [](json& m, TiledFolder&) { m["layers"][1]["objects"][0]["x"] = "left"; },
         {"object 1 \"spike\": x: expected a number, got a string"}},
        {"object bool",
         [](json& m, TiledFolder&) { m["layers"][1]["objects"][0]["visible"] = 1; },
         {"object 1 \"spike\": visible: expected true or false"}},
        {"property type",
         [](json& m, TiledFolder&) { m["layers"][1]["objects"][0]["properties"][0]["value"] = "fast"; },
         {"object 1 \"spike\": property \"speed\": expected a number, got a string"}},
        {"unknown property type",
         [](json& m, TiledFolder&) { m["layers"][1]["objects"][0]["properties"][0]["type"] = "vector"; },
         {"property \"speed\": unknown property type \"vector\""}},
        {"colour",
         [](json& m, TiledFolder&) {
             m["layers"][1]["objects"][0]["properties"][0] = {{"name", "c"}, {"type", "color"}, {"value", "red"}};
         },
         {"property \"c\": 'red' is not a colour"}},
        {"dangling object ref",
         [](json& m, TiledFolder&) {
             m["layers"][1]["objects"][0]["properties"][0] = {{"name", "next"}, {"type", "object"}, {"value", 42}};
         },
         {"object 1: property \"next\": no object with id 42"}},
        {"tile object gid",
         [](json& m, TiledFolder&) { m["layers"][1]["objects"][0]["gid"] = 50; },
         {"object 1 \"spike\": gid: gid 50 is in no tileset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiledFolder folder;
        json objects = {{{"id", 1},
                         {"name", "spike"},
                         {"x", 0},
                         {"y", 0},
                         {"properties", {{{"name", "speed"}, {"type", "float"}, {"value", 2}}}}}};
        json m = Map(3, 2, {TileLayer("Ground", 3, 2, {1, 0, 0, 1, 1, 1}), ObjectLayer("Things", objects)});
        c.spoil(m, folder);
        std::string path = folder.Write("level.tmj", m);
        try {
            TiledMap::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            std::string msg = e.what();
            // rfind from position 0 asks whether the message starts with the path.
            EXPECT_EQ(msg.rfind(path + ": ", 0), 0u) << msg;
            for (const auto& piece : c.expected) EXPECT_NE(msg.find(piece), std::string::npos) << msg;
        }
    }
}

TEST(TiledMap, FaultsInOtherFilesNameThoseFiles) {
    TiledFolder folder;
    // The map is written once and stays the same; each row rewrites the tileset it points to. The
    // message must name t.tsj, the file that holds the fault, and not the map that was loaded.
    std::string map =
        folder.Write("m.tmj", Map(1, 1, {TileLayer("G", 1, 1, {0})}, {{{"firstgid", 1}, {"source", "t.tsj"}}}));
    struct Case {
        std::string file, text, expected;
    };
    // The first text has its extra comma after a line break, so the line number in the message, 2,
    // is counted in the tileset file. The others parse, and fail on a missing field and on 1.5 for
    // an int.
    const Case cases[] = {
        {"t.tsj", "{\"name\": \"t\",\n \"tilewidth\": 16,, }", "t.tsj: malformed JSON: parse error at line 2"},
        {"t.tsj", R"({"name": "t", "tilewidth": 16, "tilecount": 4})", "t.tsj: missing \"tileheight\""},
        {"t.tsj",
         R"({"name": "t", "tilewidth": 16, "tileheight": 16, "tilecount": 4, "tiles": [{"id": 1, "properties": [{"name": "n", "type": "int", "value": 1.5}]}]})",
         "t.tsj: tile 1: property \"n\": expected an integer, got the number 1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string file = folder.Write(c.file, c.text);
        try {
            TiledMap::Load(map);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(file, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(TiledMap::Load(folder.Path("absent.tmj")), DataError);
    try {
        TiledMap::Load(folder.Write("bad.tmj", std::string("{\"width\": 3,")));
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.tmj: malformed JSON"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace ch
