// The runs through world 1's levels (tests/data/runs/runs.json and the input scripts beside it):
// each replays headless from a fresh save to the level's finish with the points, coins and lives
// it was written with, from the scene list and from the level as the map editor saves it again.
// A run that no longer finishes means the level or the game changed under it: find out which.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/HeadlessRun.hpp"

namespace ch {
namespace {

const std::string kRuns = std::string(CINDER_TEST_DIR) + "/data/runs/";

struct RunCase {
    std::string scene, input;
    int seed = 0, frames = 0, points = 0, coins = 0, lives = 0;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.input; }

std::vector<RunCase> Runs() {
    std::vector<RunCase> out;
    std::ifstream in(kRuns + "runs.json");
    if (!in) return out;
    nlohmann::json runs = nlohmann::json::parse(in);
    for (auto& e : runs["runs"])
        out.push_back({e["scene"], e["input"], e["seed"], e["frames"], e["points"], e["coins"], e["lives"]});
    return out;
}

std::string Name(const ::testing::TestParamInfo<RunCase>& info) {
    std::string n = info.param.input.substr(0, info.param.input.rfind('.'));
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

class WorldRun : public test::HeadlessRun, public ::testing::WithParamInterface<RunCase> {
protected:
    void Replay(const std::string& where) {
        const RunCase& c = GetParam();
        ASSERT_EQ(Run(where, c.frames, "", false, "--seed " + std::to_string(c.seed) + " --input " + kRuns + c.input),
                  0)
            << RunLog();
        Json s = State();
        ASSERT_TRUE(s.contains("game")) << "not in a level at the end: " << s["scene"];
        EXPECT_EQ(s["game"]["state"], "Finish") << "the player at x " << s["player"]["x"] << ", y " << s["player"]["y"];
        EXPECT_EQ(s["game"]["point"], c.points);
        EXPECT_EQ(s["game"]["coin"], c.coins);
        EXPECT_EQ(s["prefs"].value("Points", -1), c.points) << "the finish stores the points";
        EXPECT_EQ(s["prefs"].value("Lives", 3), c.lives) << "lives left (3: none lost)";
        for (auto& l : s["log"]) EXPECT_NE(l["level"], "error") << l["text"];
    }
};

TEST(WorldRuns, EveryLevelOfTheWorldHasACleanRunAndOneThatContinues) {
    auto runs = Runs();
    for (int level = 1; level <= 4; ++level) {
        std::string scene = "Level1_" + std::to_string(level);
        SCOPED_TRACE(scene);
        int clean = 0, continued = 0;
        for (auto& r : runs) {
            if (r.scene != scene) continue;
            clean += r.lives == 3;
            continued += r.lives == 2;
        }
        EXPECT_EQ(clean, 1);
        EXPECT_EQ(continued, 1);
    }
}

TEST_P(WorldRun, FinishesTheLevel) { Replay("--scene " + GetParam().scene); }

TEST_P(WorldRun, FinishesTheLevelAsTheEditorSavesIt) {
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the map editor (Debian package tiled) is not installed";
    std::string map = kData + "/maps/" + GetParam().scene + ".tmj";
    std::string saved = dir.File(GetParam().scene + ".tmj");
    std::string cmd = "QT_QPA_PLATFORM=offscreen tiled --export-map json '" + map + "' '" + saved + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Replay("--map " + saved);
}

INSTANTIATE_TEST_SUITE_P(World1, WorldRun, ::testing::ValuesIn(Runs()), Name);

}  // namespace
}  // namespace ch
