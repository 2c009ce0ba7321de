/*
 * Checks how a hazard treats a player who touches it: a stomp bounces the player and hits the
 * hazard, another contact costs health and throws the player away, and contacts too close in time
 * are ignored. Make() builds the ground, the player and the hazard and must run first, since it
 * fills the pointers that the tests use. Touch() then calls the trigger handler directly with the
 * player's box, so a test picks the frame of each contact. The last test instead leaves the
 * contact to the physics step.
 */
#include <string>

#include "enemies/GiveDamageToPlayer.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "motion/MotionWorld.hpp"
#include "motion/Player.hpp"

namespace ch::test {
namespace {

// Records damage instead of dying, so a stomp shows as a rise in hits while a side hit leaves it
// at 0.
struct Target final : Behaviour, ICanTakeDamage {
    int hits = 0;
    float lastDamage = -1;
    void TakeDamage(float damage, Vec2, SceneObject&) override {
        ++hits;
        lastDamage = damage;
    }
};

class GiveDamageToPlayerTest : public MotionWorld {
protected:
    // A player standing at feet and a hazard whose origin is at `at`. Its 1 x 1 trigger sits far
    // away unless `reachable`, so that only Touch() makes contacts.
    void Make(Vec2 feet, Vec2 at, bool target = true, bool reachable = false) {
        Solid({-50, -1}, {50, 0});
        SceneObject& p = W().CreateObject("Player");
        p.tag = "Player";
        p.layer = Layer("Player");
        p.transform.SetLocalPosition(Vec3{feet.x, feet.y, 0});
        W().BeginBuild();
        auto& box = p.AddBehaviour<BoxCollider>();
        box.size = {0.7f, 1.3f};
        box.offset = {0, 0.65f};
        p.AddBehaviour<Controller2D>().collisionMask = LayerMask::Of(Layer("Ground"));
        player = &p.AddBehaviour<Player>();
        player->maxHealth = 3;
        W().EndBuild();

        SceneObject& h = W().CreateObject("Hazard");
        h.layer = Layer("Enemies");
        h.transform.SetLocalPosition(Vec3{at.x, at.y, 0});
        auto& trigger = h.AddBehaviour<BoxCollider>();
        trigger.isTrigger = true;
        if (!reachable) trigger.offset = {100, 0};
        rule = &h.AddBehaviour<GiveDamageToPlayer>();
        rule->DamageToPlayer = 1;
        if (target) this->target = &h.AddBehaviour<Target>();
        hazard = &h;
        // At 60 frames a second, 15 frames are 0.25 s, just above the 0.2 s rate.
        Step(15);  // past the first rateDamage of game time
    }
    void Touch() { rule->OnTriggerStay(*player->Get<BoxCollider>()); }

    Player* player = nullptr;
    GiveDamageToPlayer* rule = nullptr;
    Target* target = nullptr;
    SceneObject* hazard = nullptr;
};

TEST_F(GiveDamageToPlayerTest, StompFromAboveOrSideHitOtherwise) {
    struct Case {
        const char* name;
        float playerY, hazardY;
        bool stompable;
        int health, hits;
        Vec2 velocity;
    };
    for (Case k :
         {Case{"above, stompable", 0.5f, 0, true, 3, 1, {0, 10}}, Case{"level with it", 0, 0, true, 2, 0, {10, -5}},
          Case{"above, not stompable", 0.5f, 0, false, 2, 0, {10, -5}}}) {
        SCOPED_TRACE(k.name);
        World fresh;
        Make({0, k.playerY}, {-0.2f, k.hazardY});
        rule->canBeKillOnHead = k.stompable;
        rule->damageOnHead = 0;
        // Make() has already run 15 frames, in which a player placed at 0.5 falls. Speed and both
        // heights are put back so that the contact sees exactly the case's numbers.
        player->velocity = {0, 0, 0};
        hazard->transform.SetLocalPosition({hazard->transform.LocalPosition().x, k.hazardY, 0});
        player->GetTransform().SetLocalPosition({player->GetTransform().LocalPosition().x, k.playerY, 0});
        Touch();
        EXPECT_EQ(player->Health(), k.health);
        EXPECT_EQ(target->hits, k.hits);
        EXPECT_FLOAT_EQ(player->velocity.x, k.velocity.x);
        EXPECT_FLOAT_EQ(player->velocity.y, k.velocity.y);
    }
}

TEST_F(GiveDamageToPlayerTest, SideHitThrowsThePlayerAwayWithClampedSpeeds) {
    struct Case {
        float playerX;
        Vec2 before, after;
    };
    // The throw goes away from the hazard, and to the right when both share the same x. The x
    // speed ends between 10 and 15: 0 becomes 10, 12 stays 12, 20 becomes 15. The y speed is
    // reversed and kept between 5 and 15, so -7 gives 7, 20 gives -15 and 0 gives -5.
    for (Case k : {Case{-0.3f, {0, 0}, {-10, -5}}, Case{0.3f, {0, 0}, {10, -5}}, Case{0, {0, 0}, {10, -5}},
                   Case{0.3f, {-12, -7}, {12, 7}}, Case{-0.3f, {20, 20}, {-15, -15}}}) {
        World fresh;
        Make({k.playerX, 0.01f}, {0, 0.01f});
        player->velocity = {k.before.x, k.before.y, 0};
        Touch();
        EXPECT_FLOAT_EQ(player->velocity.x, k.after.x) << k.playerX;
        EXPECT_FLOAT_EQ(player->velocity.y, k.after.y) << k.playerX;
        EXPECT_EQ(player->Health(), 2);
    }
}

TEST_F(GiveDamageToPlayerTest, ContactsCloserThanTheRateCountOnce) {
    Make({0, 0.01f}, {0, -0.5f});
    rule->canBeKillOnHead = true;
    Touch();
    Step(5);  // 5/60 s < 0.2 s
    Touch();
    EXPECT_EQ(target->hits, 1);
    // 5 + 8 frames are 0.217 s since the contact that counted. Had the ignored one restarted the
    // wait, 0.133 s would be too short.
    Step(8);
    Touch();
    EXPECT_EQ(target->hits, 2);
    // A contact that does nothing (no side damage) still counts for the rate.
    rule->canBeKillOnHead = false;
    rule->DamageToPlayer = 0;
    Step(13);
    Touch();
    // No frame has passed since the contact without damage, so this one is ignored and health
    // stays at 3.
    rule->DamageToPlayer = 1;
    Touch();
    EXPECT_EQ(player->Health(), 3);
}

TEST_F(GiveDamageToPlayerTest, StompWithoutATargetOnlyBouncesAndDestroyOnHitRemovesTheObject) {
    Make({0, 0.01f}, {0, -0.5f}, false);
    rule->canBeKillOnHead = true;
    rule->pushPlayer = {0, 12};
    Touch();
    EXPECT_FLOAT_EQ(player->velocity.y, 12);
    EXPECT_EQ(player->Health(), 3);

    rule->canBeKillOnHead = false;
    rule->isDestroyWhenHitPlayer = true;
    // The raw pointer must not be used once the object is gone; the Ref reads as null then.
    Ref<SceneObject> h(hazard);
    Step(15);
    Touch();
    EXPECT_EQ(player->Health(), 2);
    Step();
    EXPECT_FALSE(h.Get());
}

TEST_F(GiveDamageToPlayerTest, TheTriggerHurtsAPlayerWalkingIntoIt) {
    Make({-3, 0.01f}, {0, 0.5f}, false, true);
    // Stops at the first damage, within 2 s, so the speed checked below is the one the throw has
    // just given.
    for (int i = 0; i < 120 && player->Health() == 3; ++i) {
        player->MoveRight();
        Step();
    }
    EXPECT_EQ(player->Health(), 2);
    EXPECT_LT(player->velocity.x, 0);  // thrown back to the left
}

}  // namespace
}  // namespace ch::test
