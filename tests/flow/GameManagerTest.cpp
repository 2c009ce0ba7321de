/*
 * Checks what the game manager does to its state, its counters and the stored preferences when a
 * run is finished, lost, resumed at a checkpoint or given another character. Most tests store some
 * keys, build a level between Begin and End, let it run, fire one event through gm or lm, then
 * compare the results. Where Store is used the whole set of keys is compared, so a stray key fails
 * as surely as a missing one. Table-driven tests call NewWorld before each case and rely on it to
 * drop the keys of the case before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "flow/FlowFixture.hpp"
#include "menus/FloatingText.hpp"
#include "platform/core/Paths.hpp"
#include "platform/scene/PrefabLibrary.hpp"
#include "platform/ui/UIText.hpp"
#include "prefs/PrefsFixture.hpp"
#include "support/TempDir.hpp"

namespace ch {
namespace {

using test::FlowFixture;
using Keys = std::map<std::string, int>;

// Copies the stored preferences into an ordered map, which compares by content and prints readably
// when an expectation fails.
Keys Store() {
    Keys k;
    for (auto& [key, v] : Prefs::All()) k[key] = v;
    return k;
}

class GameManagerTest : public FlowFixture {
protected:
    // The keys are stored before the level is built, so that whatever reads them at the start of
    // the level finds them.
    void Start(const Keys& keys) {
        for (auto& [k, v] : keys) Prefs::SetInt(k, v);
        Begin({0, 20});
        End();
        Play();
    }
};

// One finished level: where it was played, what was stored before, and what must be stored
// afterwards. The three counters are left out of `after` because the test adds them to each case.
struct UnlockCase {
    const char* name;
    bool lastLevelOfWorld;
    int world, level;
    Keys before;
    Keys after;  // of the keys in `before` and the unlocking ones
    // The Info lines expected, in order. An empty list demands that none was logged.
    std::vector<std::string> logs;
};

// A world's key is its number and holds the highest level opened. Finishing can raise it but not
// lower it: level 3 with "1" at 3 gives 4, while level 2 with "1" at 4 leaves 4. Without a key,
// finishing level 1 stores 2. On a world's last level that key stays as it is and "WorldReached"
// is set to world + 1 without comparing, so world 2 turns a stored 5 into 3.
TEST_F(GameManagerTest, FinishingStoresCountersAndUnlocks) {
    const std::vector<UnlockCase> cases = {
        {"next level opens", false, 1, 3, {{"1", 3}}, {{"1", 4}}, {"Unlock new level"}},
        {"fresh world", false, 1, 1, {}, {{"1", 2}}, {"Unlock new level"}},
        {"replaying an old level", false, 1, 2, {{"1", 4}}, {{"1", 4}}, {}},
        {"other world's key", false, 2, 1, {{"1", 5}}, {{"1", 5}, {"2", 2}}, {"Unlock new level"}},
        {"last level opens the next world",
         true,
         1,
         3,
         {{"1", 3}},
         {{"1", 3}, {"WorldReached", 2}},
         {"dddddddddddddddddddeve 1",
          "Completed the last level, if this is not the final level, please uncheck isLastLevelOfWorld in LevelManager "
          "script1"}},
        {"last level overwrites a higher world",
         true,
         2,
         4,
         {{"WorldReached", 5}, {"2", 3}},
         {{"WorldReached", 3}, {"2", 3}},
         {"dddddddddddddddddddeve 2",
          "Completed the last level, if this is not the final level, please uncheck isLastLevelOfWorld in LevelManager "
          "script2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        for (auto& [k, v] : c.before) Prefs::SetInt(k, v);
        Begin({0});
        lm->isLastLevelOfWorld = c.lastLevelOfWorld;
        End();
        Frames(1);
        // GameFinish takes the key to raise from these globals, so they have to be set before it
        // is called.
        GlobalValue::worldPlaying = c.world;
        GlobalValue::levelPlaying = c.level;
        // Three different values, so that a counter stored under the wrong key shows.
        gm->Coin = 17;
        gm->Point = 450;
        gm->Bullet = 2;
        gm->GameFinish();
        EXPECT_EQ(gm->State, GameState::Finish);
        EXPECT_FALSE(player->isPlaying());
        Keys want = c.after;
        want["Coins"] = 17;
        want["Points"] = 450;
        want["Bullets"] = 2;
        EXPECT_EQ(Store(), want);
        std::vector<std::string> logs;
        for (auto& l : Log::Lines())
            if (l.level == LogLevel::Info) logs.push_back(l.text);
        EXPECT_EQ(logs, c.logs);
        EXPECT_EQ(test::Played("levelfinished"), 1);
    }
}

// One death: the keys before and after it, compared as a whole, and the action chosen for running
// out of lives.
struct DeathCase {
    const char* name;
    GameManager::ZeroLivesAction action;
    Keys before;
    Keys after;
    // Expected isNoLives: true when the death used up the last life, even if the reset has already
    // put "Lives" back to 3.
    bool noLives;
};

// GameOver takes one from "Lives", counting a missing key as 3, so that an empty store ends at 2.
// The action matters only when the result is 0: ResetHighestWorlds then writes 3 lives, 3 bullets
// and 0 points but keeps coins and opened levels, while ResetAllWorlds leaves the 0 in place.
TEST_F(GameManagerTest, ADeathSpendsOneStoredLife) {
    const Keys progress = {{"Coins", 60}, {"Points", 800}, {"Bullets", 9}, {"WorldReached", 2}, {"1", 4}};
    // Lays k over the common progress keys. On a clash k wins, so "Bullets" 3 replaces the 9.
    auto with = [&](Keys k) {
        Keys all = progress;
        for (auto& [key, v] : k) all[key] = v;
        return all;
    };
    const std::vector<DeathCase> cases = {
        {"two lives", GameManager::ZeroLivesAction::ResetHighestWorlds, with({{"Lives", 2}}), with({{"Lives", 1}}),
         false},
        {"absent: the default less one", GameManager::ZeroLivesAction::ResetHighestWorlds, progress,
         with({{"Lives", 2}}), false},
        {"last life resets lives, bullets, points", GameManager::ZeroLivesAction::ResetHighestWorlds,
         with({{"Lives", 1}}), with({{"Lives", 3}, {"Bullets", 3}, {"Points", 0}}), true},
        {"last life under ResetAllWorlds changes no key", GameManager::ZeroLivesAction::ResetAllWorlds,
         with({{"Lives", 1}}), with({{"Lives", 0}}), true},
        {"two lives under ResetAllWorlds", GameManager::ZeroLivesAction::ResetAllWorlds, with({{"Lives", 2}}),
         with({{"Lives", 1}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        for (auto& [k, v] : c.before) Prefs::SetInt(k, v);
        Begin({0});
        gm->zeroLiveAction = c.action;
        End();
        Frames(1);
        gm->GameOver();
        EXPECT_EQ(gm->State, GameState::Dead);
        EXPECT_EQ(gm->isNoLives, c.noLives);
        EXPECT_EQ(Store(), c.after);
        EXPECT_EQ(test::Played("gameover"), 1);
    }
}

// What one event writes lands together: when one of its keys cannot be written, the save keeps all
// of the old values (a game over never leaves "Lives" at 0 without the reset that follows).
TEST_F(GameManagerTest, AnEventsKeysAreSavedTogetherOrNotAtAll) {
    struct Case {
        const char* name;
        // Has to be a key that the event writes along with others, or there would be nothing to
        // roll back.
        const char* refusedKey;
        std::function<void(GameManager&)> event;
    };
    const Keys before = {{"Lives", 1}, {"Coins", 60}, {"Points", 800}, {"Bullets", 9}, {"1", 1}};
    const Case cases[] = {
        {"game over on the last life", "Bullets", [](GameManager& g) { g.GameOver(); }},
        {"finish", "1",
         [](GameManager& g) {
             g.Coin = 70;
             g.Point = 900;
             g.GameFinish();
         }},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        // Each case has a database of its own, so the trigger of one cannot refuse the writes of
        // the next.
        const std::string file = dir.File(std::string(c.name) + ".db");
        ASSERT_TRUE(Prefs::Open(file));
        for (auto& [k, v] : before) Prefs::SetInt(k, v);
        // Created after the old values are in, so that it stops the event's write and not the
        // setup. It works because the store writes even an existing key with an INSERT.
        test::RawSql(file, std::string("CREATE TRIGGER full BEFORE INSERT ON prefs WHEN NEW.key = '") + c.refusedKey +
                               "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
        Begin({0});
        End();
        Frames(1);
        c.event(*gm);
        // Read from the file by SQL and not through Prefs, so that a value merely held in memory
        // does not pass for a saved one.
        for (auto& [k, v] : before)
            EXPECT_EQ(test::RawSql(file, "SELECT value FROM prefs WHERE key = '" + k + "'"), std::to_string(v)) << k;
        EXPECT_TRUE(Log::Contains("disk is full"));
        Prefs::Close();
    }
}

// With 350 points in the snapshot the return gives back 350, 7 and 1, dropping what was collected
// since (850 points and 16 coins by then). A snapshot with 0 points counts as none: the counters
// come from the store, 40 coins and 5 bullets, although 7 and 1 were saved.
TEST_F(GameManagerTest, ReturnRestoresTheSnapshotOnlyWhenItHasPoints) {
    struct Case {
        const char* name;
        int pointsAtCheckpoint;
        int wantPoint, wantCoin, wantBullet;
    };
    // The level starts from Coins 40, Points 0 and Bullets 5 in the store; the player
    // passes the checkpoint with 7 coins and 1 bullet, then collects more and dies.
    for (const Case& c : {Case{"snapshot with points", 350, 350, 7, 1}, Case{"snapshot with 0 points", 0, 0, 40, 5}}) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Prefs::SetInt("Coins", 40);
        Prefs::SetInt("Points", 0);
        Prefs::SetInt("Bullets", 5);
        Begin({0});
        End();
        Play();
        gm->Point = c.pointsAtCheckpoint;
        gm->Coin = 7;
        gm->Bullet = 1;
        gm->SaveCheckPoint();
        gm->Point += 500;
        gm->Coin += 9;
        gm->Bullet += 4;
        lm->KillPlayer();
        gm->GotoCheckPoint();
        EXPECT_EQ(gm->State, GameState::Playing);
        EXPECT_EQ(gm->Point, c.wantPoint);
        EXPECT_EQ(gm->Coin, c.wantCoin);
        EXPECT_EQ(gm->Bullet, c.wantBullet);
        EXPECT_TRUE(player->isPlaying());
    }
}

TEST_F(GameManagerTest, StateFollowsTheGame) {
    Start({});
    EXPECT_EQ(gm->State, GameState::Playing);
    lm->KillPlayer();
    EXPECT_EQ(gm->State, GameState::Dead);
    EXPECT_FALSE(player->isPlaying());
    gm->GotoCheckPoint();
    EXPECT_EQ(gm->State, GameState::Playing);
    gm->GameFinish();
    EXPECT_EQ(gm->State, GameState::Finish);
    // Changed between the two finishes, so that a stored 99 can only come from the second.
    gm->Coin = 99;
    gm->GameFinish();
    EXPECT_EQ(Prefs::GetInt("Coins", 0), 99) << "a second finish repeats every step";
    EXPECT_EQ(test::Played("levelfinished"), 2);
}

TEST_F(GameManagerTest, TheOpeningEndingAfterADeathOrTheFinishDoesNotStartPlay) {
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished during the opening" : "died during the opening");
        NewWorld();
        Begin({0});
        End();
        // Short enough to be still inside the opening, so the event comes before play has begun.
        Run(0.2f);
        if (finished)
            gm->GameFinish();
        else
            lm->KillPlayer();
        GameState ended = gm->State;
        // Called by hand as the opening's end would do. The time run afterwards would let a
        // wrongly started level count down from 120 or cost a second life, which would leave 1
        // instead of 2.
        gm->StartGame();
        Run(3.05f);
        EXPECT_EQ(gm->State, ended);
        EXPECT_EQ(lm->currentTimer, 120) << "no count";
        EXPECT_EQ(Prefs::GetInt("Lives", 3), finished ? 3 : 2) << "no second death";
    }
}

TEST_F(GameManagerTest, FloatingTextShowsAtTheScreenPointOfTheWorldPoint) {
    Begin({0});
    gm->FloatingText = Template("FloatingText");
    End();
    Frames(1);
    gm->ShowFloatingText("+50", {500, -300}, {1, 0, 0, 1});
    auto texts = world().FindAll<FloatingText>();
    ASSERT_EQ(texts.size(), 1u) << "off screen it is made all the same";
    auto* label = texts[0]->Get<UIText>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "+50");
    EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
    Run(1.5f);
    EXPECT_TRUE(world().FindAll<FloatingText>().empty()) << "it goes once faded";
}

TEST_F(GameManagerTest, PickedCharacterReplacesThePlaceholder) {
    test::TempDir data;
    data.Write("prefabs/Picked.json", R"({"name": "Picked", "components": [{"type": "Player"}]})");
    // The level is built before the data directory moves, because the temporary one holds nothing
    // but the picked prefab.
    Begin({0}, 4);
    End();
    std::string oldData = Paths::DataDir();
    Paths::SetDataDir(data.Path());
    PrefabLibrary::ClearCache();
    Player* placeholder = player;
    gm->SwapPlaceholder(Template("Picked"));
    ASSERT_NE(gm->Player(), nullptr);
    EXPECT_NE(gm->Player(), placeholder);
    EXPECT_FLOAT_EQ(gm->Player()->GetTransform().Position().x, 4);
    // The placeholder has to be gone only after a frame, so the players are counted then.
    Frames(1);
    EXPECT_EQ(world().FindAll<Player>().size(), 1u);
    // The directory and the prefab cache outlive this test, so both are put back for the tests
    // that follow.
    Paths::SetDataDir(oldData);
    PrefabLibrary::ClearCache();
}

}  // namespace
}  // namespace ch
