/*
 * Runs coins, bullet, health and point items through a small level built on ItemWorld, checking
 * what they add, who can take them, which of them a respawn brings back, and how a thrown coin
 * flies and expires. The tests share one order of calls: BeginLevel with the checkpoint positions,
 * Spawn, End, Play, and then moving the player or stepping frames. Thrown coins are the exception
 * and are made after Play, while the level is running. Results are read back from gm, lm, the
 * player, the audio log and the active state of the items.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/Coin.hpp"
#include "level/GiveBullet.hpp"
#include "level/GiveHealth.hpp"
#include "level/ItemAddPoint.hpp"
#include "level/ItemWorld.hpp"
#include "level/SpawnItem.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace ch::test {
namespace {

class PickupTest : public ItemWorld {
protected:
    // A thrown coin made now, leaving at exactly this velocity.
    SceneObject& Thrown(Vec2 at, Vec2 velocity) {
        SceneObject& item = Spawn("CoinThrown", at);
        auto* spawn = item.Get<SpawnItem>();
        // Equal bounds leave one possible velocity, so the flight can be checked against fixed
        // numbers. They must be set before the next frame, because the item starts in it.
        spawn->minForce = spawn->maxForce = velocity;
        return item;
    }
};

TEST_F(PickupTest, EachPickupAddsItsOwnAmountsOnce) {
    struct Case {
        const char* prefab;
        int pointToAdd;                   // set on the item; -1 keeps the prefab's
        int coin, point, bullet, health;  // changes
        const char* sound;
        std::vector<std::string> texts;
    };
    // A coin worth 0 shows no text, while a point item worth 0 still shows "+0".
    const Case cases[] = {
        {"Coin", -1, 1, 25, 0, 0, "coin", {"25"}},
        {"Coin", 0, 1, 0, 0, 0, "coin", {}},
        {"BulletItem", -1, 0, 5, 1, 0, "pickup", {}},
        {"HealthItem", -1, 0, 0, 0, 1, "pickup", {"+1"}},  // the player's own text
        {"PointItem", -1, 0, 100, 0, 0, "pickup", {"+100"}},
        {"PointItem", 0, 0, 0, 0, 0, "pickup", {"+0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefab) + " pointToAdd " + std::to_string(c.pointToAdd));
        // Each row gets a new world, so sparkles and texts left by the row before cannot enter the
        // counts.
        NewWorld();
        BeginLevel({0});
        SceneObject& item = Spawn(c.prefab, {5, 0.6f});
        if (c.pointToAdd >= 0) {
            // Get gives null when the prefab has no such component, so a row only touches the one
            // it has.
            if (auto* coin = item.Get<Coin>()) coin->pointToAdd = c.pointToAdd;
            if (auto* points = item.Get<ItemAddPoint>()) points->pointToAdd = c.pointToAdd;
        }
        End();
        Play();
        player->TakeDamage(1, {0, 0}, item);  // room for the health to rise
        // Read after the damage, so the differences below hold the pickup's changes alone. Taken
        // earlier, the health row would come out as 0 instead of 1.
        const int coin = gm->Coin, point = gm->Point, bullet = gm->Bullet, health = player->Health();
        Audio::ClearPlayLog();

        // The second visit to x 5 is the real check of "once": an item still collectable there
        // would double the amounts and play its sound twice.
        PutPlayer({5, 0});
        PutPlayer({8, 0});
        PutPlayer({5, 0});  // back again: it is gone

        EXPECT_FALSE(item.ActiveSelf());
        EXPECT_EQ(gm->Coin - coin, c.coin);
        EXPECT_EQ(gm->Point - point, c.point);
        EXPECT_EQ(gm->Bullet - bullet, c.bullet);
        EXPECT_EQ(player->Health() - health, c.health);
        EXPECT_EQ(Played(c.sound), 1);
        EXPECT_EQ(FloatingTexts(), c.texts);
        EXPECT_EQ(Count("PickupSparkle"), 1) << "the effect where it was";
    }
}

TEST_F(PickupTest, HealthAtItsMaximumUsesTheItemUpWithoutRising) {
    BeginLevel({0});
    SceneObject& item = Spawn("HealthItem", {5, 0.6f});
    item.Get<GiveHealth>()->healthToGive = 5;
    End();
    Play();
    // The player has to start full, otherwise a rise could go unnoticed here.
    ASSERT_EQ(player->Health(), player->maxHealth);
    PutPlayer({5, 0});
    EXPECT_EQ(player->Health(), player->maxHealth);
    EXPECT_FALSE(item.ActiveSelf());
}

TEST_F(PickupTest, OnlyThePlayerCollects) {
    BeginLevel({0});
    const char* prefabs[] = {"Coin", "BulletItem", "HealthItem", "PointItem"};
    std::vector<SceneObject*> items;
    // The items stand at x 5, 7, 9 and 11, all ahead of the movers' start at 3.
    for (int i = 0; i < 4; ++i) items.push_back(&Spawn(prefabs[i], {5.f + 2 * i, 0.6f}));
    std::vector<SceneObject*> movers;
    for (const char* layer : {"Enemies", "Projectiles", "Default"}) movers.push_back(&Mover(layer, {3, 0.6f}));
    End();
    Play();
    const int point = gm->Point;
    // Quarter steps from 3 to 13.75 carry the movers over all four items, with a frame at each
    // stop so that contacts can be noticed.
    for (float x = 3; x < 14; x += 0.25f) {
        for (auto* m : movers) m->transform.SetPosition({x, 0.6f, 0});
        Frames(1);
    }
    for (auto* item : items) EXPECT_TRUE(item->ActiveSelf()) << item->name;
    EXPECT_EQ(gm->Point, point);
    EXPECT_EQ(gm->Coin, 0);
}

// Checkpoints at 0, 20 and 50; everything is collected, then the player returns to the one at 20.
TEST_F(PickupTest, RespawnBringsBackTheItemsOfItsCheckpointThatMayComeBack) {
    struct Case {
        const char* prefab;
        float x;
        bool isRespawnCheckPoint;
        bool backAfterRespawn;
    };
    // clang-format off
    const Case cases[] = {
        {"Coin", 10, true, false},         // behind: the first checkpoint's
        {"Coin", 20, true, true},          // on the checkpoint: its own
        {"Coin", 25, true, true},          // between it and the next: back
        {"Coin", 27, false, false},        // unless its switch is off
        {"BulletItem", 30, true, true},
        {"BulletItem", 32, false, false},
        {"HealthItem", 34, true, true},
        {"HealthItem", 36, false, false},
        {"PointItem", 38, true, true},     // point items always come back
        {"Coin", 55, true, false},         // ahead: the last checkpoint's
    };
    // clang-format on
    BeginLevel({0, 20, 50});
    // Kept in the order of the cases, since the loops below pair the two lists by index.
    std::vector<SceneObject*> items;
    for (const auto& c : cases) {
        SceneObject& o = Spawn(c.prefab, {c.x, 0.6f});
        if (auto* coin = o.Get<Coin>()) coin->isRespawnCheckPoint = c.isRespawnCheckPoint;
        if (auto* bullet = o.Get<GiveBullet>()) bullet->isRespawnCheckPoint = c.isRespawnCheckPoint;
        if (auto* health = o.Get<GiveHealth>()) health->isRespawnCheckPoint = c.isRespawnCheckPoint;
        items.push_back(&o);
    }
    End();
    Play();
    for (size_t i = 0; i < items.size(); ++i) {
        if (cases[i].x < 50)
            PutPlayer({cases[i].x, 0});
        else
            items[i]->SetActive(false);  // as if taken: the player must not pass the last checkpoint
    }
    // Between the checkpoints at 20 and 50, so the current one is index 1, counted from 0.
    PutPlayer({40, 0});
    ASSERT_EQ(lm->CurrentCheckpointIndex(), 1);
    // Without this, an item that was never taken would pass as one that came back.
    for (auto* item : items) ASSERT_FALSE(item->ActiveSelf()) << item->name;

    lm->KillPlayer();
    gm->GotoCheckPoint();
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->ActiveSelf(), cases[i].backAfterRespawn) << cases[i].prefab << " at x " << cases[i].x;
}

TEST_F(PickupTest, ThrownItemLeavesAtItsVelocityBlinksAndGoesAfterItsLifetime) {
    BeginLevel({0});
    End();
    Play();
    SceneObject& item = Thrown({10, 3}, {2, 6});
    // The Ref turns false once the object is destroyed, so it can be asked after the plain
    // reference is no longer valid.
    Ref<SceneObject> handle = &item;
    auto* body = item.Get<RigidBody>();
    auto* sprite = item.Get<SpriteRenderer>();
    Frames(1);  // it starts before this frame's physics step, which already pulls it down
    EXPECT_EQ(body->Velocity().x, 2);
    EXPECT_GT(body->Velocity().y, 5.5f);
    EXPECT_LT(body->Velocity().y, 6);

    // It flies, lands and bounces: the fall turns into a rise once.
    bool bounced = false;
    float lowest = 10;
    int hidden = 0;
    // Rounded, because the float division may land just under the whole number and a plain cast
    // would then lose a frame. With a step of 1/60 s this is 300.
    const int lifetimeFrames = static_cast<int>(std::lround(5 / Time::kFixedStep));
    // One frame has already run, so the loop ends with lifetimeFrames - 1 frames behind the item.
    // The two frames after it step over the limit: 299, then 301 when the lifetime is 300 frames.
    for (int frame = 1; frame < lifetimeFrames - 1; ++frame) {
        float vy = body->Velocity().y;
        Frames(1);
        // Compares the speed on both sides of one frame. The -1 keeps the small movements of a
        // coin coming to rest from counting as a bounce.
        if (vy < -1 && body->Velocity().y > 0) bounced = true;
        lowest = std::min(lowest, item.transform.Position().y);
        if (!sprite->Enabled()) {
            ++hidden;
            EXPECT_GT(frame, lifetimeFrames - 62) << "blinks only in its last second";
        }
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(lowest, 0.2f) << "it lands on the floor";
    EXPECT_GT(hidden, 10);
    EXPECT_TRUE(handle) << "still there just before 5 s";
    Frames(2);
    EXPECT_FALSE(handle) << "gone at 5 s";
}

TEST_F(PickupTest, ThrownItemTakenStaysTakenAndStillGoes) {
    BeginLevel({0});
    End();
    Play();
    SceneObject& item = Thrown({3, 0.4f}, {0, 0});
    Ref<SceneObject> handle = &item;
    Frames(30);
    PutPlayer({3, 0});
    EXPECT_EQ(gm->Coin, 1);
    EXPECT_FALSE(item.ActiveSelf());
    lm->KillPlayer();
    gm->GotoCheckPoint();
    EXPECT_FALSE(item.ActiveSelf()) << "made at run time: no checkpoint owns it";
    // Together with the 30 frames above this exceeds the 5 s lifetime, which therefore runs on
    // while the item is inactive.
    Run(5);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace ch::test
