// The splash and the main menu as shipped (data/scenes), stepped frame by frame: which worlds and
// levels open by the save, the pages' switching and the back key, the level buttons' faults, the
// sound and social buttons, the coin gift, the help pages and the keyboard alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "flow/FlowFixture.hpp"
#include "flow/GlobalValue.hpp"
#include "menus/LoadingSreen.hpp"
#include "menus/MainMenuHomeScene.hpp"
#include "menus/MainMenu_StartMenu.hpp"
#include "menus/SplashFade.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/system/Application.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIText.hpp"
#include "platform/ui/UiFocus.hpp"

namespace ch {
namespace {

// Each test loads a scene through the fixture, acts on it by object path or by key, and reads the
// result back from the live objects, the log, the saved values or the menu's globals. The
// constants are the beginnings of those paths, with the root object's name first because Find
// splits it off. Click and Press step the world themselves, so a check may follow them at once,
// and the waits below have to count those frames too. The world runs 60 frames a second, which
// turns seconds into frame counts. Saved values are set before Load, so that the buttons find them
// when they set themselves up.
const std::string kHome = "MainMenu/";
const std::string kStart = kHome + "StartMenu/";
const std::string kWorlds = kHome + "WorldsChoose/";
const std::string kLevels = kHome + "LevelsChoose/";

class MainMenu : public test::FlowFixture {
protected:
    // The base fixture is set up first, then the process-wide state these tests touch: keys,
    // headless mode, volume and the scene list. The list has to be read before Load, which names
    // scenes, and the level buttons' faults depend on what it holds.
    void SetUp() override {
        FlowFixture::SetUp();
        Input::Reset();
        Application::SetHeadless(true);
        AudioListener::SetVolume(1);
        SceneManager::LoadList(Paths::Data("scenes.json"));
    }
    // Keys are released first, so none is held down while a load still under way is stepped to its
    // end. That has to happen before the base fixture tears down. The volume is put back because a
    // test may end muted.
    void TearDown() override {
        Input::Reset();
        while (SceneManager::IsLoading()) world().Step();
        AudioListener::SetVolume(1);
        FlowFixture::TearDown();
    }

    // An ASSERT inside a helper leaves only the helper: after a failed load the frame is skipped,
    // but the test's body goes on. The one frame run here counts in the timed tests.
    void Load(const std::string& scene = "MainMenu") {
        ASSERT_EQ(SceneManager::LoadNow(world(), scene), "");
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step();
    }
    // By path from the scene's root object, shown or not.
    SceneObject* Find(const std::string& path) {
        // For "MainMenu/StartMenu/Social" the root is "MainMenu" and the child path is
        // "StartMenu/Social". Without a slash the root itself is the answer, and a root that is
        // not found gives null.
        const size_t slash = path.find('/');
        SceneObject* root = world().FindObject(path.substr(0, slash));
        return root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
    }
    // Takes the parents into account: an object that is switched on under a hidden page is not
    // shown. An object that does not exist also counts as not shown, so a false result alone does
    // not prove that the path is right.
    bool Shown(const std::string& path) {
        SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Calls the button directly, without pointer or focus, so the check for being active stands in
    // for what a player could reach. The frame afterwards lets the click take effect before the
    // caller looks.
    void Click(const std::string& path) {
        SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path;
        o->Get<UIButton>()->Click();
        Frames(1);
    }
    // Takes two frames, one with the key down and one with it up. Without the release a second
    // Press of the same key would be one long hold and not a new press.
    void Press(Key key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
    std::string Text(const std::string& path) {
        SceneObject* o = Find(path);
        return o ? o->Get<UIText>()->GetText() : "(none)";
    }
    // Takes the lines of every level, whatever its name suggests, so an unexpected warning also
    // breaks a comparison with its result. The index is only good as long as the log is not
    // cleared in between.
    std::vector<std::string> InfoSince(size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < Log::Lines().size(); ++i) out.push_back(Log::Lines()[i].text);
        return out;
    }
    // Gives the first shown page in this order, so if two were shown together the one nearer the
    // front of the list would be reported.
    std::string Page() {
        for (const char* p : {"CharacterChoose", "LevelsChoose", "WorldsChoose", "StartMenu"})
            if (Shown(kHome + p)) return p;
        return "none";
    }
};

TEST_F(MainMenu, WorldsAndLevelsOpenByTheSave) {
    struct Case {
        const char* what;
        std::map<std::string, int> save;
        int openWorlds;
        // Entry w - 1 belongs to world w. In the third case world 3 has a saved 5 but is not
        // reached, so its entry is 0: the world's lock outranks its level key. A reached world
        // without a key still opens its first level.
        std::vector<int> openLevels;  // per world, how many of its levels are open
    } cases[] = {
        {"fresh save", {}, 1, {1, 0, 0}},
        {"world 2 reached, its key absent", {{"WorldReached", 2}}, 2, {1, 1, 0}},
        {"world 3's key without the world", {{"WorldReached", 2}, {"1", 5}, {"3", 5}}, 2, {5, 1, 0}},
        {"world 1 half done", {{"1", 3}}, 1, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a row would inherit the keys of the row before it, and the fresh save would
        // be fresh only because it comes first.
        Prefs::DeleteAll();
        for (auto& [k, v] : c.save) Prefs::SetInt(k, v);
        Load();
        Click(kStart + "OpenWorldChoose");
        for (int w = 1; w <= 3; ++w) {
            const std::string world = kWorlds + "World" + std::to_string(w);
            // ActiveSelf reads the lock's own switch, whatever its parents do. With 2 open worlds,
            // 2 > 2 is false, so world 2 has no lock, and 3 > 2 locks world 3.
            EXPECT_EQ(Find(world + "/Locked")->ActiveSelf(), w > c.openWorlds) << w;
            // Goes past the world's button on purpose: clicking a locked world stays on the worlds
            // page, and its levels could then not be looked at.
            MainMenuHomeScene::Instance()->OpenWorld(w);  // a group's buttons set themselves up when first shown
            Frames(1);
            for (int l = 1; l <= 5; ++l) {
                const std::string level =
                    kLevels + "World" + std::to_string(w) + "/Level" + std::to_string(w) + "_" + std::to_string(l);
                ASSERT_NE(Find(level), nullptr) << level;
                const bool open = l <= c.openLevels[w - 1];
                // The lock and the number exclude each other: exactly one of them is switched on
                // for each level.
                EXPECT_EQ(Find(level + "/Locked")->ActiveSelf(), !open) << level;
                EXPECT_EQ(Find(level + "/Number")->ActiveSelf(), open) << level;
                if (open) {
                    EXPECT_EQ(Text(level + "/Number"), std::to_string(l));
                }
            }
            // The hint goes only when all five levels are open, so a locked world with 0 open
            // levels has it switched on as well.
            EXPECT_EQ(Find(kLevels + "World" + std::to_string(w) + "/Hint")->ActiveSelf(), c.openLevels[w - 1] < 5)
                << "the hint to finish levels, world " << w;
        }
        // The menu writes only the coin balance a first look stores.
        if (c.save.empty()) {
            // The default of -1 differs from the expected 25, so this passes only if the balance
            // was really stored.
            EXPECT_EQ(Prefs::GetInt("Coins", -1), 25);
            EXPECT_FALSE(Prefs::HasKey("WorldReached"));
            EXPECT_FALSE(Prefs::HasKey("1"));
        }
    }
}

TEST_F(MainMenu, TheBackKeyWalksBackPageByPageThenAsksOnce) {
    Load();
    EXPECT_EQ(Page(), "StartMenu");
    Click(kStart + "OpenWorldChoose");
    Click(kWorlds + "World1");
    ASSERT_EQ(Page(), "LevelsChoose");
    EXPECT_TRUE(Shown(kLevels + "World1"));
    EXPECT_FALSE(Shown(kLevels + "World2"));
    // Both marks are taken after the clicks that led here, so what follows belongs to the back key
    // alone.
    const size_t from = Log::Lines().size();
    const int clicks = test::Played("click.wav");
    Press(Key::Escape);
    EXPECT_EQ(Page(), "WorldsChoose");
    Press(Key::Escape);
    EXPECT_EQ(Page(), "StartMenu");
    Press(Key::Escape);
    EXPECT_TRUE(Shown(kStart + "quitPage"));
    Press(Key::Escape);
    EXPECT_TRUE(Shown(kStart + "quitPage")) << "asked again, the question stays";
    // Each press logs "Escape", and the two that change the page add a line of their own. The last
    // two add nothing, neither when the question opens nor when it is already open.
    EXPECT_EQ(InfoSince(from),
              (std::vector<std::string>{"Escape", "*****world choose", "Escape",
                                        "*****start page back from world choose", "Escape", "Escape"}));
    EXPECT_EQ(test::Played("click.wav"), clicks) << "the back key does not click";
    Click(kStart + "quitPage/no");
    EXPECT_FALSE(Shown(kStart + "quitPage"));
    // Asking the question and answering no must both leave the run going.
    EXPECT_FALSE(Application::QuitRequested());

    Click(kStart + "OpenCharacterChoose");
    EXPECT_EQ(Page(), "CharacterChoose");
    Press(Key::Escape);
    EXPECT_EQ(Page(), "StartMenu");
    EXPECT_TRUE(Log::Contains("*****main page"));
}

TEST_F(MainMenu, ALockedWorldSaysWhatOpensItForFiveSeconds) {
    Load();
    Click(kStart + "OpenWorldChoose");
    struct Case {
        int world;
        const char* text;
    } cases[] = {{2, "To open this mode, you have to complete all level of winter mode"},
                 {3, "To open this mode, you have to complete all level of lava mode"}};
    for (const Case& c : cases) {
        const std::string w = kWorlds + "World" + std::to_string(c.world);
        Click(w);
        EXPECT_EQ(Page(), "WorldsChoose");
        EXPECT_TRUE(Shown(w + "/Message"));
        EXPECT_EQ(Text(w + "/Message/Text"), c.text);
        // The click already ran one frame, so this is frame 291, or 4.85 s, and the message still
        // stands. The 15 frames after it make 306, or 5.1 s, past the five seconds.
        Frames(290);
        EXPECT_TRUE(Shown(w + "/Message"));
        Frames(15);
        EXPECT_FALSE(Shown(w + "/Message")) << c.world;
    }
}

TEST_F(MainMenu, LevelButtonsPlayOpenLevelsOnly) {
    Prefs::SetInt(GlobalValue::LevelKey(1), 5);  // all five open; the fifth has no scene yet
    // World 2 is reached but has no level key, so only its first level is open and Level2_2 below
    // is a locked button inside an open world.
    Prefs::SetInt(GlobalValue::WorldReached, 2);
    Load();
    Click(kStart + "OpenWorldChoose");
    Click(kWorlds + "World2");
    // No world or level has the number 7, so a button that wrote either global would be noticed.
    GlobalValue::worldPlaying = 7;
    GlobalValue::levelPlaying = 7;

    // Locked: a message for 5 s and "Locked"; nothing changes.
    Click(kLevels + "World2/Level2_2");
    EXPECT_TRUE(Log::Contains("Locked"));
    EXPECT_TRUE(Shown(kLevels + "World2/Message"));
    Frames(305);
    EXPECT_FALSE(Shown(kLevels + "World2/Message"));

    // Open, but its scene is not listed: one error naming both; no global, no overlay.
    Press(Key::Escape);
    Click(kWorlds + "World1");
    // Drops the lines of the locked click, so that the count below is of this click alone.
    Log::Clear();
    Click(kLevels + "World1/Level1_5");
    // Has to be an ASSERT: the next lines read the last log entry, which would not exist if
    // nothing was logged.
    ASSERT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_NE(Log::Lines().back().text.find("World1/Level1_5"), std::string::npos) << Log::Lines().back().text;
    // The quotes tell the scene's name from the button's path, which contains the same letters and
    // is checked on the line before.
    EXPECT_NE(Log::Lines().back().text.find("'Level1_5'"), std::string::npos);
    EXPECT_EQ(GlobalValue::worldPlaying, 7);
    EXPECT_EQ(GlobalValue::levelPlaying, 7);
    EXPECT_FALSE(LoadingSreen::Instance()->Owner().ActiveInHierarchy());
    EXPECT_FALSE(SceneManager::IsLoading());

    // Open and listed: plays it, under the overlay.
    Click(kLevels + "World1/Level1_2");
    EXPECT_EQ(GlobalValue::worldPlaying, 1);
    EXPECT_EQ(GlobalValue::levelPlaying, 2);
    // Checked before the load is stepped to its end, because the overlay belongs to the time in
    // which the load is still running.
    EXPECT_TRUE(LoadingSreen::Instance()->Owner().ActiveInHierarchy());
    while (SceneManager::IsLoading()) world().Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level1_2");
    // The menu's statics went with it: a late call reaches nothing.
    EXPECT_EQ(MainMenuHomeScene::Instance(), nullptr);
    EXPECT_EQ(MainMenu_StartMenu::Instance(), nullptr);
}

TEST_F(MainMenu, TheSoundButtonMutesForTheRestOfTheRun) {
    Load();
    // Looks the image up afresh at each call, because the test loads other scenes in between and a
    // pointer kept from the first menu would not outlive it.
    auto icon = [this] { return Find(kStart + "Social/TurnSound/Icon")->Get<UIImage>()->sprite.texture.path; };
    EXPECT_EQ(icon(), "ui/icon_sound_on.png");
    Click(kStart + "Social/TurnSound");
    EXPECT_EQ(AudioListener::Volume(), 0);
    EXPECT_EQ(icon(), "ui/icon_sound_off.png");
    // Leaves the menu for a level and runs it a little, to show that neither the change of scene
    // nor the level's own start turns the sound back on.
    Load("Level1_1");
    Frames(10);
    EXPECT_EQ(AudioListener::Volume(), 0);
    Load();
    EXPECT_EQ(icon(), "ui/icon_sound_off.png") << "the icon follows the volume when the menu comes back";
    Click(kStart + "Social/TurnSound");
    EXPECT_EQ(AudioListener::Volume(), 1);
    EXPECT_EQ(icon(), "ui/icon_sound_on.png");
}

TEST_F(MainMenu, SocialButtonsOpenOnlyWebAddresses) {
    // The scheme may be in capitals, but it must be http or https, and something must follow it. A
    // space anywhere in the address also refuses it.
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {{"https://example.org/page", true},
                 {"HTTP://example.org", true},
                 {"", false},
                 {"https://", false},
                 {"ftp://example.org", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https://example.org/a b", false},
                 {"https://example.org/;rm -rf ~", false},
                 {"example.org", false}};
    Load();
    auto* start = MainMenu_StartMenu::Instance();
    ASSERT_NE(start, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        Log::Clear();
        start->facebookLink = c.link;
        Click(kStart + "Social/OpenFacebook");
        // Works both ways: an accepted address must appear in the log as opened, and a refused one
        // must not. The line after it asks for exactly one warning per refusal and none otherwise.
        EXPECT_EQ(Log::Contains(std::string("open URL ") + c.link), c.opens);
        EXPECT_EQ(Log::Count(LogLevel::Warning), c.opens ? 0u : 1u);
    }
}

TEST_F(MainMenu, TheCoinGiftPopupAppendsItsStateEachTime) {
    Load();
    auto* start = MainMenu_StartMenu::Instance();
    // Two calls in a row without a frame between them: the status text is added to and not
    // replaced, so the same words stand there twice.
    start->show100CoinPopup();
    start->show100CoinPopup();
    EXPECT_TRUE(Shown(kStart + "popup100"));
    EXPECT_EQ(Text(kStart + "popup100/Status"), "popup100 :Truepopup100 :True");
    // The focus is looked at only after a frame has run with the popup open.
    Frames(1);
    EXPECT_EQ(UiFocus::Focused(world()), Find(kStart + "popup100/disable100CoinPopup")->Get<UIButton>())
        << "the popup's button takes the focus";
    // The key goes to the focused button, so this also shows that the popup can be closed without
    // a pointer.
    Press(Key::Return);
    EXPECT_FALSE(Shown(kStart + "popup100"));
}

TEST_F(MainMenu, EveryPageWorksWithTheKeyboardAlone) {
    Load();
    // Gives the focused button's full path, or a word no path can equal when nothing has the
    // focus, so a lost focus fails with a readable message.
    auto focused = [this] {
        UIButton* b = UiFocus::Focused(world());
        return b ? b->Owner().Path() : std::string("(none)");
    };
    EXPECT_EQ(focused(), kStart + "OpenWorldChoose");
    Press(Key::Down);
    EXPECT_EQ(focused(), kStart + "OpenCharacterChoose");
    Press(Key::Return);
    EXPECT_EQ(Page(), "CharacterChoose");
    Press(Key::Escape);
    // Where the focus lies after the return is not checked, only that two presses of Up bring it
    // to the play button.
    Press(Key::Up);
    Press(Key::Up);
    EXPECT_EQ(focused(), kStart + "OpenWorldChoose");
    Press(Key::Space);
    EXPECT_EQ(Page(), "WorldsChoose");
    EXPECT_EQ(focused(), kWorlds + "World1");
    Press(Key::Return);
    EXPECT_EQ(Page(), "LevelsChoose");
    EXPECT_EQ(focused(), kLevels + "World1/Level1_1");
    Press(Key::Right);
    EXPECT_EQ(focused(), kLevels + "World1/Level1_2");
    // Goes back to the first level before Return, since the key plays whichever level has the
    // focus.
    Press(Key::Left);
    Press(Key::Return);
    while (SceneManager::IsLoading()) world().Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level1_1");
}

TEST_F(MainMenu, TheHelpPagesTurnAndClose) {
    Load();
    Click(kStart + "ShowHelper");
    const std::string help = kStart + "Help/Helper/";
    EXPECT_TRUE(Shown(help + "Pages"));
    auto* anim = Find(help + "Pages")->Get<Animator>();
    EXPECT_EQ(anim->CurrentStateName(), "page1");
    // These are the states expected after each click, starting from page1. The third click wraps
    // round to page1.
    for (const char* next : {"page2", "page3", "page1"}) {
        // Each state shows its own page with its own button, so the object to click follows from
        // the state before the click: page1 has Keyboard, page2 Gamepad and page3 Things.
        const std::string page = anim->CurrentStateName() == "page1"   ? "Keyboard"
                                 : anim->CurrentStateName() == "page2" ? "Gamepad"
                                                                       : "Things";
        Click(help + "Pages/" + page + "/Play");
        Frames(1);
        EXPECT_EQ(anim->CurrentStateName(), next);
    }
    Press(Key::Escape);
    EXPECT_FALSE(Shown(kStart + "Help/Helper")) << "the back key closes the help first";
    EXPECT_EQ(Page(), "StartMenu");
    // One press does one thing: the key that closed the help must not also open the quit question.
    EXPECT_FALSE(Shown(kStart + "quitPage"));
}

TEST_F(MainMenu, TheSplashFadesInWaitsAndLoadsTheMenu) {
    Load("Splash");
    auto* picture = Find("Splash/Picture")->Get<UIImage>();
    EXPECT_LT(picture->GetAlpha(), 0.1f);
    // With the frame run by Load this is frame 91, about 1.5 s, when the picture is practically
    // opaque.
    Frames(90);
    EXPECT_GT(picture->GetAlpha(), 0.95f);
    Frames(140);  // 3.85 s
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Splash");
    // Frame 246, or 4.1 s. The check before was at 3.85 s, so the change of scene is pinned
    // between the two.
    Frames(15);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");

    // A key skips the wait.
    Load("Splash");
    Frames(5);
    // Load, the 5 frames, the press and the frame after it make 9 frames, far short of the full
    // wait.
    Press(Key::Return);
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");

    // A scene to load that is not listed: the main menu, and the log says why.
    Load("Splash");
    // Changed on the live object before the key is pressed, since the name is needed only when the
    // wait ends.
    world().FindFirst<SplashFade>()->loadLevel = "Nowhere";
    Log::Clear();
    Press(Key::Return);
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    ASSERT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::Contains("'Nowhere'"));
}

}  // namespace
}  // namespace ch
