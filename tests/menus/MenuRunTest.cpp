// The screens played headless from an input script that clicks their buttons, read back from the
// trace: a level from its opening through a pause, a death and a return to the checkpoint to the
// finish and the next level; and the main menu, into a level and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessRun.hpp"

namespace ch {
namespace {

using MenuRun = test::HeadlessRun;
using Json = nlohmann::json;

const std::string kMenus = "LevelRig/LevelMenus/";

std::string Click(int frame, const std::string& menuPath) {
    return std::to_string(frame) + " click " + kMenus + menuPath + "\n";
}

const std::string kHidden = "(not shown)";

// The text of the shown label or button at this path, or kHidden.
std::string Ui(const Json& frame, const std::string& path) {
    for (auto& e : frame["ui"])
        if (e["path"] == path) return e["text"].get<std::string>();
    return kHidden;
}

// The first trace index from `from` on where pred holds; -1 when none.
template <class Pred>
int First(const std::vector<Json>& trace, int from, Pred pred) {
    for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i)
        if (pred(trace[i])) return i;
    return -1;
}

TEST_F(MenuRun, ALevelThroughItsScreens) {
    // FlowTest's next level is Playground.
    std::string map = Variant({{"LevelManager.timer", 9}});
    const std::string script = "150 down Right\n" + Click(200, "GUI/Pause") + Click(260, "GamePause/Pause") +
                               "262 up Right\n" + Click(870, "Gameover/Buttons/GotoCheckPoint") + "875 down Right\n" +
                               Click(1440, "GameFinish/Buttons/NextLevel");
    ASSERT_EQ(Run("--map " + map, 1460, script, true), 0) << RunLog();
    auto trace = Trace();
    ASSERT_EQ(trace.size(), 1460u);
    auto state = [&](int i) { return trace[i]["game"]["state"].get<std::string>(); };

    // The opening: the start panel with the level's name, then play at 2 s with the display.
    EXPECT_EQ(Ui(trace[10], kMenus + "Startmenu/Title/Text"), "Flow Test");
    EXPECT_EQ(Ui(trace[10], kMenus + "Startmenu/Lives/Text"), "x3");
    EXPECT_EQ(Ui(trace[10], kMenus + "GUI/Points/Text"), kHidden);
    int begun = First(trace, 0, [](const Json& f) { return f["game"]["state"] == "Playing"; });
    ASSERT_GE(begun, 0);
    EXPECT_NEAR(begun, 120, 2);
    ASSERT_NE(Ui(trace[begun + 1], kMenus + "GUI/Points/Text"), kHidden);
    EXPECT_EQ(Ui(trace[begun + 1], kMenus + "GUI/Points/Text"), "0000000");
    EXPECT_EQ(Ui(trace[begun + 1], kMenus + "GUI/Lives/Text"), "x3");
    EXPECT_EQ(Ui(trace[begun + 1], kMenus + "Startmenu/Title/Text"), kHidden);

    // Paused from frame 200 to 260: time stands, the running player stands.
    EXPECT_EQ(trace[201]["timeScale"], 0);
    EXPECT_NE(Ui(trace[201], kMenus + "GamePause/Pause"), kHidden);
    EXPECT_EQ(trace[201]["player"]["x"], trace[259]["player"]["x"]);
    EXPECT_EQ(trace[201]["time"], trace[259]["time"]);
    EXPECT_EQ(trace[261]["timeScale"], 1);
    EXPECT_GT(trace[262]["player"]["x"].get<double>(), trace[260]["player"]["x"].get<double>()) << "resumed";

    // The time runs out: the display goes, the game-over panel comes 1 s later with the lives
    // before the death, and 1 s after that with those left and the buttons.
    int died = First(trace, 0, [](const Json& f) { return f["game"]["state"] == "Dead"; });
    ASSERT_GT(died, 262);
    ASSERT_LT(died + 130, 870) << "the buttons show before the script clicks";
    EXPECT_EQ(Ui(trace[died], kMenus + "GUI/Points/Text"), kHidden);
    int panel = First(trace, died, [](const Json& f) { return Ui(f, kMenus + "Gameover/Lives/Value") != kHidden; });
    ASSERT_GE(panel, 0);
    EXPECT_NEAR(panel - died, 60, 2);
    EXPECT_EQ(Ui(trace[panel], kMenus + "Gameover/Lives/Value"), "03");
    EXPECT_EQ(Ui(trace[panel], kMenus + "Gameover/Buttons/GotoCheckPoint"), kHidden);
    int ticked = First(trace, panel, [](const Json& f) { return Ui(f, kMenus + "Gameover/Lives/Value") == "02"; });
    ASSERT_GE(ticked, 0);
    EXPECT_NEAR(ticked - panel, 60, 2);
    EXPECT_EQ(Ui(trace[ticked], kMenus + "Gameover/Buttons/GotoCheckPoint"), "Continue");
    EXPECT_EQ(state(868), "Dead") << "nothing continues by itself";

    // Continue: back at the checkpoint, playing.
    EXPECT_EQ(state(870), "Playing");
    EXPECT_EQ(Ui(trace[871], kMenus + "GUI/Lives/Text"), "x2");
    EXPECT_NEAR(trace[871]["player"]["x"].get<double>(), 2, 0.3);

    // The finish: 2 s later the panel counts the seconds left into points, one a frame with
    // the counting sound, then shows its buttons.
    int finished = First(trace, 871, [](const Json& f) { return f["game"]["state"] == "Finish"; });
    ASSERT_GT(finished, 871) << "the flag was never reached";
    int left = trace[finished]["level"]["currentTimer"];
    ASSERT_GT(left, 0);
    int shown =
        First(trace, finished, [](const Json& f) { return Ui(f, kMenus + "GameFinish/Time/Value") != kHidden; });
    ASSERT_GE(shown, 0);
    EXPECT_NEAR(shown - finished, 120, 2);
    int buttons =
        First(trace, shown, [](const Json& f) { return Ui(f, kMenus + "GameFinish/Buttons/NextLevel") != kHidden; });
    ASSERT_GT(buttons, shown);
    EXPECT_EQ(buttons - shown, left + 2)
        << "it counts from the frame after it shows, the buttons a step after the last";
    EXPECT_EQ(Ui(trace[buttons], kMenus + "GameFinish/Time/Value"), "000");
    EXPECT_EQ(Ui(trace[buttons], kMenus + "GameFinish/Points/Value"), std::to_string(left));
    EXPECT_EQ(trace[buttons]["game"]["point"], left);
    int counts = 0;
    for (int i = shown; i <= buttons; ++i)
        for (auto& clip : trace[i]["sfx"]) counts += clip == "counting";
    EXPECT_EQ(counts, left);
    EXPECT_EQ(trace[buttons]["prefs"]["Points"], left);

    // Next level: the loading overlay, then the next scene.
    EXPECT_NE(Ui(trace[1440], kMenus + "LoadingScreen/Text"), kHidden);
    EXPECT_EQ(trace.back()["scene"], "Playground");
}

TEST_F(MenuRun, TheSplashLeadsToTheMenuWhichPlaysALevelAndTheBackKeyReturnsToIt) {
    // A key skips the splash; then the play button, world 1 and its first level, by object path.
    const std::string script =
        "5 down Return\n6 up Return\n12 click MainMenu/StartMenu/OpenWorldChoose\n"
        "14 click MainMenu/WorldsChoose/World1\n16 click MainMenu/LevelsChoose/World1/Level1_1\n" +
        Click(160, "GUI/Pause") + "170 down Escape\n172 up Escape\n" + Click(176, "LeaveLevel/HomeScene");
    ASSERT_EQ(Run("", 210, script, true), 0) << RunLog();
    auto trace = Trace();
    EXPECT_EQ(trace[0]["scene"], "Splash");
    int menu = First(trace, 0, [](const Json& f) { return f["scene"] == "MainMenu"; });
    ASSERT_GT(menu, 4);
    EXPECT_LT(menu, 10);
    EXPECT_EQ(Ui(trace[menu], "MainMenu/StartMenu/OpenWorldChoose"), "Play");
    EXPECT_EQ(Ui(trace[menu], "MainMenu/StartMenu/Coins/Text"), "25");
    EXPECT_EQ(Ui(trace[15], "MainMenu/LevelsChoose/World1/Level1_1/Number"), "1");
    EXPECT_EQ(Ui(trace[15], "MainMenu/LevelsChoose/World1/Level1_2/Number"), kHidden) << "level 2 is not open yet";
    int level = First(trace, 16, [](const Json& f) { return f["scene"] == "Level1_1"; });
    ASSERT_GT(level, 16);
    EXPECT_LT(level, 24);
    EXPECT_EQ(trace[165]["timeScale"], 0);
    int home = First(trace, 170, [](const Json& f) { return f["scene"] == "MainMenu"; });
    ASSERT_GT(home, 170);
    EXPECT_EQ(trace[home]["timeScale"], 1);
    EXPECT_EQ(Ui(trace.back(), "MainMenu/StartMenu/OpenWorldChoose"), "Play");
}

TEST_F(MenuRun, TheQuitQuestionsYesEndsTheRunWithTheSaveKept) {
    const std::string script = "3 down Escape\n4 up Escape\n6 click MainMenu/StartMenu/quitPage/yes\n";
    ASSERT_EQ(Run("--scene MainMenu", 500, script, true), 0) << RunLog();
    auto trace = Trace();
    EXPECT_LT(trace.size(), 10u) << "the run ends at the yes, not after its 500 frames";
    EXPECT_NE(Ui(trace.back(), "MainMenu/StartMenu/quitPage/yes"), kHidden);
    ASSERT_TRUE(ch::Prefs::Open(Prefs()));
    EXPECT_EQ(ch::Prefs::GetInt("Coins", 0), 25) << "the save was closed and reads back";
    ch::Prefs::Close();
}

}  // namespace
}  // namespace ch
