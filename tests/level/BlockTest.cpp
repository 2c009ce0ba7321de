/*
 * Checks blocks that the player hits from below: what counts as a hit, what a hit throws out,
 * shows and plays, and how a used-up block comes back at its checkpoint. Tests either let the
 * player really jump into a block with JumpAndLand or, where exact distances matter, lay it under
 * the block and deliver the contact with TouchFrom. HitsLeft, the count of spawned prefabs and the
 * sound log then tell what happened. Values such as maxHit are set between BeginLevel and End,
 * before the block takes them over. The last test follows the fragments of a broken brick until
 * they are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/Block.hpp"
#include "level/BlockDestroyEffect.hpp"
#include "level/ItemWorld.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch::test {
namespace {

// Stands in for an enemy: counts what a knock-off gives it.
class Target final : public Behaviour, public ICanTakeDamage {
public:
    int hits = 0;
    float damage = 0;
    Vec2 force;
    // Kept to compare addresses with the block's object.
    SceneObject* instigator = nullptr;
    void TakeDamage(float d, Vec2 f, SceneObject& by) override {
        ++hits;
        damage = d;
        force = f;
        instigator = &by;
    }
};

// Blocks float with their centre at y = 2.5 (bottom near 2): the player (1.3 tall) walks under
// them and reaches them with its 3-unit jump.
class BlockTest : public ItemWorld {
protected:
    static constexpr float kBlockY = 2.5f;

    // The result of Get is not checked, so the prefab has to carry a Block.
    Block& PlaceBlock(const std::string& prefab, float x, float y = kBlockY) {
        return *Spawn(prefab, {x, y}).Get<Block>();
    }
    // Jumps from where the player stands and runs until it has landed again.
    void JumpAndLand() {
        ASSERT_TRUE(player->controller->collisions.below) << "jumps from the ground";
        player->Jump();
        // Gives the player time to leave the ground. Without these frames the loop could see the
        // old ground contact and end before the jump. It gives up after 120 more frames, and a
        // failed ASSERT then leaves this helper but not the calling test.
        Frames(5);
        for (int i = 0; i < 120 && !player->controller->collisions.below; ++i) Frames(1);
        ASSERT_TRUE(player->controller->collisions.below) << "lands again";
    }
    // Lays the player's collider with its top `below` under the block's centre (x offset dx),
    // rising, and delivers the trigger contact by hand: only the ray below decides.
    void TouchFrom(Block& block, float dx, float below) {
        Vec3 c = block.GetTransform().Position();
        // The player's position is at its feet and its collider is 1.3 tall. For a block at y = 6
        // and `below` 0.47 the feet go to 4.23, which puts the top at 5.53.
        player->GetTransform().SetPosition({c.x + dx, c.y - below - 1.3f, 0});
        // A hit shows as y dropping from 5 to 0, while x has to keep its 1.
        player->velocity = {1, 5, 0};
        block.OnTriggerEnter(PlayerBox());
    }
    // The path of the sprite sheet tells which picture the block shows.
    static std::string SheetOf(const Block& block) { return block.Get<SpriteRenderer>()->sprite.sheet.path; }
};

TEST_F(BlockTest, IsAWallAFloorAndACeilingForThePlayer) {
    BeginLevel({0});
    Block& low = PlaceBlock("BrickBlock", 6, 0.5f);  // on the floor, in the way
    Block& above = PlaceBlock("BrickBlock", 2);
    End();
    Play();

    player->input = {1, 0};
    Run(2);
    EXPECT_TRUE(player->controller->collisions.right);
    // 0.35 is half the player's width. The block at x = 6 reaches 0.5 to the left, so the player
    // stops at about 5.15.
    EXPECT_NEAR(player->GetTransform().Position().x + 0.35f, 5.5f, 0.02f) << "stopped at the block's side";
    EXPECT_EQ(low.HitsLeft(), 1) << "a side touch is no hit";

    player->input = {0, 0};
    // Dropped from just above the block, whose top is at 0.5 + 0.5 = 1.
    PutPlayer({6, 1.2f});
    Run(0.5f);
    EXPECT_TRUE(player->controller->collisions.below);
    EXPECT_NEAR(player->GetTransform().Position().y, 1, 0.02f) << "stands on top";
    EXPECT_EQ(low.HitsLeft(), 1) << "standing on it is no hit";

    PutPlayer({2, 0});
    Run(0.2f);
    player->Jump();
    float highestTop = 0;
    bool bumped = false;
    // The bump is over quickly, so the contact and the highest point are gathered frame by frame.
    // The head is expected at 2.5 - 0.47 = 2.03.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highestTop = std::max(highestTop, player->GetTransform().Position().y + 1.3f);
        bumped = bumped || player->controller->collisions.above;
    }
    EXPECT_TRUE(bumped);
    EXPECT_NEAR(highestTop, kBlockY - 0.47f, 0.02f) << "the head stops at the block's underside";
    EXPECT_FALSE(above.Owner().ActiveSelf()) << "and the brick broke";
}

// The block looks for the player with a short ray straight below its centre. At dx 0.3 the player,
// 0.35 to each side, still covers the centre line and is hit; at 0.5 it does not. A top 0.49 below
// is within reach and 0.55 is not.
TEST_F(BlockTest, OnlyAPlayerRightUnderTheCentreHits) {
    struct Case {
        float dx, below;  // the player's top: beside the centre by dx, below it by `below`
        bool hit;
    };
    const Case cases[] = {
        {0, 0.47f, true},     {0.3f, 0.49f, true}, {0, 0.55f, false},  // the ray is 0.5 long
        {0.5f, 0.47f, false},                                          // beside: the ray misses it
        {0, -1.8f, false},                                             // standing on top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dx " + std::to_string(c.dx) + " below " + std::to_string(c.below));
        NewWorld();
        BeginLevel({0});
        // At this height a jump from the floor does not reach the block, so only the contact made
        // by hand can hit it. This prefab starts with 5 hits.
        Block& block = PlaceBlock("MultiCoinBlock", 10, 6);
        End();
        Play();
        TouchFrom(block, c.dx, c.below);
        EXPECT_EQ(block.HitsLeft(), c.hit ? 4 : 5);
        EXPECT_EQ(player->velocity.y, c.hit ? 0.f : 5.f) << "the rise stops on a hit";
        EXPECT_EQ(player->velocity.x, 1.f) << "the run goes on";
        EXPECT_EQ(Count("CoinThrown"), c.hit ? 1 : 0);
    }
    // Only the player's own touch counts, even with the player right under the block.
    Block& block = PlaceBlock("CoinBlock", 20, 6);
    SceneObject& other = Mover("Enemies", {20.3f, 5.2f});
    TouchFrom(block, 0, 0.47f);
    ASSERT_EQ(block.HitsLeft(), 0);
    // Gives the used-up block its one hit back without a death, so that there is something to
    // lose. The player still lies under it, so only the identity of the collider can turn the
    // enemy's contact away.
    block.OnPlayerRespawnInThisCheckPoint(*lm->CheckPoints()[0], *player);
    block.OnTriggerEnter(*other.Get<BoxCollider>());
    EXPECT_EQ(block.HitsLeft(), 1);
}

TEST_F(BlockTest, AnEmptySpawnPointWarnsOnceNamingTheBlock) {
    auto warnings = [] {
        return std::count_if(Log::Lines().begin(), Log::Lines().end(),
                             [](const LogLine& l) { return l.text.find("spawnPoint is empty") != std::string::npos; });
    };
    Log::Clear();
    BeginLevel({0});
    PlaceBlock("CoinBlock", 4);
    Block& bare = PlaceBlock("MultiCoinBlock", 10, 6);
    bare.Owner().name = "Bare";
    bare.spawnPoint = {};
    End();
    Play();
    TouchFrom(bare, 0, 0.47f);
    // Start, hit, restore and two more frames all pass with the spawn point empty, and together
    // they may warn only once. The first block has its spawn point and adds no warning.
    bare.OnPlayerRespawnInThisCheckPoint(*lm->CheckPoints()[0], *player);
    Frames(2);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(Log::Contains("Bare': spawnPoint is empty")) << "names the block";
}

TEST_F(BlockTest, MaxHitBelowOneCountsAsOne) {
    // -3 and 0 both give 1, so a block can take at least one hit, while 3 stays 3.
    for (int maxHit : {-3, 0, 1, 3}) {
        NewWorld();
        BeginLevel({0});
        Block& block = PlaceBlock("BrickBlock", 2);
        block.maxHit = maxHit;
        End();
        EXPECT_EQ(block.HitsLeft(), std::max(maxHit, 1)) << maxHit;
    }
}

// Two of three hits leave the brick standing with 2 and then 1 to go. The third switches it off,
// leaves fragments and shows "100". That hit plays the coin sound if something is thrown out and
// the break sound if not, but not both.
TEST_F(BlockTest, BreakableBlockShattersOnItsLastHitWithTheSoundOfThatHit) {
    struct Case {
        std::vector<Template> treasure;
        const char* lastSound;
        const char* silent;
    };
    const Case cases[] = {
        {{}, "break", "coin"},
        {{Template("CoinThrown")}, "coin", "break"},
        {{Template()}, "break", "coin"},  // an empty entry throws out nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastSound);
        NewWorld();
        BeginLevel({0});
        Block& block = PlaceBlock("BrickBlock", 2);
        block.maxHit = 3;
        block.Treasure = c.treasure;
        End();
        Play();
        PutPlayer({2, 0});
        // Items expected per hit. An empty template in the list counts as no treasure.
        const int items = c.treasure.empty() || !c.treasure[0] ? 0 : 1;
        for (int hit = 1; hit <= 2; ++hit) {
            JumpAndLand();
            EXPECT_EQ(block.HitsLeft(), 3 - hit);
            EXPECT_TRUE(block.Owner().ActiveSelf());
            EXPECT_EQ(Count("CoinThrown"), items * hit);
        }
        auto shown = [&] {
            auto texts = FloatingTexts();
            return std::count(texts.begin(), texts.end(), "100");
        };
        EXPECT_EQ(shown(), 0);
        // Drops the sounds of the first two hits, so that the counts below belong to the last one.
        Audio::ClearPlayLog();
        JumpAndLand();
        EXPECT_FALSE(block.Owner().ActiveSelf());
        EXPECT_EQ(Played(c.lastSound), 1);
        EXPECT_EQ(Played(c.silent), 0);
        EXPECT_EQ(Count("BrickFragment"), 1);
        EXPECT_EQ(shown(), 1);
        EXPECT_EQ(gm->Point, 0) << "the block shows its points, it does not score them";
        // With the brick gone the head passes y = 3, where it would otherwise have stopped at
        // about 2.03.
        player->Jump();
        float top = 0;
        for (int i = 0; i < 30; ++i) Frames(1), top = std::max(top, player->GetTransform().Position().y + 1.3f);
        EXPECT_GT(top, 3) << "nothing left to bump into";
    }
}

TEST_F(BlockTest, SolidBlockUsedUpShowsItsPictureAndStaysInert) {
    BeginLevel({0});
    Block& block = PlaceBlock("CoinBlock", 2);
    End();
    Play();
    PutPlayer({2, 0});
    EXPECT_EQ(SheetOf(block), "sprites/block_bonus.json");
    JumpAndLand();
    EXPECT_EQ(block.HitsLeft(), 0);
    EXPECT_TRUE(block.Owner().ActiveSelf());
    EXPECT_EQ(SheetOf(block), "sprites/block_used.json");
    EXPECT_EQ(Count("CoinThrown"), 1);

    // From here on the log has to stay empty: a contact with a used-up block plays nothing, throws
    // out nothing and leaves the player's rise of 5 alone.
    Audio::ClearPlayLog();
    TouchFrom(block, 0, 0.47f);
    EXPECT_EQ(player->velocity.y, 5.f) << "no SetForce from a used-up block";
    EXPECT_EQ(Count("CoinThrown"), 1);
    EXPECT_EQ(Audio::PlayLog().size(), 0u);
    // Gives the animator time to run, since it could put the old picture back over the used-up
    // one.
    Run(0.5f);
    EXPECT_EQ(SheetOf(block), "sprites/block_used.json") << "its animator keeps the used-up picture";
}

TEST_F(BlockTest, KnocksOffWhatStandsOnItOnly) {
    BeginLevel({0});
    Block& block = PlaceBlock("CoinBlock", 2);
    PlaceBlock("CoinBlock", 3);
    auto stand = [&](const char* layer, float x) -> Target& {
        // Puts the mover 0.3 above the block's top, which is at y = 3.
        SceneObject& o = Mover(layer, {x, kBlockY + 0.5f + 0.3f});
        return o.AddBehaviour<Target>();
    };
    // The block at x = 2 reaches from 1.5 to 2.5. This one at 2.2 stands on it, while the one at 3
    // stands on the neighbour. The third also stands on it but is not on the enemy layer, so it is
    // spared.
    Target& onIt = stand("Enemies", 2.2f);
    Target& onNeighbour = stand("Enemies", 3);
    Target& notAnEnemy = stand("Pickups", 1.9f);
    Mover("Enemies", {1.8f, kBlockY + 0.8f});  // an enemy collider with nothing to hurt
    End();
    Play();
    PutPlayer({2, 0});
    JumpAndLand();
    EXPECT_EQ(onIt.hits, 1);
    EXPECT_EQ(onIt.damage, 10000);
    EXPECT_EQ(onIt.force, (Vec2{0, 7}));
    EXPECT_EQ(onIt.instigator, &block.Owner());
    EXPECT_EQ(onNeighbour.hits, 0);
    EXPECT_EQ(notAnEnemy.hits, 0);
}

TEST_F(BlockTest, RespawnAtItsCheckpointRestoresIt) {
    BeginLevel({0, 20});
    Block& brick = PlaceBlock("BrickBlock", 22);
    Block& rock = PlaceBlock("MultiCoinBlock", 24);
    // One hit uses it up, so a single jump is enough as with the bricks.
    rock.maxHit = 1;
    Block& behind = PlaceBlock("BrickBlock", 10);
    End();
    Play();
    // The block before the second checkpoint comes first, so that the player ends up beyond x = 20
    // with checkpoint 1 as the current one. The blocks at 22 and 24 belong to that checkpoint and
    // the one at 10 does not.
    for (Block* b : {&behind, &brick, &rock}) {
        PutPlayer({b->GetTransform().Position().x, 0});
        JumpAndLand();
    }
    ASSERT_EQ(lm->CurrentCheckpointIndex(), 1);
    ASSERT_FALSE(brick.Owner().ActiveSelf());
    ASSERT_EQ(SheetOf(rock), "sprites/block_used.json");
    const int thrown = Count("CoinThrown");

    lm->KillPlayer();
    gm->GotoCheckPoint();
    EXPECT_TRUE(brick.Owner().ActiveSelf());
    EXPECT_EQ(brick.HitsLeft(), 1);
    EXPECT_EQ(rock.HitsLeft(), 1);
    EXPECT_EQ(SheetOf(rock), "sprites/block_bonus.json");
    EXPECT_FALSE(behind.Owner().ActiveSelf()) << "another checkpoint's";
    EXPECT_EQ(Count("CoinThrown"), thrown) << "thrown items are not taken back";
    PutPlayer({22, 0});
    JumpAndLand();
    EXPECT_FALSE(brick.Owner().ActiveSelf()) << "it breaks again";
}

TEST_F(BlockTest, FragmentsCollideAfterAMomentAndFadeOutOverFiftyNineFrames) {
    BeginLevel({0});
    End();
    Play();
    SceneObject& pieces = Spawn("BrickFragment", {5, 3});
    SceneObject& piece = *pieces.Children().front();
    auto* effect = piece.Get<BlockDestroyEffect>();
    auto* box = piece.Get<BoxCollider>();
    auto* sprite = piece.Get<SpriteRenderer>();
    // Turns false once the piece is destroyed. The loops below test it before they touch `sprite`,
    // which is a plain pointer and would dangle by then.
    Ref<SceneObject> handle = &piece;
    Frames(1);
    Vec2 v = piece.Get<RigidBody>()->Velocity();
    EXPECT_GE(v.x, effect->forceMin.x);
    EXPECT_LE(v.x, effect->forceMax.x);
    EXPECT_GE(v.y, effect->forceMin.y);
    EXPECT_LE(v.y, effect->forceMax.y);
    EXPECT_FALSE(box->Enabled());
    // The collider is still off after the first frame and these 15, and has to be on after 6 more.
    Run(0.25f);
    EXPECT_FALSE(box->Enabled());
    Run(0.1f);
    EXPECT_TRUE(box->Enabled());

    int frame = 0;
    while (handle && sprite->color.a == 1 && frame < 200) Frames(1), ++frame;
    // 22 frames have already passed: 1, then 0.25 s and 0.1 s at 60 frames a second, which is 15
    // and 6. Of the 120 frames at full opacity about 98 are left.
    EXPECT_NEAR(frame, 120 - 22, 2) << "full opacity for 2 s";
    // Starts at 1 because the loop above ended on the first faded frame. 58 more make the 59, and
    // the limit of 100 ends the loop if the piece never goes.
    int fading = 1;
    while (handle && fading < 100) Frames(1), ++fading;
    EXPECT_EQ(fading, 59);
}

}  // namespace
}  // namespace ch::test
