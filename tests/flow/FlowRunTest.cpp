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

const std::string kData = CINDER_DATA_DIR;

// Variant and Store prepare the map and the saved values, RunGame plays a number of frames with
// scripted keys, and the tests then read the final state or the trace, which has one entry per
// frame.
class FlowRun : public ::testing::Test, public test::HeadlessRun {
protected:
    void SetUp() override { Log::SetEcho(false); }

    // The FlowTest map with properties of its LevelRig object replaced, saved in the temp folder.
    std::string Variant(const std::map<std::string, Json>& rigProperties) {
        // Only the parsed copy is changed. The file name is fixed, so a second call in the same
        // test replaces the first variant.
        Json map = PortableMap(kData + "/maps/FlowTest.tmj");
        SetProperties(map, "LevelRig", rigProperties);
        return dir.Write("variant.tmj", map.dump(1));
    }

    void Store(const std::map<std::string, int>& keys) {
        // Inside this fixture plain Prefs is the method that gives the store's path, so the class
        // needs its namespace. The store is closed again before the game opens the same file.
        ASSERT_TRUE(ch::Prefs::Open(Prefs()));
        for (auto& [k, v] : keys) ch::Prefs::SetInt(k, v);
        ch::Prefs::Close();
    }
    static bool Logged(const Json& state, const std::string& text) {
        // The state must have a log array, since indexing a const json object does not add a
        // missing key. The whole text of a line has to match.
        for (auto& l : state["log"])
            if (l["text"] == text) return true;
        return false;
    }
    static bool Played(const Json& sfx, const std::string& clip) {
        for (auto& c : sfx)
            if (c == clip) return true;
        return false;
    }
};

TEST_F(FlowRun, WalkingIntoTheFlagFinishesTheLevel) {
    ASSERT_EQ(RunGame("--scene FlowTest", 900, "0 down Right\n"), 0) << RunLog();
    Json s = State();
    // Checked before indexing, because operator[] on a non-const json would quietly add a missing
    // key as null.
    ASSERT_TRUE(s.contains("game") && s.contains("level")) << s.dump();
    EXPECT_EQ(s["game"]["state"], "Finish");
    EXPECT_EQ(s["prefs"]["Coins"], 0);
    EXPECT_EQ(s["prefs"]["Points"], 0);
    EXPECT_EQ(s["prefs"]["Bullets"], 3);
    EXPECT_EQ(s["prefs"]["1"], 2) << "level 2 of world 1 opens";
    EXPECT_TRUE(Logged(s, "Unlock new level"));
    EXPECT_TRUE(Played(s["sfx"], "levelfinished"));
    EXPECT_EQ(s["level"]["checkpoint"], 1) << "the middle checkpoint was passed on the way";
}

TEST_F(FlowRun, TimeRunningOutCostsALife) {
    ASSERT_EQ(RunGame("--map " + Variant({{"LevelManager.timer", 3}}), 330, "", true), 0) << RunLog();
    auto trace = Trace();
    ASSERT_EQ(trace.size(), 330u);
    // Finds the first frame in the Dead state. The timer, the sounds and the stored life are all
    // read from this one entry, so they must have changed by the time the state did.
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

TEST_F(FlowRun, ReturnToTheCheckpointRestoresItsSnapshotAndTime) {
    // The last life: the death resets the stored points to 0, so 500 afterwards can only come
    // from the snapshot taken at the middle checkpoint.
    Store({{"Points", 500}, {"Lives", 1}});
    std::string map = Variant({{"LevelManager.timer", 8}});
    // Right is let go at frame 260, past the middle checkpoint but short of the flag, so the time
    // can run out. With the start at 2 s and 8 s on the timer, death comes near frame 600, which
    // leaves about 200 frames for the return.
    ASSERT_EQ(RunGame("--map " + map, 800, "0 down Right\n260 up Right\n", true), 0) << RunLog();
    auto trace = Trace();
    ASSERT_EQ(trace.size(), 800u);
    int passedAt = -1, timeAtCheckpoint = -1, diedAt = -1;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (passedAt < 0 && trace[i]["level"]["checkpoint"] == 1) {
            passedAt = static_cast<int>(i);
            timeAtCheckpoint = trace[i]["level"]["currentTimer"];
        }
        if (diedAt < 0 && trace[i]["game"]["state"] == "Dead") diedAt = static_cast<int>(i);
    }
    ASSERT_GE(passedAt, 0) << "the middle checkpoint was never passed";
    // This also keeps diedAt from being -1 when it is used as an index below.
    ASSERT_GT(diedAt, passedAt);
    EXPECT_EQ(trace[diedAt]["prefs"]["Points"], 0);
    EXPECT_EQ(trace[diedAt]["prefs"]["Lives"], 3);
    EXPECT_EQ(trace[diedAt]["game"]["isNoLives"], true);

    Json s = State();
    EXPECT_EQ(s["game"]["state"], "Playing") << "back after the stand-in's delay";
    EXPECT_EQ(s["game"]["point"], 500);
    EXPECT_EQ(s["level"]["checkpoint"], 1);
    // Holds only while the restored count has not dropped again, so the length of the run matters
    // here.
    EXPECT_EQ(s["level"]["currentTimer"], timeAtCheckpoint);
    if (s.contains("player")) {
        EXPECT_NEAR(s["player"]["x"].get<double>(), 12, 0.3);
    }
}

TEST_F(FlowRun, KillingTheGameMidLevelLeavesTheStoreReadable) {
    // Deaths every 1.2 s of game time, each a durable write; the run is killed at varied moments.
    std::string map =
        Variant({{"LevelManager.timer", 1}, {"MenuStandIn.continueDelay", 0.2}, {"MenuStandIn.openingTime", 0.0}});
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child's output is thrown away. If execl fails, _exit ends the child at once,
            // without running the test program's own exit work.
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(CINDER_EXE, CINDER_EXE, "--headless", "--map", map.c_str(), "--frames", "100000000", "--prefs",
                  Prefs().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The waits grow from 500 ms to 1350 ms, so the kill lands at a different point of the
        // death cycle in each round. SIGKILL cannot be caught, so the game gets no chance to close
        // its store.
        std::this_thread::sleep_for(std::chrono::milliseconds(500 + 170 * round));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the process is really gone before the store is opened here. A normal exit,
        // or the 127 of a failed execl, would fail the check below.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

        Log::Clear();
        ASSERT_TRUE(ch::Prefs::Open(Prefs()));
        EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << "the store opened clean";
        ch::Prefs::Close();
        // The log above covers only this process. A store put aside by the game itself, when it
        // opened what the previous round left, would show as a file here.
        for (auto& e : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    }
    // Ten frames are far shorter than the 1 s timer, so this run has no death of its own and Lives
    // must come from the killed runs.
    ASSERT_EQ(RunGame("--map " + map, 10), 0) << RunLog();
    EXPECT_TRUE(State()["prefs"].contains("Lives")) << "deaths were stored before the kills";
}

}  // namespace
}  // namespace ch
