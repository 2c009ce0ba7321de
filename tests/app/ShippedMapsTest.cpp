// Every shipped map loads without a single fault, and reads the same after a round trip through
// the map editor itself (maps are edited there, so what it writes must mean the same to us).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TiledMap.hpp"
#include "support/TempDir.hpp"

namespace ch {
namespace {

// Sorted because directory order is unspecified; the maps are then tested in the same order on
// every machine.
std::vector<std::string> ShippedMaps() {
    std::vector<std::string> maps;
    for (auto& e : std::filesystem::directory_iterator(Paths::Data("maps")))
        if (e.path().extension() == ".tmj") maps.push_back(e.path().string());
    std::sort(maps.begin(), maps.end());
    return maps;
}

// Boils a map down to what it means to the game, so that two files written differently can be
// compared with a plain ==. Layers and objects stay in their order, which therefore counts;
// properties are keyed by name, so theirs does not.
nlohmann::json Summary(const TiledMap& m) {
    nlohmann::json s;
    s["size"] = {m.width, m.height, m.tileWidth, m.tileHeight};
    for (auto& l : m.layers) {
        nlohmann::json layer{{"name", l.name}, {"kind", static_cast<int>(l.kind)}, {"gids", l.gids}};
        for (auto& o : l.objects) {
            nlohmann::json props = nlohmann::json::object();
            for (auto& p : o.properties) {
                // File paths are written relative to the map's own place: compare where they lead.
                if (p.type == "file" && p.value.is_string())
                    props[p.name] = std::filesystem::weakly_canonical(std::filesystem::path(m.path).parent_path() /
                                                                      p.value.get<std::string>())
                                        .string();
                else
                    props[p.name] = p.value;
            }
            // Origins are rounded to thousandths, so a tiny difference in the written decimals
            // does not count: 3.1996 and 3.2001 both give 3200. A layer without objects gets no
            // such entry.
            layer["objects"].push_back(
                {{"id", o.id},
                 {"class", o.cls},
                 {"name", o.name},
                 {"origin", {std::round(o.worldOrigin.x * 1000), std::round(o.worldOrigin.y * 1000)}},
                 {"props", props}});
        }
        s["layers"].push_back(layer);
    }
    // The collision shapes are compared by their number and the total area of the boxes; shapes of
    // other kinds add 0 to the area and show only in the number.
    double area = 0;
    auto shapes = BuildLevelGeometry(m);
    for (auto& sh : shapes) area += sh.kind == StaticShape::Box ? sh.size.x * sh.size.y : 0;
    s["shapes"] = shapes.size();
    s["boxArea"] = std::round(area * 1000);
    return s;
}

TEST(ShippedMaps, LoadWithoutFaults) {
    auto maps = ShippedMaps();
    ASSERT_FALSE(maps.empty());
    SceneManager::LoadList(Paths::Data("scenes.json"));
    for (auto& path : maps) {
        // Cleared for each map, so an error found below belongs to this map and not to one before
        // it.
        Log::Clear();
        World world;
        std::string error = SceneManager::LoadMapNow(world, path);
        EXPECT_EQ(error, "") << path;
        // A few steps also bring out errors logged only once the objects start running. Warnings
        // do not fail the test.
        for (int i = 0; i < 3; ++i) world.Step();
        for (auto& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << path << ": " << l.text;
    }
}

TEST(ShippedMaps, EveryListedSceneLoadsWithoutFaults) {
    SceneManager::LoadList(Paths::Data("scenes.json"));
    ASSERT_GT(SceneManager::SceneCount(), 0);
    // The order of the list matters here: index 0 is the scene the game opens on.
    EXPECT_EQ(SceneManager::List().At(0)->name, "Splash") << "the game opens on the splash";
    EXPECT_EQ(SceneManager::List().At(1)->name, "MainMenu") << "which leads to the main menu";
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        const std::string& name = SceneManager::List().At(i)->name;
        Log::Clear();
        World world;
        EXPECT_EQ(SceneManager::LoadNow(world, name), "") << name;
        for (int f = 0; f < 3; ++f) world.Step();
        for (auto& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << name << ": " << l.text;
    }
}

TEST(ShippedMaps, SameAfterTheEditorSavesThem) {
    // command -v sets a non-zero status when the program is not found; the test is then skipped,
    // not failed.
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the map editor (Debian package tiled) is not installed";
    test::TempDir dir;
    for (auto& path : ShippedMaps()) {
        // The editor rewrites relative tileset paths for the new place.
        std::string out = dir.File(std::filesystem::path(path).filename().string());
        // The offscreen platform lets the editor run without a display. The quotes keep a path
        // with spaces in one piece.
        std::string cmd =
            "QT_QPA_PLATFORM=offscreen tiled --export-map json '" + path + "' '" + out + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // The copy lies in another folder, so its relative file paths read differently; Summary
        // resolves each against its own map's folder before comparing.
        EXPECT_EQ(Summary(TiledMap::Load(path)), Summary(TiledMap::Load(out))) << path;
    }
}

}  // namespace
}  // namespace ch
