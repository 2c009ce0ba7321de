// The phone's services in whole headless runs of the FlowTest map: the ad moments of a death and
// of a finish, the double-coins button, the game-services buttons, and the --services option.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/HeadlessRun.hpp"

namespace ch {
namespace {

using ServicesRun = test::HeadlessRun;
using Json = nlohmann::json;

const std::string kPanel = "LevelRig/LevelMenus/GameFinish/";
// Walking right from frame 150 finishes the level at frame 549; its buttons show by 784.
const std::string kWalk = "150 down Right\n";

std::string Profile(test::TempDir& dir, const Json& profile) { return dir.Write("services.json", profile.dump()); }

std::vector<std::string> Shown(const Json& state) {
    return state.contains("ads") ? state["ads"]["shown"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

bool UiShown(const Json& state, const std::string& path) {
    for (auto& e : state["ui"])
        if (e["path"] == path) return true;
    return false;
}

TEST_F(ServicesRun, EveryDeathOffersAnAdAndTheLastLevelOfAWorldNone) {
    std::string services = Profile(dir, {{"interstitial", {{"fill", true}, {"loadFrames", 1}}}});
    struct Case {
        bool lastOfWorld, die;
        std::vector<std::string> shown;
    } cases[] = {
        {false, false, {"interstitial"}},
        {true, false, {}},
        {true, true, {"interstitial"}},  // a death in the last level offers one all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastOfWorld) + std::to_string(c.die));
        std::string map =
            Variant({{"LevelManager.isLastLevelOfWorld", c.lastOfWorld}, {"LevelManager.timer", c.die ? 2 : 300}});
        ASSERT_EQ(Run("--map " + map, 700, c.die ? "" : kWalk, false, "--services " + services), 0) << RunLog();
        Json state = State();
        EXPECT_EQ(Shown(state), c.shown);
        EXPECT_EQ(state["game"]["state"], c.die ? "Dead" : "Finish");
        // The overlay stops the game's time while it is up.
        EXPECT_EQ(state["timeScale"], c.shown.empty() ? 1 : 0);
    }
}

TEST_F(ServicesRun, TheDoubleCoinsVideoCountsTheLevelsCoinsOnce) {
    Store({{"Coins", 40}});
    // Pressed twice: the second press while the video is up shows nothing more.
    std::string script = kWalk + "800 click " + kPanel + "watch2Xcoin\n" + "820 click " + kPanel + "watch2Xcoin\n";
    ASSERT_EQ(Run("--map " + Variant({}), 1200, script, true), 0) << RunLog();
    Json state = State();
    EXPECT_EQ(state["prefs"]["Coins"], 80);
    EXPECT_EQ(state["ads"]["shown"], Json::array({"rewarded"}));
    EXPECT_EQ(state["ads"]["paid"], Json::array({3}));
    auto trace = Trace();
    EXPECT_EQ(trace[900]["timeScale"], 0);  // the video is up for 3 s
    EXPECT_EQ(trace[1100]["timeScale"], 1);
    EXPECT_EQ(trace[900]["prefs"]["Coins"], 40);
}

TEST_F(ServicesRun, WithNothingFilledTheVideoButtonsDoNothingVisibleAndLoseNothing) {
    Store({{"Coins", 40}});
    std::string services = Profile(dir, {{"rewarded", {{"fill", false}}}});
    // Dies at 2 s of play; the revive returns to the checkpoint without a video.
    std::string script = "450 click LevelRig/LevelMenus/Gameover/Buttons/reviveVideoButton\n";
    ASSERT_EQ(Run("--map " + Variant({{"LevelManager.timer", 2}}), 460, script, false, "--services " + services), 0)
        << RunLog();
    Json state = State();
    EXPECT_EQ(state["game"]["state"], "Playing");
    EXPECT_FALSE(state.contains("ads"));
    EXPECT_EQ(state["timeScale"], 1);
    script = kWalk + "800 click " + kPanel + "watch2Xcoin\n";
    ASSERT_EQ(Run("--map " + Variant({}), 1000, script, false, "--services " + services), 0) << RunLog();
    state = State();
    EXPECT_EQ(state["prefs"]["Coins"], 40);
    EXPECT_FALSE(state.contains("ads"));
}

TEST_F(ServicesRun, TheGameServicesButtonsOpenTheirScreensWhenSignedIn) {
    std::string script = kWalk + "800 click " + kPanel + "Buttons/showLeaderboard\n";
    for (bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        std::string services = Profile(dir, {{"gameServices", {{"signedIn", signedIn}}}});
        ASSERT_EQ(Run("--map " + Variant({}), 810, script, false, "--services " + services), 0) << RunLog();
        Json state = State();
        EXPECT_EQ(UiShown(state, "LeaderboardScreen/Close"), signedIn);
        EXPECT_FALSE(UiShown(state, "AchievementsScreen/Close"));
    }
    // The finished level is on the board; the achievements screen shows its unlocks; Escape closes.
    std::string services = Profile(dir, Json::object());
    script = kWalk + "800 click " + kPanel + "Buttons/showAchievement\n";
    ASSERT_EQ(Run("--map " + Variant({}), 805, script, false, "--services " + services), 0) << RunLog();
    Json state = State();
    std::string rows;
    for (auto& e : state["ui"])
        if (e["path"].get<std::string>().rfind("AchievementsScreen/Rows/", 0) == 0)
            rows += e["text"].get<std::string>() + "\n";
    EXPECT_NE(rows.find("[unlocked]  Prima player"), std::string::npos) << rows;
    EXPECT_NE(rows.find("[locked]      Prince of the game"), std::string::npos) << rows;
    script += "803 down Escape\n804 up Escape\n";
    ASSERT_EQ(Run("--map " + Variant({}), 810, script, false, "--services " + services), 0) << RunLog();
    EXPECT_FALSE(UiShown(State(), "AchievementsScreen/Close"));
    EXPECT_EQ(State()["scene"], "variant");  // the back key went to the screen, not home
}

TEST_F(ServicesRun, ABadServicesFileIsOneLineAndExitTwo) {
    for (std::string content : {"", "{\"interstitial\": {\"fill\": 3}}", "[1]", "{\"nope\": 1}"}) {
        SCOPED_TRACE(content);
        std::string file = content.empty() ? dir.File("missing.json") : dir.Write("bad.json", content);
        EXPECT_EQ(Run("--map " + Variant({}), 5, "", false, "--services " + file), 2);
        std::string log = RunLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(content.empty() ? "missing.json" : "bad.json"), std::string::npos) << log;
    }
}

TEST_F(ServicesRun, AMalformedShippedProfileIsOneErrorAndThePlayersProfile) {
    namespace fs = std::filesystem;
    std::string data = dir.File("data");
    fs::create_directories(data);
    for (auto& e : fs::directory_iterator(kData))
        if (e.path().filename() != "services.json") fs::create_symlink(e.path(), fs::path(data) / e.path().filename());
    dir.Write("data/services.json", "{\"rewarded\": {\"fill\": \"yes\"}}");
    std::string script = kWalk + "800 click " + kPanel + "watch2Xcoin\n";
    ASSERT_EQ(Run("--map " + Variant({}), 805, script, false, "--data " + data), 0) << RunLog();
    Json state = State();
    int errors = 0;
    for (auto& l : state["log"]) errors += l["level"] == "error";
    EXPECT_EQ(errors, 1) << RunLog();
    EXPECT_NE(RunLog().find("services.json: rewarded.fill"), std::string::npos) << RunLog();
    EXPECT_EQ(state["ads"]["shown"], Json::array({"rewarded"}));  // the players' rewarded video fills
}

}  // namespace
}  // namespace ch
