// The runs through world 1's levels (tests/data/runs/runs.json and the input scripts beside it):
// each replays headless from a fresh save to the level's finish with the points, coins and lives
// it was written with, from the scene list and from the level as the map editor saves it again, in
// JSON and in its XML format (.tmx), which must step alike to the last byte of the trace.
// A run that no longer finishes means the level or the game changed under it: find out which.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    void Replay(const std::string& where, bool trace = false) {
        const RunCase& c = GetParam();
        std::filesystem::remove(Prefs());  // each replay from a fresh save
        ASSERT_EQ(Run(where, c.frames, "", trace, "--seed " + std::to_string(c.seed) + " --input " + kRuns + c.input),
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

// The camera keeps a clean run's player in view with room below to see where a drop lands: the
// feet at least 1.3 units above the view's bottom, the head 3.25 below its top (the display
// covers the top). The view is 720 pixels of 64 a unit high; the level rig is the camera.
TEST_P(WorldRun, TheCameraKeepsTheCleanRunsPlayerInView) {
    const RunCase& c = GetParam();
    if (c.input.find(".clean.") == std::string::npos) GTEST_SKIP() << "clean runs only";
    std::filesystem::remove(Prefs());
    ASSERT_EQ(Run("--scene " + c.scene, c.frames, "", true,
                  "--objects --seed " + std::to_string(c.seed) + " --input " + kRuns + c.input),
              0)
        << RunLog();
    const float half = 720.f / 64.f / 2.f, height = 1.3f;
    for (const Json& f : Trace()) {
        if (f["game"]["state"] != "Playing") continue;
        float camY = 0;
        for (auto& o : f["objects"])
            if (o["name"] == "LevelRig") camY = o["y"];
        const float feet = f["player"]["y"];
        ASSERT_GE(feet - (camY - half), 1.3f) << "frame " << f["frame"] << ": the feet near the bottom";
        ASSERT_GE((camY + half) - (feet + height), 3.25f) << "frame " << f["frame"] << ": the head near the top";
    }
}

TEST_P(WorldRun, FinishesTheLevelAlikeAsTheEditorSavesItInEitherFormat) {
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the map editor (Debian package tiled) is not installed";
    const std::string& scene = GetParam().scene;
    std::string traces[2];
    const char* formats[] = {"json", "tmx"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(formats[i]);
        // The editor writes the file properties of an XML export relative to its working folder.
        std::string folder = dir.File(formats[i]);
        std::filesystem::create_directories(folder);
        std::string saved = folder + "/" + scene + (i == 0 ? ".tmj" : ".tmx");
        std::string cmd = "cd '" + folder + "' && QT_QPA_PLATFORM=offscreen tiled --export-map " + formats[i] + " '" +
                          kData + "/maps/" + scene + ".tmj' '" + saved + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Replay("--map " + saved, true);
        std::ifstream in(dir.File("trace.jsonl"));
        traces[i].assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(traces[0].empty());
    if (traces[0] != traces[1]) {
        size_t at = std::mismatch(traces[0].begin(), traces[0].end(), traces[1].begin(), traces[1].end()).first -
                    traces[0].begin();
        ADD_FAILURE() << "the traces part at frame line "
                      << std::count(traces[0].begin(), traces[0].begin() + at, '\n') + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(World1, WorldRun, ::testing::ValuesIn(Runs()), Name);

}  // namespace
}  // namespace ch
