// The map checker: each fault that makes a level unplayable, in a small map of its own, comes out
// as one line naming it; every shipped level passes; the command line exits 0 or 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/MapChecker.hpp"
#include "support/HeadlessRun.hpp"

namespace ch {
namespace {

// Spoils copies of the valid FlowTest map in memory, writes them to the test's folder and hands
// the file to the checker.
class MapCheck : public test::HeadlessRun {
protected:
    // Returns a reference into map, so that what callers add or erase changes the map itself. Only
    // the first object layer counts; a map without one throws.
    static Json& Objects(Json& map) {
        for (auto& l : map["layers"])
            if (l["type"] == "objectgroup") return l["objects"];
        throw std::runtime_error("no object layer");
    }
    static void Remove(Json& map, const std::string& cls) {
        Json& objects = Objects(map);
        objects.erase(std::remove_if(objects.begin(), objects.end(), [&](const Json& o) { return o["type"] == cls; }),
                      objects.end());
    }
    // A point object (pixels of the 32 px map, y down) of the class, with string properties.
    static void Add(Json& map, const std::string& cls, double x, double y, Json props = Json::array()) {
        // Takes the next free id and moves the map's counter on, so several added objects stay
        // distinct. FlowTest's counter stands at 7, hence the 'Coin 7' in the expected lines; a
        // second object would be 8.
        Json& objects = Objects(map);
        int id = map["nextobjectid"].get<int>();
        map["nextobjectid"] = id + 1;
        objects.push_back({{"id", id},
                           {"type", cls},
                           {"name", cls + " " + std::to_string(id)},
                           {"x", x},
                           {"y", y},
                           {"point", true},
                           {"properties", props}});
    }
    // Gives one string for each fault found; an empty list means the map passed.
    std::vector<std::string> Check(const std::string& map) {
        AppOptions o;
        o.checkMap = map;
        return MapChecker::Check(o);
    }
};

// Pixel y grows downward, so 340 lies below the ground's surface at 288 and 200 lies above it. A
// coin at pixel 64 is at 64 / 32 = 2, exactly the start checkpoint's x.
TEST_F(MapCheck, EachFaultIsOneLineNamingIt) {
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        std::string expected;  // after "<file>: "
    };
    // FlowTest: ground up to y 3 (pixel 288), the start checkpoint at x 2 (pixel 64).
    const std::vector<Case> cases = {
        {"no player", [](Json& m) { Remove(m, "Player"); }, "map: Player: no player start"},
        {"no checkpoint", [](Json& m) { Remove(m, "CheckPoint"); }, "map: CheckPoint: no checkpoint"},
        {"no finish", [](Json& m) { Remove(m, "GameFinishFlag"); }, "map: GameFinishFlag: no finish flag"},
        {"coin in the ground", [](Json& m) { Add(m, "Coin", 200, 340); },
         "object 7 'Coin 7': position: the pickup starts inside solid ground"},
        {"walker in the ground", [](Json& m) { Add(m, "Walker", 300, 340); },
         "object 7 'Walker 7': position: the enemy starts inside solid ground"},
        {"platform of one waypoint",
         [](Json& m) {
             // The path is a string property holding JSON text; [[0,0]] is a single point, one
             // short of the two a path needs.
             Add(m, "MovingPlatform", 300, 200,
                 {{{"name", "localWaypoints"}, {"type", "string"}, {"value", "[[0,0]]"}}});
         },
         "object 7 'MovingPlatform 7': localWaypoints: 1 waypoint: a path needs two or more"},
        {"outside the map", [](Json& m) { Add(m, "Coin", -40, 200); },
         "object 7 'Coin 7': position: lies outside the map"},
        {"next level not listed",
         [](Json& m) {
             // Reading "properties" of an object without any adds a null entry, over which the
             // inner loop runs zero times. Were the property not found, nothing would be spoilt
             // and the count below would be 0 instead of 1.
             for (auto& o : Objects(m))
                 for (auto& p : o["properties"])
                     if (p["name"] == "LevelManager.nextLevelName") p["value"] = "Nowhere";
         },
         "LevelManager.nextLevelName: 'Nowhere' is not a scene of the scene list"},
        {"coin on a checkpoint's line", [](Json& m) { Add(m, "Coin", 64, 200); },
         "object 7 'Coin 7': position: the pickup is exactly at a checkpoint's x 2"},
        {"load fault", [](Json& m) { Add(m, "Nothing", 100, 100); }, "object 7 'Nothing 7': unknown class 'Nothing'"},
        {"field fault",
         [](Json& m) {
             Add(m, "Coin", 100, 100, {{{"name", "Coin.nope"}, {"type", "int"}, {"value", 1}}});
         },
         "Coin.nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, so faults do not pile up and the first added object gets id 7
        // every time.
        Json map = PortableMap(kData + "/maps/FlowTest.tmj");
        c.spoil(map);
        std::string path = dir.Write(std::string(c.what) + ".tmj", map.dump(1));
        std::vector<std::string> faults = Check(path);
        // Exactly one: a fault must not draw further lines after it, such as a missing player
        // reported twice.
        ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
        // rfind with position 0 matches only at the start, so this asks that the line begin with
        // the file's absolute path.
        EXPECT_EQ(faults[0].rfind(std::filesystem::absolute(path).string() + ": ", 0), 0u) << faults[0];
        EXPECT_NE(faults[0].find(c.expected), std::string::npos) << faults[0];
    }
}

// The three faults are independent: no finish flag, a coin on the checkpoint's x, and a coin in
// the ground. The checker must go on after the first.
TEST_F(MapCheck, EveryFaultIsListedAndTheCommandSaysSo) {
    Json map = PortableMap(kData + "/maps/FlowTest.tmj");
    Remove(map, "GameFinishFlag");
    Add(map, "Coin", 64, 200);
    Add(map, "Coin", 200, 340);
    std::string bad = dir.Write("bad.tmj", map.dump(1));
    EXPECT_EQ(Check(bad).size(), 3u) << ::testing::PrintToString(Check(bad));

    auto run = [&](const std::string& args) {
        // Both output streams go to out.txt, which each run overwrites, so its lines have to be
        // counted before the next run.
        int rc = std::system((std::string(CINDER_EXE) + " " + args + " >" + dir.File("out.txt") + " 2>&1").c_str());
        // system returns a wait status, not the exit code. A program ended by a signal gives -1,
        // which matches none of the expected codes.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(run("--check-map " + bad), 2);
    std::ifstream out(dir.File("out.txt"));
    int lines = 0;
    for (std::string line; std::getline(out, line);) ++lines;
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(run("--check-map " + kData + "/maps/FlowTest.tmj"), 0);
    EXPECT_EQ(run("--check-map " + dir.File("absent.tmj")), 2);
    EXPECT_EQ(run("--check-map " + bad + " --headless"), 2);
}

TEST_F(MapCheck, EveryShippedLevelPasses) {
    int levels = 0;
    for (auto& e : std::filesystem::directory_iterator(kData + "/maps")) {
        if (e.path().extension() != ".tmj") continue;
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_EQ(Check(e.path().string()), std::vector<std::string>{});
        ++levels;
    }
    // Without this, an empty maps folder would pass.
    EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace ch
