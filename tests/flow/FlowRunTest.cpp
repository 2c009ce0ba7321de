// Headless runs of the game on the FlowTest map (or a variant of it written by the test): the
// whole path from input to saved progress, read back from the state object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "support/HeadlessRun.hpp"

namespace ch {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using FlowRun = test::HeadlessRun;

const std::string kGotoCheckPoint = "LevelRig/LevelMenus/Gameover/Buttons/GotoCheckPoint";
const std::string kStartOver = "LevelRig/LevelMenus/Gameover/StartOver/RestartGame";

TEST_F(FlowRun, WalkingIntoTheFlagFinishesTheLevel) {
    ASSERT_EQ(Run("--scene FlowTest", 900, "0 down Right\n"), 0) << RunLog();
    Json s = State();
    ASSERT_TRUE(s.contains("game") && s.contains("level")) << s.dump();
    EXPECT_EQ(s["game"]["state"], "Finish");
    EXPECT_EQ(s["prefs"]["Coins"], 0);
    // The seconds left, counted into points on the finished panel.
    EXPECT_GT(s["level"]["currentTimer"].get<int>(), 100);
    EXPECT_EQ(s["prefs"]["Points"], s["level"]["currentTimer"]);
    EXPECT_EQ(s["prefs"]["Bullets"], 3);
    EXPECT_EQ(s["prefs"]["1"], 2) << "level 2 of world 1 opens";
    EXPECT_TRUE(Logged(s, "Unlock new level"));
    EXPECT_TRUE(Played(s["sfx"], "levelfinished"));
    EXPECT_EQ(s["level"]["checkpoint"], 1) << "the middle checkpoint was passed on the way";
}

TEST_F(FlowRun, TimeRunningOutCostsALife) {
    ASSERT_EQ(Run("--map " + Variant({{"LevelManager.timer", 3}}), 330, "", true), 0) << RunLog();
    auto trace = Trace();
    ASSERT_EQ(trace.size(), 330u);
    size_t death = 0;
    while (death < trace.size() && trace[death]["game"]["state"] != "Dead") ++death;
    ASSERT_LT(death, trace.size()) << "nobody died";
    // Frame numbers count from 1 in the trace; the game starts at 2 s, the count runs 3 s.
    EXPECT_NEAR(trace[death]["frame"].get<int>(), 300, 2);
    EXPECT_TRUE(Played(trace[death]["sfx"], "timeup")) << trace[death]["sfx"];
    EXPECT_TRUE(Played(trace[death]["sfx"], "gameover"));
    EXPECT_EQ(trace[death]["level"]["currentTimer"], 0);
    EXPECT_EQ(trace[death]["prefs"]["Lives"], 2);
    if (trace[death].contains("player")) {
        EXPECT_EQ(trace[death]["player"]["isPlaying"], false);
    }
    EXPECT_EQ(trace[death - 1]["game"]["state"], "Playing");
}

TEST_F(FlowRun, ContinuingFromTheGameOverPanelReturnsToTheCheckpoint) {
    // Points from the store, the middle checkpoint passed, then the time runs out; the continue
    // button comes 2 s after the death (the panel after 1 s, its buttons 1 s later).
    Store({{"Points", 500}});
    std::string map = Variant({{"LevelManager.timer", 8}});
    ASSERT_EQ(Run("--map " + map, 760, "0 down Right\n260 up Right\n735 click " + kGotoCheckPoint + "\n", true), 0)
        << RunLog();
    auto trace = Trace();
    ASSERT_EQ(trace.size(), 760u);
    int passedAt = -1, timeAtCheckpoint = -1, diedAt = -1;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (passedAt < 0 && trace[i]["level"]["checkpoint"] == 1) {
            passedAt = static_cast<int>(i);
            timeAtCheckpoint = trace[i]["level"]["currentTimer"];
        }
        if (diedAt < 0 && trace[i]["game"]["state"] == "Dead") diedAt = static_cast<int>(i);
    }
    ASSERT_GE(passedAt, 0) << "the middle checkpoint was never passed";
    ASSERT_GT(diedAt, passedAt);
    ASSERT_LT(diedAt + 120, 735) << "the continue button shows before the click";
    EXPECT_EQ(trace[diedAt]["prefs"]["Lives"], 2);
    EXPECT_EQ(trace[733]["game"]["state"], "Dead") << "nothing continues by itself";

    Json s = State();
    EXPECT_EQ(s["game"]["state"], "Playing");
    EXPECT_EQ(s["game"]["point"], 500);
    EXPECT_EQ(s["level"]["checkpoint"], 1);
    EXPECT_EQ(s["level"]["currentTimer"], timeAtCheckpoint);
    if (s.contains("player")) {
        EXPECT_NEAR(s["player"]["x"].get<double>(), 12, 0.3);
    }
}

TEST_F(FlowRun, KillingTheGameMidLevelLeavesTheStoreReadable) {
    // A death about every 3 s of game time, each a durable write: the script keeps continuing
    // from the game-over panel (and starts the level over when the lives run out); the run is
    // killed at varied moments.
    std::string map = Variant({{"LevelManager.timer", 1}});
    std::string clicks;
    for (int frame = 0; frame < 120000; frame += 20)
        clicks += std::to_string(frame) + " click " + kGotoCheckPoint + "\n" + std::to_string(frame + 10) + " click " +
                  kStartOver + "\n";
    std::string script = dir.Write("clicks.txt", clicks);
    auto start = [&](const char* frames, const std::string& prefs) {
        pid_t pid = fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(CINDER_EXE, CINDER_EXE, "--headless", "--map", map.c_str(), "--frames", frames, "--prefs",
                  prefs.c_str(), "--input", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // The kills start once a run on this machine, as loaded as it is now, has had its first death
    // (the opening, then the 1 s timer: about frame 190), on a save of its own.
    auto t0 = std::chrono::steady_clock::now();
    pid_t first = start("400", dir.Path() + "/calibrate.db");
    ASSERT_GE(first, 0);
    int firstStatus = 0;
    waitpid(first, &firstStatus, 0);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    auto toFirstDeath = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        pid_t pid = start("100000000", Prefs());
        ASSERT_GE(pid, 0);
        std::this_thread::sleep_for(toFirstDeath + std::chrono::milliseconds(170 * round));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

        Log::Clear();
        ASSERT_TRUE(ch::Prefs::Open(Prefs()));
        EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << "the store opened clean";
        ch::Prefs::Close();
        for (auto& e : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    }
    ASSERT_EQ(Run("--map " + map, 10), 0) << RunLog();
    EXPECT_TRUE(State()["prefs"].contains("Lives")) << "deaths were stored before the kills";
}

}  // namespace
}  // namespace ch
