/*
 * Checks which keys progress is stored under and what reading, starting a level and unlocking do
 * to them. Prefs is the shared store: a test fills it before building the level, then compares
 * gm's counters, GlobalValue or the raw keys. The two coin readers differ when nothing is stored:
 * gm->SavedCoins() gives 0 and writes nothing, while GlobalValue::SavedCoins() gives 25 and stores
 * it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "flow/FlowFixture.hpp"
#include "flow/ResetData.hpp"

namespace ch {
namespace {

using test::FlowFixture;

// The strings are the storage format, so a changed letter would lose the progress already saved
// under the old key. Note the lower-case c in one of the two character keys, and that a level's
// key is its bare number.
TEST(GlobalValue, KeysAreSpelledAsStored) {
    EXPECT_EQ(GlobalValue::WorldReached, "WorldReached");
    EXPECT_EQ(GlobalValue::Coins, "Coins");
    EXPECT_EQ(GlobalValue::Lives, "Lives");
    EXPECT_EQ(GlobalValue::Points, "Points");
    EXPECT_EQ(GlobalValue::Bullets, "Bullets");
    EXPECT_EQ(GlobalValue::ChoosenCharacterID, "choosenCharacterID");
    EXPECT_EQ(GlobalValue::ChoosenCharacterInstanceID, "ChoosenCharacterInstanceID");
    EXPECT_EQ(GlobalValue::CharacterKey(2), "Character2");
    EXPECT_EQ(GlobalValue::LevelKey(12), "12");
}

class SavedProgress : public FlowFixture {};

TEST_F(SavedProgress, AbsentKeysReadAsAFreshGame) {
    Begin({0});
    // Two different defaults, so that lives and bullets can't be mixed up unnoticed.
    gm->defaultLive = 5;
    gm->defaultBullet = 7;
    End();
    EXPECT_EQ(gm->SavedLives(), 5);
    EXPECT_EQ(gm->SavedBullets(), 7);
    EXPECT_EQ(gm->SavedCoins(), 0);
    EXPECT_EQ(gm->SavedPoints(), 0);
    EXPECT_TRUE(Prefs::All().empty()) << "reading writes nothing";
    Frames(1);
    EXPECT_EQ(gm->Coin, 0);
    EXPECT_EQ(gm->Point, 0);
    EXPECT_EQ(gm->Bullet, 7);
}

TEST_F(SavedProgress, LevelStartsFromTheStore) {
    Prefs::SetInt("Coins", 40);
    Prefs::SetInt("Points", 900);
    Begin({0});
    End();
    Frames(1);
    EXPECT_EQ(gm->Coin, 40);
    EXPECT_EQ(gm->Point, 900);
    // No bullets were stored, so this comes from the default and not from the store.
    EXPECT_EQ(gm->Bullet, 3);
}

TEST_F(SavedProgress, SavedCoinsStartsAFreshInstallationAt25) {
    EXPECT_EQ(GlobalValue::SavedCoins(), 25);
    // The fallback of -1 tells a stored 25 from a missing key.
    EXPECT_EQ(Prefs::GetInt("Coins", -1), 25) << "the first read stores them";
    GlobalValue::SavedCoins(3);
    EXPECT_EQ(GlobalValue::SavedCoins(), 3) << "a stored balance, even below 25, stays";
    // Zero is a real balance: only a missing key brings the 25, so a player who has spent
    // everything gets no refill.
    GlobalValue::SavedCoins(0);
    EXPECT_EQ(GlobalValue::SavedCoins(), 0);
}

TEST_F(SavedProgress, UnlockAllOpensWorldsOneTo99Only) {
    // A purchase and a balance are stored first, to show that unlocking leaves them alone.
    Prefs::SetInt("Character2", 1);
    Prefs::SetInt("Coins", 12);
    world().BeginBuild();
    auto& reset = world().CreateObject("Reset").AddBehaviour<ResetData>();
    world().EndBuild();
    reset.UnlockAll();
    EXPECT_EQ(Prefs::GetInt("WorldReached", 0), std::numeric_limits<int>::max());
    for (int n = 1; n <= 99; ++n) ASSERT_EQ(Prefs::GetInt(std::to_string(n), 0), 10000) << "key " << n;
    // The keys just outside 1 to 99 must not appear.
    EXPECT_FALSE(Prefs::HasKey("0"));
    EXPECT_FALSE(Prefs::HasKey("100"));
    EXPECT_EQ(Prefs::GetInt("Character2", 0), 1) << "purchases are not touched";
    EXPECT_EQ(Prefs::GetInt("Coins", 0), 12);
    // The 99 numbered keys, plus WorldReached, Character2 and Coins, make 102; a larger total
    // would mean that something else was written.
    EXPECT_EQ(Prefs::All().size(), 99u + 3u);

    reset.Reset();
    EXPECT_TRUE(Prefs::All().empty());
}

}  // namespace
}  // namespace ch
