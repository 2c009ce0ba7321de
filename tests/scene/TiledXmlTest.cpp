// Maps in the editor's XML formats (.tmx, .tsx, .tx), written by hand here so that every part the
// editor can write is covered, also those its export of our maps never uses.
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/DataError.hpp"
#include "platform/scene/TiledMap.hpp"
#include "scene/TiledTestFiles.hpp"

namespace ch {
namespace {

using test::Base64;
using test::json;
using test::TiledFolder;
using test::Tileset;

// Packs each gid as four bytes, lowest byte first, then compresses if asked and always ends in
// base64. Gid 3 becomes 03 00 00 00 whatever the host's byte order. Any compression name other
// than "zlib" or "zstd", the empty one included, leaves the bytes uncompressed.
std::string Bytes(const std::vector<uint32_t>& gids, const std::string& compression) {
    std::vector<uint8_t> raw;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) raw.push_back(static_cast<uint8_t>(g >> (8 * k)));
    if (compression == "zlib") {
        // size goes in as the capacity of the buffer and comes back as the length zlib really
        // used. Without the resize after it, the unused tail of the buffer would be encoded as
        // part of the data.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        std::vector<uint8_t> out(size);
        compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
        out.resize(size);
        return Base64(out);
    }
    if (compression == "zstd") {
        std::vector<uint8_t> out(ZSTD_compressBound(raw.size()));
        // The capacity argument is read before resize shrinks the buffer to the length
        // ZSTD_compress returns.
        out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
        return Base64(out);
    }
    return Base64(raw);
}

// Wraps layers in a map whose one tileset is the external tiles.tsj, so a test has to write that
// file beside the map before loading it. attributes replaces the whole default set rather than
// adding to it, which lets a case leave out width or infinite. Both strings go in unescaped.
std::string MapXml(const std::string& inside, const std::string& attributes = R"(width="3" height="2" infinite="0")") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" )" +
           attributes + R"( tilewidth="16" tileheight="16" nextobjectid="20">
 <tileset firstgid="1" source="tiles.tsj"/>
)" + inside +
           "\n</map>\n";
}

// Two rows of three cells, row by row: empty cells, plain gids and gids with flip flags. Gid 8 is
// the last one an 8-tile set starting at 1 covers. The tests compare loaded cells with these
// values directly, so the flags must survive loading.
const std::vector<uint32_t> kGids = {1, 0, 8 | kGidFlipH, 2 | kGidFlipV | kGidFlipD, 0, 3};

TEST(TiledXml, EveryCellEncodingGivesTheSameCells) {
    TiledFolder folder;
    // In an external tileset the first gid belongs to the map's reference to it, so the builder's
    // own firstgid is taken out.
    folder.Write("tiles.tsj", [] {
        json t = Tileset(1);
        t.erase("firstgid");
        return t;
    }());
    std::string csv, elements;
    for (size_t i = 0; i < kGids.size(); ++i) {
        // Row ends fall after indexes 2 and 5. Index 2 gets a comma and a line break, while the
        // last cell gets only the line break, so no empty seventh cell appears.
        csv += std::to_string(kGids[i]) + (i + 1 < kGids.size() ? (i % 3 == 2 ? ",\n" : ",") : "\n");
        // An empty cell is written as a tile element without a gid, which has to load as 0.
        elements += kGids[i] ? "<tile gid=\"" + std::to_string(kGids[i]) + "\"/>" : "<tile/>";
    }
    struct Case {
        const char* what;
        std::string data;
    };
    // The plain base64 case is padded with line breaks and spaces, so it also checks that
    // whitespace around the data is ignored.
    const Case cases[] = {
        {"csv", "<data encoding=\"csv\">\n" + csv + "</data>"},
        {"elements", "<data>" + elements + "</data>"},
        {"base64", "<data encoding=\"base64\">\n   " + Bytes(kGids, "") + "\n  </data>"},
        {"zlib", "<data encoding=\"base64\" compression=\"zlib\">" + Bytes(kGids, "zlib") + "</data>"},
        {"zstd", "<data encoding=\"base64\" compression=\"zstd\">" + Bytes(kGids, "zstd") + "</data>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiledMap map = TiledMap::Load(folder.Write(
            "m.tmx", MapXml(R"(<layer id="1" name="Ground" width="3" height="2">)" + c.data + "</layer>")));
        // An assert rather than an expect, because the next lines index the first layer.
        ASSERT_EQ(map.layers.size(), 1u);
        EXPECT_EQ(map.layers[0].name, "Ground");
        EXPECT_EQ(map.layers[0].gids, kGids);
    }

    // An infinite map: chunks of any encoding, joined as in JSON.
    std::string chunks = R"(<data encoding="base64" compression="zstd">
   <chunk x="-2" y="-2" width="2" height="2">)" +
                         Bytes({1, 2, 3, 4}, "zstd") + R"(</chunk>
   <chunk x="0" y="0" width="2" height="2">)" +
                         Bytes({5, 0, 0, 6}, "zstd") + "</chunk>\n  </data>";
    // The attributes are passed in full here, since the default ones say infinite="0".
    TiledMap inf = TiledMap::Load(
        folder.Write("inf.tmx", MapXml(R"(<layer id="1" name="G" width="4" height="4">)" + chunks + "</layer>",
                                       R"(width="4" height="4" infinite="1")")));
    EXPECT_TRUE(inf.infinite);
    const TiledLayer& l = inf.layers[0];
    // The 2 x 2 chunks at (-2, -2) and (0, 0) together span -2 to 1 on each axis, hence a start of
    // -2 and a width of 4.
    EXPECT_EQ(l.startX, -2);
    EXPECT_EQ(l.width, 4);
    // Coordinates are the map's own, negative ones included: (-1, -1) is the last cell of the
    // first chunk, and (1, 1) the last of the second.
    EXPECT_EQ(l.GidAt(-1, -1), 4u);
    EXPECT_EQ(l.GidAt(1, 1), 6u);
    // Column 0, row -1 lies inside the joined area but in neither chunk, so it reads as empty.
    EXPECT_EQ(l.GidAt(0, -1), 0u);
}

// Maps, tilesets, templates and art sit in separate folders, so each relative path only resolves
// if it is taken from the file that contains it.
TEST(TiledXml, TilesetsTemplatesObjectsAndPropertiesOfEitherFormat) {
    TiledFolder folder;
    // An XML tileset with a tile's class, properties, shape and animation; a JSON template on it.
    folder.Write("sets/terrain.tsx", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="terrain" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <properties><property name="biome" value="cave"/></properties>
 <image source="../art/terrain.png" width="64" height="32"/>
 <tile id="1"/>
 <tile id="5" type="Crate">
  <properties><property name="hp" type="int" value="1"/></properties>
  <objectgroup draworder="index"><object id="1" x="0" y="8" width="16" height="8"/></objectgroup>
  <animation><frame tileid="5" duration="100"/><frame tileid="6" duration="100"/></animation>
 </tile>
</tileset>
)"));
    // The explicit std::string picks the text overload of Write; a bare literal would convert
    // equally well to json and be ambiguous. The template's object has no type, and its gid 6 in a
    // set starting at 1 means local tile 5, the Crate. Its hp of 2 competes with the tile's hp of
    // 1.
    folder.Write("templates/crate.tx", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../sets/terrain.tsx"/>
 <object name="crate" gid="6" width="16" height="16">
  <properties>
   <property name="hp" type="int" value="2"/>
   <property name="loot" type="file" value="loot/gold.json"/>
  </properties>
 </object>
</template>
)"));
    folder.Write("templates/spike.tj", json{{"type", "template"}, {"object", {{"name", "spike"}, {"type", "Spike"}}}});
    std::string objects = R"(
 <group id="5" name="Deco" offsetx="16" visible="0">
  <objectgroup id="2" name="Things">
   <object id="1" template="../templates/crate.tx" x="32" y="48"/>
   <object id="2" template="../templates/spike.tj" x="8" y="8"><properties><property name="on" type="bool" value="true"/></properties></object>
   <object id="3" name="rock" type="Solid" x="16" y="16"><polygon points="0,0 32,0 0,16"/></object>
   <object id="4" name="pond" x="16" y="16" width="16" height="32"><ellipse/></object>
   <object id="5" name="spawn" x="32" y="64">
    <properties>
     <property name="target" type="object" value="3"/>
     <property name="tint" type="color" value="#80ff0000"/>
     <property name="speed" type="float" value="4"/>
     <property name="note">two
lines</property>
     <property name="shape" type="class" propertytype="Box">
      <properties>
       <property name="w" type="int" value="2"/>
       <property name="inner" type="class" propertytype="Pad"><properties><property name="on" type="bool" value="true"/></properties></property>
      </properties>
     </property>
     <property name="path" type="list"><item type="int" value="1"/><item type="float" value="2.5"/></property>
    </properties>
    <point/>
   </object>
   <object id="6" name="sign" x="0" y="0" width="64" height="16"><text wrap="1">Hi there</text></object>
  </objectgroup>
 </group>
 <imagelayer id="6" name="Sky"><image source="../art/sky.png" width="64" height="64"/></imagelayer>)";
    // The inline set takes gids 1 to 8 and the external one starts at 9, unlike in the template,
    // where the same set starts at 1.
    std::string map = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="8" height="4" tilewidth="16" tileheight="16" infinite="0" backgroundcolor="#336699">
 <properties><property name="gravity" type="float" value="10"/></properties>
 <tileset firstgid="1" name="plain" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source="t.png" width="64" height="32"/>
 </tileset>
 <tileset firstgid="9" source="../sets/terrain.tsx"/>)" +
                      objects + "\n</map>\n";
    TiledMap m = TiledMap::Load(folder.Write("maps/level.tmx", map));

    ASSERT_EQ(m.tilesets.size(), 2u);
    EXPECT_EQ(m.tilesets[0].name, "plain");
    const TiledTileset& terrain = m.tilesets[1];
    EXPECT_EQ(terrain.firstGid, 9);
    // Comparing paths does not resolve "..", so the loader must already have reduced
    // "../art/terrain.png", seen from sets/, to its plain form.
    EXPECT_EQ(std::filesystem::path(terrain.imagePath), std::filesystem::path(folder.Path("art/terrain.png")));
    ASSERT_NE(terrain.Tile(5), nullptr);
    EXPECT_EQ(terrain.Tile(5)->cls, "Crate");
    EXPECT_EQ(terrain.Tile(5)->shapes.size(), 1u);
    EXPECT_EQ(terrain.Tile(5)->animation.size(), 2u);
    EXPECT_EQ(FindProperty(terrain.properties, "biome")->value, "cave");
    EXPECT_EQ(FindProperty(m.properties, "gravity")->value, 10.0);
    EXPECT_EQ(m.backgroundColor, "#336699");

    // The group yields no layer of its own. Its name, offset and hidden state show up on the
    // object layer inside it, which sets none of these itself except its name.
    ASSERT_EQ(m.layers.size(), 2u);
    const TiledLayer& things = m.layers[0];
    EXPECT_EQ(things.path, "Deco/Things");
    EXPECT_FALSE(things.visible);
    EXPECT_EQ(things.offsetX, 16);
    EXPECT_EQ(m.layers[1].kind, TiledLayer::Image);
    EXPECT_EQ(std::filesystem::path(m.layers[1].imagePath), std::filesystem::path(folder.Path("art/sky.png")));

    const TiledObject* crate = m.FindObject(1);
    ASSERT_NE(crate, nullptr);
    // Local tile 5 in a set that starts at 9 gives 9 + 5 = 14.
    EXPECT_EQ(crate->gid, 14u);  // the template's gid moved onto the map's set
    // Neither the placed object nor its template names a class, so it comes from the tile.
    EXPECT_EQ(crate->cls, "Crate");
    // The template's value wins over the tile's 1.
    EXPECT_EQ(FindProperty(crate->properties, "hp")->value, 2);
    // The file is named relative to the template, and is rewritten to be relative to the map's
    // folder.
    EXPECT_EQ(FindProperty(crate->properties, "loot")->value, "../templates/loot/gold.json");
    // A tile object's position is its bottom left corner, so the 16 px crate at (32, 48) has its
    // centre at (40, 40). The group's offset makes that (56, 40). In tiles, with y counted up from
    // the bottom of the 64 px high map, this is 56 / 16 = 3.5 and (64 - 40) / 16 = 1.5.
    EXPECT_EQ(crate->worldOrigin, Vec2(3.5f, 1.5f));  // offset of the group included
    EXPECT_EQ(m.FindObject(2)->cls, "Spike");
    EXPECT_EQ(FindProperty(m.FindObject(2)->properties, "on")->value, true);
    EXPECT_EQ(m.FindObject(3)->kind, TiledShape::Polygon);
    EXPECT_EQ(m.FindObject(3)->points.size(), 3u);
    EXPECT_EQ(m.FindObject(4)->kind, TiledShape::Ellipse);
    EXPECT_EQ(m.FindObject(6)->text["text"], "Hi there");
    EXPECT_EQ(m.FindObject(6)->text["wrap"], true);

    const TiledObject* spawn = m.FindObject(5);
    EXPECT_EQ(spawn->kind, TiledShape::Point);
    const auto& p = spawn->properties;
    // An object property holds the id of its target, and looking that id up must give the very
    // same object.
    EXPECT_EQ(m.FindObject(FindProperty(p, "target")->value.get<int>()), m.FindObject(3));
    EXPECT_EQ(FindProperty(p, "tint")->value, "#80ff0000");
    // The text is "4", so only the declared type can make this a float.
    EXPECT_TRUE(FindProperty(p, "speed")->value.is_number_float());
    // This property has no value attribute; its value is the element's text, line break included.
    EXPECT_EQ(FindProperty(p, "note")->value, "two\nlines");
    EXPECT_EQ(FindProperty(p, "shape")->propertyType, "Box");
    // Class members become plain JSON keyed by name, nested classes too, and the inner class's
    // type name is not part of the value.
    EXPECT_EQ(FindProperty(p, "shape")->value, (json{{"w", 2}, {"inner", {{"on", true}}}}));
    // List items, unlike class members, stay wrapped in an object, with the content under "value".
    EXPECT_EQ(FindProperty(p, "path")->value[1]["value"], 2.5);
}

// Faults of the XML forms read like those of JSON: file, then the object or field, then what.
TEST(TiledXml, FaultsNameTheFileAndTheField) {
    struct Case {
        const char* what;
        std::string mapText;
        std::string tsx;  // written as t.tsx when not empty
        // A fragment to be found anywhere in the message; the file at its start is checked
        // separately.
        std::string expected;
    };
    // Leaves both the layer and its data element open, so each case supplies the cells and the
    // closing tags.
    const std::string ground = R"(<layer id="1" name="Ground" width="3" height="2"><data encoding="csv">)";
    auto props = [](const std::string& inside) {
        return R"(<objectgroup id="2" name="Things"><object id="1" name="spike" x="0" y="0"><properties>)" + inside +
               "</properties></object></objectgroup>";
    };
    // One class property with 100 more inside it, well past the limit of 64. The closing tags
    // balance, so the nesting is what gets reported and not malformed XML.
    std::string deepClass = R"(<property name="c" type="class">)";
    for (int i = 0; i < 100; ++i) deepClass += R"(<properties><property name="c" type="class">)";
    for (int i = 0; i < 100; ++i) deepClass += "</property></properties>";
    deepClass += "</property>";
    // Expanded, b would be 8 x 10 = 80 letters.
    std::string entity = R"(<!DOCTYPE map [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)";
    // Indexes in the expected messages count from 0: "cell 2" is the third csv entry, "(2, 0)" is
    // column then row, and "point 1" is the second point. The tileset cases swap the 9 characters
    // of "tiles.tsj" for "t.tsx", so the map itself stays valid.
    const std::vector<Case> cases = {
        {"malformed", MapXml(ground + "1,0,0</layer>"), "", "m.tmx: malformed XML: "},
        {"line of a malformed file", "<map>\n<layer>\n<data></layer>", "", "(line 3)"},
        {"wrong root", "<tileset name=\"t\"/>", "", "m.tmx: expected a Tiled map (<map>), got a <tileset>"},
        {"text as a number", MapXml("", R"(width="ten" height="2")"), "",
         "m.tmx: width: expected an integer, got a string"},
        {"entities do not expand", entity + MapXml("", R"(width="&b;" height="2")"), "", "width: expected an integer"},
        {"missing field", MapXml("", R"(height="2")"), "", "m.tmx: missing \"width\""},
        {"cell count", MapXml(ground + "1,0,0,1,1</data></layer>"), "",
         "layer \"Ground\": data: holds 5 cells, expected 6"},
        {"cell text", MapXml(ground + "1,0,x,1,1,1</data></layer>"), "",
         "layer \"Ground\": data: cell 2: expected an integer"},
        {"unknown gid", MapXml(ground + "1,0,99,1,1,1</data></layer>"), "",
         "data: cell (2, 0): gid 99 is in no tileset"},
        {"corrupt zlib",
         MapXml(
             R"(<layer id="1" name="Ground" width="3" height="2"><data encoding="base64" compression="zlib">AAAAAAAA</data></layer>)"),
         "", "layer \"Ground\": data: not valid zlib data"},
        {"flag", MapXml(R"(<layer id="1" name="Ground" width="3" height="2" visible="yes"/>)"), "",
         "layer \"Ground\": visible: expected true or false"},
        {"int property", MapXml(props(R"(<property name="n" type="int" value="1.5"/>)")), "",
         "object 1 \"spike\": property \"n\": expected an integer, got the number 1.5"},
        {"bool property", MapXml(props(R"(<property name="b" type="bool" value="yes"/>)")), "",
         "property \"b\": expected true or false, got a string"},
        {"unknown property type", MapXml(props(R"(<property name="v" type="vector" value="1"/>)")), "",
         "property \"v\": unknown property type \"vector\""},
        {"class nesting", MapXml(props(deepClass)), "", "<property>: class properties nest deeper than 64 levels"},
        {"missing template",
         MapXml(R"(<objectgroup id="2" name="Things"><object id="1" template="gone.tx"/></objectgroup>)"), "",
         "object 1: template: cannot open template"},
        {"bad points",
         MapXml(
             R"(<objectgroup id="2" name="Things"><object id="1" type="Solid" x="0" y="0"><polygon points="0,0 a,1 2,2"/></object></objectgroup>)"),
         "", "object 1: polygon: point 1: x: expected a number"},
        {"tileset file malformed", MapXml("").replace(MapXml("").find("tiles.tsj"), 9, "t.tsx"), "<tileset name=\"t\"",
         "t.tsx: malformed XML"},
        {"tileset file field", MapXml("").replace(MapXml("").find("tiles.tsj"), 9, "t.tsx"),
         R"(<tileset name="t" tilewidth="16" tileheight="sixteen" tilecount="4"/>)",
         "t.tsx: tileheight: expected an integer"},
        {"tileset file root", MapXml("").replace(MapXml("").find("tiles.tsj"), 9, "t.tsx"), "<template/>",
         "t.tsx: expected a Tiled tileset (<tileset>), got a <template>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created inside the loop, so the folder is emptied between cases and a t.tsx from one
        // case cannot reach the next.
        TiledFolder folder;
        folder.Write("tiles.tsj", [] {
            json t = Tileset(1);
            t.erase("firstgid");
            return t;
        }());
        if (!c.tsx.empty()) folder.Write("t.tsx", c.tsx);
        std::string path = folder.Write("m.tmx", c.mapText);
        try {
            TiledMap::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            std::string msg = e.what();
            // rfind from position 0 matches only at the start, so the message must open with the
            // full path of the faulty file: the tileset if the case has one, otherwise the map.
            EXPECT_EQ(msg.rfind(c.tsx.empty() ? path : folder.Path("t.tsx"), 0), 0u) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
            // Messages must stay on one line, even for input that spans several.
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
    }
}

}  // namespace
}  // namespace ch
