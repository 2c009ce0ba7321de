// The level's screens as shipped: the FlowTest map loaded with its LevelRig and LevelMenus prefab,
// stepped frame by frame, the panels, labels and managers read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "flow/FlowFixture.hpp"
#include "flow/GameManager.hpp"
#include "flow/GlobalValue.hpp"
#include "flow/LevelManager.hpp"
#include "flow/SoundManager.hpp"
#include "menus/FloatingText.hpp"
#include "menus/LoadingSreen.hpp"
#include "menus/MenuManager.hpp"
#include "menus/Menu_GUI.hpp"
#include "menus/Menu_Gamefinish.hpp"
#include "menus/NumberText.hpp"
#include "motion/Player.hpp"
#include "motion/Projectile.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIText.hpp"
#include "platform/ui/UiSystem.hpp"

namespace ch {
namespace {

using test::Played;

// Panels in the order of the visibility table.
const std::vector<std::string> kPanels = {"Startmenu", "GUI", "Gameover", "GameFinish", "GamePause", "GameContinue"};

class LevelScreens : public test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // Keys still held from an earlier test would otherwise act in the first frames of this
        // one.
        Input::Reset();
        SceneManager::LoadList(Paths::Data("scenes.json"));
    }
    void TearDown() override {
        Input::Reset();
        // No load may be left pending for the next test.
        while (SceneManager::IsLoading()) world().Step();
        FlowFixture::TearDown();
    }

    // LoadNow answers with a message, empty on success. An ASSERT in a helper ends only the
    // helper, so the test itself goes on after a failed load.
    void Load(const std::string& scene = "FlowTest") { ASSERT_EQ(SceneManager::LoadNow(world(), scene), ""); }
    // Through the opening: play begins 2 s after the level starts.
    void Play() {
        // Two seconds are 120 frames; the one more carries the level over the boundary.
        Frames(121);
        ASSERT_EQ(gm()->State, GameState::Playing);
    }
    // Steps until the object shows; false when it did not within maxFrames.
    bool WaitFor(const std::string& path, int maxFrames = 200) {
        // Looks before it steps, so an object already showing costs no frame, and stops in the
        // very frame in which the object appears.
        for (int i = 0; i < maxFrames && !Shown(path); ++i) world().Step();
        return Shown(path);
    }
    // Takes two frames, one with the key down and one with it up, so that a second Press of the
    // same key counts as a new press.
    void Press(Key key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }

    // The scene's managers (the fixture's own fields stay unused: the map brings its own).
    static GameManager* gm() { return GameManager::Instance(); }
    static LevelManager* lm() { return LevelManager::Instance(); }
    static MenuManager* menu() { return MenuManager::Instance(); }
    // Paths given to Find, Shown and Text start below this object, the owner of the MenuManager.
    static SceneObject& Menus() { return menu()->Owner(); }
    static SceneObject* Find(const std::string& path) { return Menus().FindChild(path); }
    static bool Shown(const std::string& path) {
        SceneObject* o = Find(path);
        // A path that leads nowhere is a failure in itself. Without this, a renamed panel would
        // quietly satisfy every EXPECT_FALSE(Shown(...)).
        EXPECT_NE(o, nullptr) << path;
        return o && o->ActiveInHierarchy();
    }
    static std::string Text(const std::string& path) {
        SceneObject* o = Find(path);
        UIText* t = o ? o->Get<UIText>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetText() : "";
    }
    // "1" for each shown panel, in kPanels order.
    static std::string Visible() {
        std::string out;
        for (auto& p : kPanels) out += Shown(p) ? '1' : '0';
        return out;
    }
};

// The minus sign is not counted as a digit: -42 in 7 digits is a minus and seven digits. A number
// wider than asked is kept whole, as 123 in 2. INT_MIN has no positive counterpart in int, so it
// checks that the sign is not removed by a plain negation.
TEST(NumberText, PadsWithZerosAndKeepsTheSign) {
    struct Case {
        int value, digits;
        const char* text;
    } cases[] = {{42, 7, "0000042"}, {5, 2, "05"},         {123, 2, "123"},   {7, 3, "007"},
                 {0, 3, "000"},      {-42, 7, "-0000042"}, {-123, 2, "-123"}, {INT_MIN, 2, "-2147483648"}};
    for (auto& c : cases) EXPECT_EQ(ZeroPadded(c.value, c.digits), c.text) << c.value << " in " << c.digits;
}

TEST_F(LevelScreens, PanelsFollowTheOperations) {
    Load();
    ASSERT_NE(menu(), nullptr);
    ASSERT_NE(LoadingSreen::Instance(), nullptr) << "the overlay registered itself";
    EXPECT_FALSE(LoadingSreen::Instance()->Owner().ActiveInHierarchy()) << "and hid itself again";

    // Columns: Startmenu, GUI, Gameover, GameFinish, GamePause, GameContinue.
    struct Step {
        const char* moment;
        std::function<void()> act;
        float wait;  // seconds after the act
        const char* panels;
        float timeScale;
    };
    // The rows share one level and each starts where the last one ended, so their order matters
    // and their times add up: 1.95 s is 117 frames, and 4 more pass the 2 s at which play begins.
    const std::vector<Step> steps = {
        {"level created", [] {}, 0, "100000", 1},
        {"1.95 s: still the start panel", [&] { Run(1.95f); }, 0, "100000", 1},
        {"2 s: play begins", [&] { Frames(4); }, 0, "010000", 1},
        {"pause while running", [] { menu()->Pause(); }, 0, "000010", 0},
        {"paused for a second", [] {}, 1, "000010", 0},
        {"pause while paused", [] { menu()->Pause(); }, 0, "010000", 1},
        {"death: the display goes at once", [] { lm()->KillPlayer(); }, 0, "000000", 1},
        {"the game-over panel 1 s later", [] {}, 1, "001000", 1},
        {"continue", [] { menu()->GotoCheckPoint(); }, 0, "010000", 1},
        {"second death", [] { lm()->KillPlayer(); }, 1.1f, "001000", 1},
        {"declining the continue offer", [] { menu()->levelFailed(); }, 0, "001000", 1},
        {"revive", [] { menu()->reviveVideoButton(); }, 0, "010000", 1},
        {"finish: the display goes at once", [] { gm()->GameFinish(); }, 1.9f, "000000", 1},
        {"the finished panel 2 s later", [] {}, 0.15f, "000100", 1},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.moment);
        s.act();
        Run(s.wait);
        EXPECT_EQ(Visible(), s.panels);
        EXPECT_EQ(Time::TimeScale(), s.timeScale);
    }
    EXPECT_FALSE(LoadingSreen::Instance()->Owner().ActiveInHierarchy());
}

TEST_F(LevelScreens, TheOpeningHandsOverAtTwoSeconds) {
    Load();
    // Stays -1 until play begins, which also ends the loop. If that never happens, the check of
    // the frame below fails.
    int begun = -1;
    bool left = false;
    auto* anim = Find("Startmenu")->Get<Animator>();
    ASSERT_NE(anim, nullptr);
    for (int frame = 0; frame < 150 && begun < 0; ++frame) {
        world().Step();
        // Latched with |=, since the state may be over again by the time the loop ends.
        left |= anim->IsInState("leave");
        if (gm()->State == GameState::Playing) begun = frame;
    }
    // Frames are counted from 0 here, and the tolerance of 1 allows for the boundary falling on
    // either side.
    EXPECT_NEAR(begun, 120, 1);
    EXPECT_TRUE(left) << "the start panel played its \"play\" animation";
    // This 120 is the level's clock in seconds; that the opening also lasts 120 frames is a
    // coincidence.
    EXPECT_EQ(lm()->currentTimer, 120) << "the countdown starts with play";
}

TEST_F(LevelScreens, PauseStopsTheGameAndItsSoundsAndTheKeysFollowTheButtons) {
    Prefs::SetInt(GlobalValue::Lives, 2);
    Load();
    Frames(30);
    Press(Key::P);
    EXPECT_EQ(Time::TimeScale(), 1) << "no pause while the start panel shows";
    Play();
    AudioSource* music = SoundManager::Instance()->MusicSource();
    ASSERT_TRUE(music->IsPlaying());
    Press(Key::P);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(Shown("GamePause"));
    EXPECT_FALSE(music->IsPlaying()) << "the music holds";
    // Both clocks are noted after the pause and compared after two more seconds of frames: the
    // level's countdown and the game time must stand still while the frames go on.
    int timer = lm()->currentTimer;
    double time = Time::GameTime();
    Run(2);
    EXPECT_EQ(lm()->currentTimer, timer);
    EXPECT_EQ(Time::GameTime(), time);
    Press(Key::P);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(Shown("GUI"));
    EXPECT_TRUE(music->IsPlaying()) << "and goes on";

    lm()->KillPlayer();
    // Long enough for the game-over panel, which comes 1 s after the death, to be up when the key
    // is pressed.
    Run(1.5f);
    Press(Key::P);
    EXPECT_EQ(Time::TimeScale(), 1) << "no pause over the game-over panel";
    EXPECT_FALSE(Shown("GamePause"));
}

TEST_F(LevelScreens, TheBackKeyAsksBeforeGoingHomeAlsoWhilePaused) {
    Load();
    Play();
    // Asked in play: the game holds; the back key again (or Stay) goes on as before.
    Press(Key::Escape);
    EXPECT_TRUE(Shown("LeaveLevel"));
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_FALSE(Shown("GUI"));
    Press(Key::P);
    EXPECT_FALSE(Shown("GamePause")) << "no pause under the question";
    Press(Key::Escape);
    EXPECT_FALSE(Shown("LeaveLevel"));
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(Shown("GUI"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "FlowTest");

    // Asked while paused, answered with the keys: Stay has the focus, Left and Return leave.
    Find("GUI/Pause")->SendMessage("Click");
    // The pause must hold before the question is asked, as the answer Stay has to lead back to it
    // and not into play.
    ASSERT_EQ(Time::TimeScale(), 0);
    Press(Key::Escape);
    ASSERT_TRUE(Shown("LeaveLevel"));
    Press(Key::Return);
    EXPECT_TRUE(Shown("GamePause")) << "Stay: back to the pause panel";
    EXPECT_EQ(Time::TimeScale(), 0);
    Press(Key::Escape);
    // Moves the focus off Stay, so that the same Return that kept the player here a moment ago now
    // leaves.
    Press(Key::Left);
    Press(Key::Return);
    // Leaving sets the time going again by itself, although the pause was never lifted.
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(LoadingSreen::Instance()->Owner().ActiveInHierarchy()) << "the overlay goes up first";
    while (SceneManager::IsLoading()) world().Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(LevelScreens, TheFinishedPanelCountsTheSecondsIntoPoints) {
    struct Case {
        int secondsLeft;
        bool lastLevelOfWorld;
    } cases[] = {{0, false}, {57, false}, {3, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        Audio::ClearPlayLog();
        Load();
        lm()->isLastLevelOfWorld = c.lastLevelOfWorld;
        Play();
        gm()->Point = 100;
        gm()->GameFinish();
        // Set after GameFinish, and the panel still opens with the same value about 2 s later: the
        // countdown no longer runs once the level is finished.
        lm()->currentTimer = c.secondsLeft;
        // 1.9 s and then at most 12 frames enclose the 2 s wait from both sides, so a panel that
        // is early fails as well as one that is late.
        Run(1.9f);
        ASSERT_FALSE(Shown("GameFinish"));
        ASSERT_TRUE(WaitFor("GameFinish", 12));
        // The panel starts counting in the frame after it shows; then one second a step, and the
        // buttons one step after the last.
        std::vector<std::string> timerLabels;
        int steps = 0;
        while (!Shown("GameFinish/Buttons") && steps < 200) {
            world().Step();
            ++steps;
            // Notes a label only when it changes, so the list holds each value shown once and in
            // order, however many frames it stayed.
            if (timerLabels.empty() || timerLabels.back() != Text("GameFinish/Time/Value"))
                timerLabels.push_back(Text("GameFinish/Time/Value"));
        }
        // One step for each second and two more: 0 seconds take 2 steps, 57 take 59.
        EXPECT_EQ(steps, c.secondsLeft + 2);
        EXPECT_EQ(timerLabels.back(), "000");
        if (c.secondsLeft == 57) {
            // From 057 down to 000 there are 58 different labels, which shows that no second is
            // skipped.
            ASSERT_EQ(timerLabels.size(), 58u);
            EXPECT_EQ(timerLabels[0], "057") << "what was left when the panel opened";
            EXPECT_EQ(timerLabels[1], "056");
            EXPECT_EQ(timerLabels[56], "001");
        }
        EXPECT_EQ(gm()->Point, 100 + c.secondsLeft);
        EXPECT_EQ(Text("GameFinish/Points/Value"), std::to_string(100 + c.secondsLeft));
        // The sound plays once for each second, so with none left it is not heard at all. The log
        // was cleared at the start of the row.
        EXPECT_EQ(Played("counting"), c.secondsLeft);
        EXPECT_EQ(Prefs::GetInt(GlobalValue::Points, 0), 100 + c.secondsLeft) << "the bonus is kept";
        EXPECT_EQ(Shown("GameFinish/Buttons/NextLevel"), !c.lastLevelOfWorld);
    }
}

TEST_F(LevelScreens, DoubledCoinsCountUpOnce) {
    Load();
    Play();
    gm()->Coin = 5;
    gm()->GameFinish();
    // Past the 2 s wait, so the panel is open and its coins can be counted.
    Run(2.2f);
    auto* panel = Find("GameFinish")->Get<Menu_Gamefinish>();
    ASSERT_NE(panel, nullptr);
    panel->StartCoinCount();
    Frames(1);
    panel->StartCoinCount();  // while the first runs: only faster
    Frames(10);
    // The 5 coins are doubled to 10. Had the second call begun a count of its own, this would be
    // 15.
    EXPECT_EQ(gm()->Coin, 10);
    EXPECT_EQ(Text("GameFinish/Coins/Value"), "10");
    panel->StartCoinCount();
    Frames(10);
    EXPECT_EQ(gm()->Coin, 10) << "nothing more once the shown coins are counted";
    EXPECT_EQ(Prefs::GetInt(GlobalValue::Coins, 0), 10);
}

TEST_F(LevelScreens, TheGameOverPanelTicksTheLivesDown) {
    struct Case {
        int livesStored;
        const char* before;
        const char* after;
        bool buttons;
    } cases[] = {{3, "03", "02", true}, {1, "01", "00", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.livesStored);
        // Stored before Load, so that the level opens with this number of lives.
        Prefs::SetInt(GlobalValue::Lives, c.livesStored);
        Load();
        Play();
        gm()->Point = 250;
        lm()->KillPlayer();
        // The panel is due at 1 s: still hidden after 0.95 s, and showing within 6 frames more.
        Run(0.95f);
        ASSERT_FALSE(Shown("Gameover"));
        ASSERT_TRUE(WaitFor("Gameover", 6));
        EXPECT_EQ(Text("Gameover/Lives/Value"), c.before);
        EXPECT_EQ(Text("Gameover/Points/Value"), "250");
        EXPECT_FALSE(Shown("Gameover/Buttons"));
        EXPECT_FALSE(Shown("Gameover/StartOver"));
        // The same way of closing in on a moment: the number holds for 0.95 s after the panel
        // opens and has changed 0.1 s later.
        Run(0.95f);
        EXPECT_EQ(Text("Gameover/Lives/Value"), c.before) << "for a second";
        Run(0.1f);
        EXPECT_EQ(Text("Gameover/Lives/Value"), c.after);
        EXPECT_TRUE(Find("Gameover/Lives/Value")->Get<Animator>()->IsInState("pop"));
        // With 2 lives left the player may continue; with 0 the offer to start over takes the
        // place of the buttons.
        EXPECT_EQ(Shown("Gameover/Buttons"), c.buttons);
        EXPECT_EQ(Shown("Gameover/StartOver"), !c.buttons);
    }
}

TEST_F(LevelScreens, NextLevelOnTheGameOverPanelWhenItIsOpen) {
    // The button shows when the stored level is above the one being played: 4 against 2 shows it,
    // 2 against 2 does not. Being the last level of the world makes no difference here.
    struct Case {
        int levelPlaying, levelKey;
        bool lastLevelOfWorld, shown;
    } cases[] = {{2, 4, false, true}, {2, 2, false, false}, {1, 0, false, false}, {2, 4, true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levelPlaying << " of " << c.levelKey
                                        << (c.lastLevelOfWorld ? " last" : ""));
        // The key of the previous row must go, because a levelKey of 0 stores nothing and stands
        // for a player without progress.
        Prefs::DeleteAll();
        if (c.levelKey) Prefs::SetInt(GlobalValue::LevelKey(1), c.levelKey);
        GlobalValue::levelPlaying = c.levelPlaying;
        Load();
        lm()->isLastLevelOfWorld = c.lastLevelOfWorld;
        Play();
        lm()->KillPlayer();
        Run(1.1f);
        EXPECT_EQ(Shown("Gameover/NextLevel"), c.shown);
    }
}

TEST_F(LevelScreens, ContinuingRespawnsOrInTheLastLevelOfAWorldStartsOver) {
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "last level" : "any level");
        Load();
        lm()->isLastLevelOfWorld = last;
        Play();
        lm()->KillPlayer();
        // One second until the panel opens and another until its buttons appear, with a little to
        // spare.
        Run(2.1f);
        Find("Gameover/Buttons/GotoCheckPoint")->SendMessage("Click");
        // In the last level the click starts a reload instead of a respawn, so the old level stays
        // Dead until the new one replaces it.
        EXPECT_EQ(gm()->State, last ? GameState::Dead : GameState::Playing);
        EXPECT_EQ(SceneManager::IsLoading(), last);
        EXPECT_EQ(LoadingSreen::Instance()->Owner().ActiveInHierarchy(), last);
        while (SceneManager::IsLoading()) world().Step();
        EXPECT_EQ(gm()->State, last ? GameState::Menu : GameState::Playing) << "a fresh level after the reload";
    }
}

TEST_F(LevelScreens, RestartingAMapOpenedByItsPathTakesAsLongAsAListedScene) {
    // So that a run played on a map given by path (a level saved elsewhere) replays step for step
    // as on the listed scene, and the loading screen shows meanwhile in both.
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "listed scene" : "map by path");
        // The map given by path has no place in the scene list, hence the index -1.
        ASSERT_EQ(listed ? SceneManager::LoadNow(world(), "FlowTest")
                         : SceneManager::LoadFileNow(world(), Paths::Data("maps/FlowTest.tmj"), "FlowTest", -1),
                  "");
        Play();
        menu()->RestartGame();
        int frames = 0;
        // The limit of 100 turns a load that never ends into a failed comparison instead of a test
        // that hangs.
        for (; SceneManager::IsLoading() && frames < 100; ++frames) {
            EXPECT_TRUE(LoadingSreen::Instance()->Owner().ActiveInHierarchy());
            world().Step();
        }
        EXPECT_EQ(frames, SceneManager::kAsyncFrames);
        EXPECT_EQ(gm()->State, GameState::Menu) << "a fresh level";
        // After the restart the map opened by path must still be without a list index. Both routes
        // use the name FlowTest, so a reload by name would silently switch to the listed scene.
        EXPECT_EQ(SceneManager::ActiveSceneIndex() >= 0, listed);
    }
}

TEST_F(LevelScreens, ACheckpointRaisesItsFlagWhenPassedAndKeepsItUp) {
    Load();
    Play();
    auto cps = lm()->CheckPoints();
    ASSERT_EQ(cps.size(), 2u);
    // Copied into a string, so that each check compares the text of the name and not a pointer.
    auto flag = [&](int i) { return std::string(cps[i]->Get<Animator>()->CurrentStateName()); };
    EXPECT_EQ(flag(1), "down");
    Player* player = gm()->Player();
    // Puts the player straight at the second checkpoint, index 1, without the walk there. One
    // frame is enough for the flag to start rising.
    player->GetTransform().SetPosition({13, 1, 0});
    Frames(1);
    EXPECT_EQ(flag(1), "raise");
    Run(1);
    EXPECT_EQ(flag(1), "raised");
    EXPECT_EQ(flag(0), "down") << "the start is not passed";
    lm()->KillPlayer();
    Run(2.1f);
    Find("Gameover/Buttons/GotoCheckPoint")->SendMessage("Click");
    Run(0.5f);
    EXPECT_EQ(flag(1), "raised") << "a return to it leaves it up";
}

TEST_F(LevelScreens, TheDisplayShowsTheManagersNumbers) {
    Prefs::SetInt(GlobalValue::Lives, 2);
    Load();
    // One frame lets the start panel fill in its labels.
    Frames(1);
    EXPECT_EQ(Text("Startmenu/Title/Text"), "Flow Test");
    EXPECT_EQ(Text("Startmenu/Lives/Text"), "x2");
    Play();
    // The values are shorter than their labels, which shows the padding: 7 digits for points, 2
    // for coins, 3 for the timer and none for bullets.
    gm()->Point = 42;
    gm()->Coin = 5;
    gm()->Bullet = 7;
    lm()->currentTimer = 7;
    Player* player = gm()->Player();
    player->TakeDamage(1, {}, player->Owner());
    Frames(1);
    EXPECT_EQ(Text("GUI/Points/Text"), "0000042");
    EXPECT_EQ(Text("GUI/Coins/Text"), "05");
    EXPECT_EQ(Text("GUI/Bullets/Text"), "7");
    EXPECT_EQ(Text("GUI/Timer/Text"), "007");
    EXPECT_EQ(Text("GUI/Lives/Text"), "x2");
    // Both are converted first, as dividing the integers would give 0 for any health below the
    // maximum.
    float health = static_cast<float>(player->Health()) / static_cast<float>(player->maxHealth);
    // Makes sure the damage went through; a full bar would match its fill even if the fill never
    // moved.
    EXPECT_LT(health, 1);
    EXPECT_FLOAT_EQ(Find("GUI/Health/Bar/Fill")->transform.LocalScale().x, health);
    // Three digits in a field of two: the number grows past its width and is not cut.
    gm()->Coin = 123;
    Frames(1);
    EXPECT_EQ(Text("GUI/Coins/Text"), "123");
}

TEST_F(LevelScreens, FloatingTextsHangUnderTheMenus) {
    Load();
    Play();
    gm()->ShowFloatingText("+50", {5, 3}, {1, 1, 0, 1});
    auto texts = world().FindAll<FloatingText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Owner().Parent(), &Menus());
    UIText* label = texts[0]->Get<UIText>();
    EXPECT_EQ(label->GetText(), "+50");
    // Under every panel: drawn before all the other graphics of the menus.
    menu()->Pause();
    Frames(1);
    // The list runs from the first drawn to the last, so whatever stands before the label is
    // covered by it.
    auto order = UiSystem::DrawOrder(world());
    auto at = std::find(order.begin(), order.end(), label);
    ASSERT_NE(at, order.end());
    // The slash at the end limits the match to objects below the menus; rfind from position 0 then
    // gives 0 exactly for paths that begin with it.
    const std::string menus = Menus().Path() + "/";
    for (auto it = order.begin(); it != at; ++it)
        EXPECT_NE((*it)->Owner().Path().rfind(menus, 0), 0u) << (*it)->Owner().Path() << " draws under the text";
    ASSERT_TRUE(Shown("GamePause"));
    // The text is hidden by its alpha and not switched off, so the object is still in the draw
    // order searched above.
    EXPECT_EQ(label->color.a, 0.f) << "hidden while paused";
    menu()->Pause();
    Frames(1);
    EXPECT_GT(label->color.a, 0.f) << "back with the game";
}

TEST_F(LevelScreens, NothingHurtsDuringTheOpeningAndADeathWaitsItsPanel) {
    Load();
    Frames(30);
    Player* player = gm()->Player();
    const int health = player->Health();
    player->TakeDamage(1, {3, 3}, player->Owner());
    EXPECT_EQ(player->Health(), health) << "contact damage before play";

    lm()->KillPlayer();  // a kill zone during the opening
    // Starts at 31 because 30 frames have run, so the number is the count since the load.
    for (int frame = 31; frame < 200; ++frame) {
        world().Step();
        ASSERT_FALSE(Shown("GUI")) << "the display never comes up over the dead player, frame " << frame;
        // The opening takes 120 frames and the wait for the panel 60, which makes 180; the check
        // stops 2 frames short of that as a margin. The loop's end at 200 leaves the panel time to
        // appear.
        if (frame < 178) {
            ASSERT_FALSE(Shown("Gameover")) << "not before the opening and its second, frame " << frame;
        }
    }
    EXPECT_TRUE(Shown("Gameover"));
    EXPECT_EQ(Visible(), "001000");
}

TEST_F(LevelScreens, ThePlayersKeysDoNothingWhilePaused) {
    Load();
    Play();
    Press(Key::P);
    ASSERT_EQ(Time::TimeScale(), 0);
    // Taken while paused and compared after the resume, so a shot or step that was only held back
    // by the pause is found too.
    const int bullets = gm()->Bullet;
    const int shots = Played("shoot.wav");
    const Vec3 at = gm()->Player()->GetTransform().Position();
    // (Space and Return press the pause panel's focused button: the menus still work.)
    for (Key k : {Key::F, Key::X}) Press(k);
    // The key goes down and up again within the pause, so play resumes with nothing held.
    Input::SetKey(Key::Right, true);
    Frames(3);
    Input::SetKey(Key::Right, false);
    Frames(1);
    Press(Key::P);
    ASSERT_EQ(Time::TimeScale(), 1);
    // Half a second in play gives a stored key press the time to show itself as a shot or a step.
    Frames(30);
    EXPECT_EQ(gm()->Bullet, bullets);
    EXPECT_EQ(Played("shoot.wav"), shots);
    EXPECT_NEAR(gm()->Player()->GetTransform().Position().x, at.x, 0.01f) << "a move let go while paused ends";
    EXPECT_EQ(world().FindAll<Projectile>().size(), 0u) << "no shot leaves after the resume";
}

TEST_F(LevelScreens, TheDisplaysFirstFrameHoldsTheNumbers) {
    Prefs::SetInt(GlobalValue::Bullets, 0);
    Load();
    while (!Shown("GUI")) world().Step();
    // The loop above stops in the first frame that shows the display, so no later refresh can hide
    // a label that opened with an old value.
    EXPECT_EQ(Text("GUI/Timer/Text"), ZeroPadded(lm()->currentTimer, 3));
    // Rules out that the two sides agree only because the clock stands at 0.
    EXPECT_NE(Text("GUI/Timer/Text"), "000");
    EXPECT_EQ(Text("GUI/Bullets/Text"), "0");
    SceneObject* shoot = Find("GUI/OnScreenControls/TouchControls/RangeAttack");
    ASSERT_NE(shoot, nullptr);
    // Asks for the control's own switch; ActiveInHierarchy would also be false if merely a parent
    // were off.
    EXPECT_FALSE(shoot->ActiveSelf()) << "no shoot control without bullets";
}

TEST_F(LevelScreens, TheTimerBoxTurnsRedAndPulsesFromTheAlarmOn) {
    Load();
    Play();
    auto* gui = Find("GUI")->Get<Menu_GUI>();
    UIImage* box = Find("GUI/Timer")->Get<UIImage>();
    // Sprite and size are copied before the alarm touches them, as the measure for the pulse and
    // for the return to normal.
    const Sprite own = box->sprite;
    const Vec3 size = box->GetTransform().LocalScale();
    // One second above the limit is still calm, and the limit itself already alarms: the boundary
    // belongs to the alarm.
    lm()->currentTimer = lm()->alarmTimeLess + 1;
    Frames(1);
    EXPECT_EQ(box->sprite, own);
    lm()->currentTimer = lm()->alarmTimeLess;
    // Started well outside the expected range, so that the first frame replaces both.
    float largest = 0, smallest = 10;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_EQ(box->sprite, gui->alarmSprite);
        // Divided by the box's own size, so 1 means unchanged whatever scale the map gives it.
        largest = std::max(largest, box->GetTransform().LocalScale().x / size.x);
        smallest = std::min(smallest, box->GetTransform().LocalScale().x / size.x);
    }
    EXPECT_GT(largest, 1.1f) << "it pulses";
    EXPECT_LT(smallest, 1.02f);
    lm()->currentTimer = lm()->alarmTimeLess + 30;  // time given back by a restart from a checkpoint
    Frames(1);
    EXPECT_EQ(box->sprite, own);
    // Compared exactly: the end of the alarm has to put the size back, not leave it wherever the
    // pulse stopped.
    EXPECT_EQ(box->GetTransform().LocalScale(), size);
}

TEST_F(LevelScreens, TheFinishedPanelsStarsAreEarnedAndTheBestIsKept) {
    // A star for finishing, one for no life lost, one for every coin.
    struct Case {
        // Any number of lost lives costs one star, not one each: 2 lost with a coin left still
        // earns 1.
        int livesLost;
        bool coinLeft;
        int best;  // stored before
        int earned;
        // The larger of best and earned: a run worth 1 leaves a stored 2 alone, while one worth 3
        // replaces it.
        int stored;
    } cases[] = {{0, false, 0, 3, 3}, {1, false, 0, 2, 2}, {0, true, 0, 2, 2}, {2, true, 2, 1, 2}, {0, false, 2, 3, 3}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.livesLost << " lost, coin left " << c.coinLeft << ", best " << c.best);
        Prefs::DeleteAll();
        const std::string key = GlobalValue::StarsKey(GlobalValue::worldPlaying, GlobalValue::levelPlaying);
        if (c.best) Prefs::SetInt(key, c.best);
        Load();
        Play();
        // Placed far from the player, so it cannot be picked up by chance and the row alone
        // decides whether a coin is left.
        SceneObject* coin = Template("Coin").Spawn(world(), {-40, 40, 0});
        ASSERT_NE(coin, nullptr);
        if (!c.coinLeft) coin->SetActive(false);  // as a taken one is
        gm()->livesLost = c.livesLost;
        gm()->GameFinish();
        ASSERT_TRUE(WaitFor("GameFinish", 200));
        Frames(1);
        auto* panel = Find("GameFinish")->Get<Menu_Gamefinish>();
        EXPECT_EQ(panel->EarnedStars(), c.earned);
        // Stars light up from the left: with 2 earned, 0 and 1 carry starOn and 2 does not.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->stars[i]->sprite == panel->starOn, i < c.earned) << "star " << i;
        EXPECT_EQ(Prefs::GetInt(key, 0), c.stored);
    }
}

TEST_F(LevelScreens, TheGameOverPanelSaysWhatHappened) {
    // The clock goes before the lives: the last row still has lives to spare, yet its title speaks
    // of the time.
    struct Case {
        const char* what;
        int lives;
        bool timeUp;
        const char* title;
    } cases[] = {{"a death with lives left", 3, false, "Lost a life"},
                 {"the last life", 1, false, "Game Over"},
                 {"the clock ran out", 3, true, "Time up!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::SetInt(GlobalValue::Lives, c.lives);
        Load();
        Play();
        // Must be 0 before the kill, since here that is all that sets this death apart from the
        // one in the first row.
        if (c.timeUp) lm()->currentTimer = 0;
        lm()->KillPlayer();
        ASSERT_TRUE(WaitFor("Gameover"));
        EXPECT_EQ(Text("Gameover/Title/Text"), c.title);
    }
}

TEST_F(LevelScreens, NextLevelPlaysTheLevelAfterThisOneNotTheHighestOpen) {
    // The stored 3 lies two above the level being played, so the right answer, 2, differs from the
    // highest open one.
    Prefs::SetInt(GlobalValue::LevelKey(1), 3);
    GlobalValue::worldPlaying = 1;
    GlobalValue::levelPlaying = 1;  // replaying 1-1 with 1-3 open
    Load();
    Play();
    menu()->NextLevel();
    EXPECT_EQ(GlobalValue::levelPlaying, 2);
}

}  // namespace
}  // namespace ch
