// A map re-saved by the real editor must read the same: the editor rewrites paths, encodings and
// numbers (a float 4.0 comes back as 4) in its own way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/TiledMap.hpp"
#include "scene/TiledTestFiles.hpp"

namespace ch {
namespace {

namespace fs = std::filesystem;

// Looks for a file named tiled in each folder of PATH, so that the tests skip where the editor is
// missing instead of failing. getenv gives null when PATH is unset, which is turned into an empty
// list; empty entries are passed over.
bool EditorInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && fs::exists(fs::path(dir) / "tiled")) return true;
    return false;
}

// Lets two spellings of one file compare equal: a relative path is taken from the working folder,
// and dots and links are resolved. The weak form also accepts a file that does not exist. An empty
// path stays empty, so "no image" equals only "no image".
std::string Canonical(const std::string& path) {
    return path.empty() ? "" : fs::weakly_canonical(fs::absolute(path)).string();
}

// The editor writes properties sorted by name.
void ExpectSameProperties(std::vector<TiledProperty> a, std::vector<TiledProperty> b, const TiledMap& mapA,
                          const TiledMap& mapB) {
    // Both lists are copies, so sorting them leaves the maps alone. A failed ASSERT leaves only
    // this helper, not the calling test; the size check has to come before the loop, which indexes
    // b by the length of a.
    auto byName = [](const TiledProperty& x, const TiledProperty& y) { return x.name < y.name; };
    std::sort(a.begin(), a.end(), byName);
    std::sort(b.begin(), b.end(), byName);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("property " + a[i].name);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].type, b[i].type);
        // Checked apart from the value because the JSON numbers 4 and 4.0 compare equal, and an
        // int that came back as a float would go unseen.
        EXPECT_EQ(a[i].value.type(), b[i].value.type());
        // A file property is relative to the folder of its map, so the texts differ when the maps
        // lie apart. Each is joined to its own map's folder before the comparison, which is why
        // both maps are passed in.
        if (a[i].type == "file") {
            auto dirA = fs::path(mapA.path).parent_path(), dirB = fs::path(mapB.path).parent_path();
            EXPECT_EQ(Canonical((dirA / a[i].value.get<std::string>()).string()),
                      Canonical((dirB / b[i].value.get<std::string>()).string()));
        } else if (a[i].type == "color") {
            Color ca, cb;
            ASSERT_TRUE(ParseTiledColor(a[i].value.get<std::string>(), &ca));
            ASSERT_TRUE(ParseTiledColor(b[i].value.get<std::string>(), &cb));
            EXPECT_EQ(ca, cb);
        } else {
            EXPECT_EQ(a[i].value, b[i].value);
        }
    }
}

// Compares two loaded maps part by part, then the level geometry built from each. Each list that
// is walked by index has its length checked with ASSERT first. Image paths go through Canonical,
// as the two maps lie in different folders; gids and world positions must be exactly equal.
void ExpectSameMap(const TiledMap& a, const TiledMap& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.tileWidth, b.tileWidth);
    EXPECT_EQ(a.backgroundColor, b.backgroundColor);
    ExpectSameProperties(a.properties, b.properties, a, b);

    ASSERT_EQ(a.tilesets.size(), b.tilesets.size());
    for (size_t i = 0; i < a.tilesets.size(); ++i) {
        const TiledTileset &ta = a.tilesets[i], &tb = b.tilesets[i];
        EXPECT_EQ(ta.firstGid, tb.firstGid);
        EXPECT_EQ(ta.name, tb.name);
        EXPECT_EQ(Canonical(ta.imagePath), Canonical(tb.imagePath));
        ASSERT_EQ(ta.tiles.size(), tb.tiles.size());
        for (size_t k = 0; k < ta.tiles.size(); ++k) {
            EXPECT_EQ(ta.tiles[k].cls, tb.tiles[k].cls);
            EXPECT_EQ(ta.tiles[k].shapes.size(), tb.tiles[k].shapes.size());
            EXPECT_EQ(ta.tiles[k].animation, tb.tiles[k].animation);
        }
    }

    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (size_t i = 0; i < a.layers.size(); ++i) {
        const TiledLayer &la = a.layers[i], &lb = b.layers[i];
        SCOPED_TRACE("layer " + la.path);
        EXPECT_EQ(la.kind, lb.kind);
        EXPECT_EQ(la.path, lb.path);
        EXPECT_EQ(la.visible, lb.visible);
        EXPECT_FLOAT_EQ(la.opacity, lb.opacity);
        EXPECT_EQ(la.offsetX, lb.offsetX);
        EXPECT_EQ(la.offsetY, lb.offsetY);
        EXPECT_EQ(la.parallaxX, lb.parallaxX);
        EXPECT_EQ(la.gids, lb.gids);
        EXPECT_EQ(Canonical(la.imagePath), Canonical(lb.imagePath));
        ExpectSameProperties(la.properties, lb.properties, a, b);
        ASSERT_EQ(la.objects.size(), lb.objects.size());
        for (size_t k = 0; k < la.objects.size(); ++k) {
            const TiledObject &oa = la.objects[k], &ob = lb.objects[k];
            SCOPED_TRACE("object " + std::to_string(oa.id));
            EXPECT_EQ(oa.id, ob.id);
            EXPECT_EQ(oa.name, ob.name);
            EXPECT_EQ(oa.cls, ob.cls);
            EXPECT_EQ(oa.kind, ob.kind);
            EXPECT_EQ(oa.gid, ob.gid);
            // The same template, in either format (the XML one beside the export).
            EXPECT_EQ(fs::path(oa.templatePath).stem(), fs::path(ob.templatePath).stem());
            EXPECT_EQ(oa.worldOrigin, ob.worldOrigin);
            EXPECT_EQ(oa.worldBounds.min, ob.worldBounds.min);
            EXPECT_EQ(oa.worldBounds.max, ob.worldBounds.max);
            EXPECT_EQ(oa.worldPoints, ob.worldPoints);
            EXPECT_EQ(oa.shapes.size(), ob.shapes.size());
            ExpectSameProperties(oa.properties, ob.properties, a, b);
        }
    }

    // The geometry is derived from the maps, so this shows that what a level is built from has
    // come through unchanged too.
    auto ga = BuildLevelGeometry(a), gb = BuildLevelGeometry(b);
    ASSERT_EQ(ga.size(), gb.size());
    for (size_t i = 0; i < ga.size(); ++i) {
        EXPECT_EQ(ga[i].kind, gb[i].kind);
        EXPECT_EQ(ga[i].center, gb[i].center);
        EXPECT_EQ(ga[i].size, gb[i].size);
        EXPECT_EQ(ga[i].points, gb[i].points);
        EXPECT_EQ(ga[i].tag, gb[i].tag);
        EXPECT_EQ(ga[i].layerIndex, gb[i].layerIndex);
    }
}

// Runs the editor in the output's folder: Tiled 1.8 writes the file properties of a TMX export
// relative to its working folder, not to the file it writes.
int RunEditor(const std::string& args, const std::string& outFolder, std::string* log) {
    // outFolder must exist and be absolute: the log path is used after the cd and again from the
    // test's own folder. The offscreen setting lets the Qt program run without a display, and the
    // empty input keeps it from waiting for an answer. The command and the editor's output go to
    // *log, for the message of a failed check; the result is 0 on success.
    std::string logFile = outFolder + "/tiled.log";
    std::string cmd =
        "cd '" + outFolder + "' && QT_QPA_PLATFORM=offscreen tiled " + args + " >'" + logFile + "' 2>&1 </dev/null";
    int rc = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(logFile).rdbuf();
    *log = cmd + "\n" + text.str();
    return rc;
}

// The first match of pattern in the file, replaced.
void Replace(const std::string& path, const std::string& pattern, const std::string& to) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string s = text.str();
    std::smatch m;
    // A pattern that is not found fails the test here, so a change in how the editor writes the
    // reference cannot pass unseen. The new text goes in as it stands; $ has no special meaning in
    // it.
    ASSERT_TRUE(std::regex_search(s, m, std::regex(pattern))) << pattern << " in " << path;
    s.replace(static_cast<size_t>(m.position(0)), static_cast<size_t>(m.length(0)), to);
    std::ofstream(path, std::ios::trunc) << s;
}

TEST(TiledExport, AMapExportedAsTmxReadsTheSame) {
    if (!EditorInstalled())
        GTEST_SKIP() << "the Tiled editor (Debian package tiled) is not installed: cannot export the map";
    const std::string in = std::string(CINDER_TEST_DIR) + "/data/maps/tiled_roundtrip.tmj";
    const std::string tileset = std::string(CINDER_TEST_DIR) + "/data/maps/tiled/terrain.tsj";
    TiledMap original = TiledMap::Load(in);
    struct Case {
        const char* what;
        bool tsx;  // the map's tileset exported as XML too, and the map pointed at it
    };
    // The plain export keeps the JSON tileset and template: a map of both formats.
    const Case cases[] = {{"tmx", false}, {"tsx", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the XML tileset and template of one from being found by
        // the other.
        test::TiledFolder folder;
        std::string out = folder.Path("export/roundtrip.tmx"), log;
        fs::create_directories(fs::path(out).parent_path());
        ASSERT_EQ(RunEditor("--export-map tmx '" + in + "' '" + out + "'", fs::path(out).parent_path().string(), &log),
                  0)
            << log;
        // The exported map still names the JSON tileset and template. Both are written in XML
        // beside it and the references in the map are changed to them. The relative name
        // terrain.tsx lands in folderOut because RunEditor changes to that folder first. The sound
        // is given by its full path, which holds wherever the temporary folder is.
        if (c.tsx) {
            std::string folderOut = fs::path(out).parent_path().string();
            ASSERT_EQ(RunEditor("--export-tileset tsx '" + tileset + "' terrain.tsx", folderOut, &log), 0) << log;
            // The editor exports no templates: crate.tj as the editor would write it in XML.
            folder.Write("export/crate.tx",
                         R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="terrain.tsx"/>
 <object name="crate" type="" gid="5" width="16" height="16">
  <properties>
   <property name="hp" type="int" value="5"/>
   <property name="drop" type="file" value=")" +
                             fs::weakly_canonical(std::string(CINDER_TEST_DIR) + "/data/sounds/crate.wav").string() +
                             R"("/>
  </properties>
 </object>
</template>
)");
            // The [^"]* part matches whatever folder the editor wrote and cannot run past the
            // closing quote.
            Replace(out, R"(source="[^"]*terrain\.tsj")", R"(source="terrain.tsx")");
            Replace(out, R"(template="[^"]*crate\.tj")", R"(template="crate.tx")");
        }
        ExpectSameMap(original, TiledMap::Load(out));
    }
}

TEST(TiledExport, EveryShippedLevelExportedAsTmxReadsTheSame) {
    if (!EditorInstalled())
        GTEST_SKIP() << "the Tiled editor (Debian package tiled) is not installed: cannot export the maps";
    test::TiledFolder folder;
    // Counted so that a folder without any .tmj file fails the test rather than passing with
    // nothing compared.
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(std::string(CINDER_TEST_DIR) + "/../data/maps")) {
        if (entry.path().extension() != ".tmj") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string out = folder.Path(entry.path().stem().string() + ".tmx"), log;
        ASSERT_EQ(RunEditor("--export-map tmx '" + entry.path().string() + "' '" + out + "'", folder.dir, &log), 0)
            << log;
        ExpectSameMap(TiledMap::Load(entry.path().string()), TiledMap::Load(out));
        ++levels;
    }
    EXPECT_GT(levels, 0);
}

TEST(TiledExport, AMapResavedByTheEditorReadsTheSame) {
    if (!EditorInstalled())
        GTEST_SKIP() << "the Tiled editor (Debian package tiled) is not installed: cannot re-save the map";
    test::TiledFolder folder;
    std::string in = std::string(CINDER_TEST_DIR) + "/data/maps/tiled_roundtrip.tmj";
    std::string out = folder.Path("resaved/roundtrip.tmj");
    fs::create_directories(fs::path(out).parent_path());
    std::string log = folder.Path("tiled.log");
    std::string cmd =
        "QT_QPA_PLATFORM=offscreen tiled --export-map json '" + in + "' '" + out + "' >'" + log + "' 2>&1 </dev/null";
    int rc = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    ASSERT_EQ(rc, 0) << text.str();
    // A result of 0 is not taken as proof that the map was written; the file itself is looked for,
    // and the editor's output is shown if either check fails.
    ASSERT_TRUE(fs::exists(out)) << text.str();

    TiledMap original = TiledMap::Load(in);
    TiledMap resaved = TiledMap::Load(out);
    ASSERT_EQ(original.layers.size(), 5u);  // the fixture's layers, groups flattened
    ExpectSameMap(original, resaved);
}

}  // namespace
}  // namespace ch
