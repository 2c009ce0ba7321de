// Hits, deaths, the knock-back, the snail's shell, turning, the finish freeze and the respawn of
// enemies, in small levels built in code.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyFixture.hpp"
#include "enemies/GiveDamageToPlayer.hpp"
#include "level/Block.hpp"
#include "menus/FloatingText.hpp"
#include "motion/Projectile.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/anim/AnimatorController.hpp"
#include "platform/ui/UIText.hpp"

namespace ch::test {
namespace {

// The tests share one order: Level() opens a level, objects are added and their fields set, End()
// closes it and Play() starts it. Tests that loop over cases call NewWorld() first, so that
// nothing carries over from the case before.
class EnemyAITest : public EnemyFixture {
protected:
    // Makes a new object on each call. Its position matters where an effect appears at the
    // instigator, and a Block added to it changes what the hit does.
    SceneObject& Instigator(Vec2 at = {0, 0}) {
        SceneObject& o = world().CreateObject("Instigator");
        o.transform.SetLocalPosition(Vec3{at.x, at.y, 0});
        return o;
    }
    // The default force of zero leaves the enemy standing through its knock-back, as a stomp does.
    void Hit(EnemyAI& e, float damage = 1, Vec2 force = {0, 0}) { e.TakeDamage(damage, force, Instigator()); }
};

TEST_F(EnemyAITest, HitCountsAndHealthDecideDeath) {
    struct Case {
        const char* name;
        // Selects which of the next two fields decides: maxHits for HitToKill, health for
        // HealthAmount.
        HealthType type;
        int maxHits;
        float health;
        std::vector<float> damages;
        std::vector<bool> deadAfter;
        bool byBlock = false;
    };
    const Case cases[] = {
        {"one hit of damage 0 kills", HealthType::HitToKill, 1, 0, {0}, {true}},
        {"hits count whatever their damage", HealthType::HitToKill, 2, 0, {100, 0}, {false, true}},
        {"no health: the first hit kills", HealthType::HealthAmount, 1, 0, {0}, {true}},
        {"exactly 0 health left kills", HealthType::HealthAmount, 1, 3, {1, 2}, {false, true}},
        {"a little health left lives", HealthType::HealthAmount, 1, 3, {2.5f}, {false}},
        {"a block kills with health left", HealthType::HealthAmount, 1, 100, {1}, {true}, true},
        {"a block kills with hits left", HealthType::HitToKill, 5, 0, {1}, {true}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Level();
        EnemyAI& e = Enemy<EnemyAI>({0, 0});
        e.healthType = k.type;
        e.maxHitToKill = k.maxHits;
        e.health = k.health;
        End();
        Play();
        SceneObject& by = Instigator();
        // The behaviour on the instigator is what makes this hit deadly; the damage of 1 would
        // leave 99 health or four hits.
        if (k.byBlock) by.AddBehaviour<Block>();
        for (size_t i = 0; i < k.damages.size(); ++i) {
            e.TakeDamage(k.damages[i], {0, 0}, by);
            // isDead() answers directly after the hit, even where the points and effects of the
            // death follow only after the knock-back.
            EXPECT_EQ(e.isDead(), k.deadAfter[i]) << "after hit " << i + 1;
            // Longer than the knock-back of 0.35 s, so the next hit meets an enemy that has
            // recovered.
            Run(0.5f);
        }
    }
}

TEST_F(EnemyAITest, AKillingHitGivesPointsTextSoundAndEffectsAtTheRightMoment) {
    // A plain enemy dies at the end of its knock-back; the variants in the frame of the hit.
    struct Case {
        const char* name;
        int kind;  // 0 EnemyAI, 1 MonsterSimpleAI, 2 MonsterSnail
        // Seconds from the hit to the points, sound and effects; 0 means they are there when
        // TakeDamage returns.
        float deathAfter;
    };
    for (Case k : {Case{"EnemyAI", 0, 0.35f}, Case{"MonsterSimpleAI", 1, 0}, Case{"MonsterSnail", 2, 0}}) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Level();
        EnemyAI* e = k.kind == 0   ? static_cast<EnemyAI*>(&Enemy<EnemyAI>({0, 0}))
                     : k.kind == 1 ? static_cast<EnemyAI*>(&Enemy<MonsterSimpleAI>({0, 0}))
                                   : static_cast<EnemyAI*>(&Enemy<MonsterSnail>({0, 0}));
        e->maxHitToKill = 1;
        e->pointToGivePlayer = 100;
        e->DestroyEffect = Template("DeathPuff");
        e->HurtEffect = Template("HitSpark");
        e->spawnItemWhenDead = Template("Water");  // any prefab does for a dropped item
        End();
        Play();
        Audio::ClearPlayLog();
        // The instigator stands 3 units away, apart from the enemy, and each of the two places
        // gets its own spark.
        e->TakeDamage(1, {0, 0}, Instigator({3, 0}));
        EXPECT_EQ(Played("hit"), 1);
        EXPECT_EQ(Count("HitSpark"), 2) << "one where the instigator is, one on the enemy";
        if (k.deathAfter > 0) {
            // Looks 0.05 s before the end of the knock-back, at 0.30 s, and again at 0.40 s:
            // nothing may have been given at the first look, everything at the second.
            Run(k.deathAfter - 0.05f);
            EXPECT_EQ(gm->Point, 0);
            EXPECT_TRUE(CollidersOn(*e));
            Run(0.1f);
        }
        EXPECT_EQ(gm->Point, 100);
        EXPECT_EQ(Played("enemy_dead"), 1);
        EXPECT_EQ(Count("DeathPuff"), 1);
        EXPECT_EQ(Count("Water"), 1) << "the dropped item, at the enemy when it has no PointSpawn";
        EXPECT_FALSE(CollidersOn(*e));
        EXPECT_TRUE(e->Owner().ActiveSelf()) << "a dead enemy stays in the scene";
        auto texts = world().FindAll<FloatingText>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->Get<UIText>()->GetText(), "+100");
        Color c = texts[0]->Get<UIText>()->color;
        // Only the hue is compared, since the text's own alpha is replaced by 1.
        EXPECT_EQ((Color{c.r, c.g, c.b, 1}), (Color{1, 0.9215686f, 0.01568628f, 1})) << "yellow";
        if (k.kind != 0) {
            // With physics handling off and its colliders gone, nothing holds the body up, so one
            // second later it is below the ground's top at 0.
            EXPECT_FALSE(e->controller->HandlePhysic) << "the body falls through the ground";
            Run(1);
            EXPECT_LT(Feet(*e).y, -1);
        }
    }
}

TEST_F(EnemyAITest, AHitOnADeadEnemyDoesNothingAtAll) {
    Level();
    auto& e = Enemy({0, 0});
    e.HurtEffect = Template("HitSpark");
    e.pointToGivePlayer = 100;
    End();
    Play();
    Hit(e);
    ASSERT_TRUE(e.isDead());
    Run(0.1f);
    // Cleared after the first hit and the death, so a single sound from the second hit would be
    // noticed.
    Audio::ClearPlayLog();
    const int effects = Count("HitSpark");
    const Vec3 velocity = e.Velocity();
    // A strong force makes a wrongly applied knock-back visible in the velocity, which is read
    // without a step in between; points given twice would show as 200.
    Hit(e, 5, {9, 9});
    EXPECT_TRUE(Audio::PlayLog().empty());
    EXPECT_EQ(Count("HitSpark"), effects);
    EXPECT_EQ(e.Velocity(), velocity);
    EXPECT_EQ(gm->Point, 100);
}

TEST_F(EnemyAITest, AHitKnocksBackTheWayThePlayerFacesThenItWalksOn) {
    struct Case {
        const char* name;
        float playerFacing;
        Vec2 force;
        float vx;
    };
    for (Case k : {Case{"player faces right", 1, {3, 2}, 3}, Case{"player faces left", -1, {3, 2}, -3},
                   Case{"a stomp stops it dead", 1, {0, 0}, 0}}) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Level();
        auto& e = Enemy({0, 0});
        e.maxHitToKill = 3;
        End();
        Play();
        // The sign of the player's scale x decides the direction: a force of {3, 2} gives x
        // velocity 3 at facing 1 and -3 at facing -1, while y stays 2.
        player->GetTransform().SetLocalScale({k.playerFacing, 1, 1});
        const float x0 = Feet(e).x;
        Hit(e, 1, k.force);
        EXPECT_FALSE(e.isPlaying());
        EXPECT_FLOAT_EQ(e.Velocity().x, k.vx);
        EXPECT_FLOAT_EQ(e.Velocity().y, k.force.y);
        // 0.3 s is still within the knock-back of 0.35 s; the further 0.1 s below takes it past
        // the end.
        Run(0.3f);
        if (k.vx == 0) {
            EXPECT_FLOAT_EQ(Feet(e).x, x0);
        } else {
            // Multiplying by vx makes the product positive for a move in the pushed direction,
            // left or right, so one check serves both.
            EXPECT_GT((Feet(e).x - x0) * k.vx, 0.5f);
        }
        Run(0.1f);
        EXPECT_TRUE(e.isPlaying());
        Run(0.2f);
        EXPECT_FLOAT_EQ(e.Velocity().x, -3) << "walking left again at its speed";
    }
}

TEST_F(EnemyAITest, AHitDuringTheKnockBackStartsItAfresh) {
    Level();
    auto& e = Enemy({0, 0});
    e.maxHitToKill = 3;
    End();
    Play();
    Hit(e);
    // The second hit comes before the first knock-back is over. If it did not restart the time,
    // the enemy would be free 0.35 s after the first hit and the check at 0.5 s would fail.
    Run(0.2f);
    Hit(e);
    Run(0.3f);
    EXPECT_FALSE(e.isPlaying()) << "0.5 s after the first hit, 0.3 s after the second";
    Run(0.1f);
    EXPECT_TRUE(e.isPlaying());
}

TEST_F(EnemyAITest, ASnailHidesInItsShellAndDiesIfHitThere) {
    struct Case {
        const char* name;
        float secondHitAt;  // seconds after the first hit; 0: none
        bool dies;
        bool inShellAtEnd;
    };
    for (Case k : {Case{"left alone it walks on whole", 0, false, false}, Case{"hit in its shell", 2.5f, true, false},
                   Case{"after it came out it needs two hits again", 3.2f, false, true}}) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Level();
        auto& snail = Enemy<MonsterSnail>({0, 0});
        snail.maxHitToKill = 2;
        snail.healthType = HealthType::HealthAmount;  // a snail counts hits whatever the data says
        // With this much health a hit of 1 could not kill, so a death in the shell shows that hits
        // are counted and health is not.
        snail.health = 100;
        auto& anim = snail.Owner().AddBehaviour<Animator>();
        std::string error;
        anim.SetController(AnimatorController::Load("sprites/enemy_snail.anim.json", error));
        ASSERT_TRUE(error.empty()) << error;
        snail.anim = &anim;
        End();
        Play();
        // The first of two hits sends it into the shell and does not kill it.
        Hit(snail);
        EXPECT_FALSE(snail.isDead());
        EXPECT_TRUE(snail.isSocking());
        EXPECT_TRUE(anim.GetBool("hit"));
        const float x0 = Feet(snail).x;
        // The looks at 1.9 s and 2.1 s lie on either side of the change from lying still to
        // shaking at 2 s; it comes out at 3 s.
        Run(1.9f);
        EXPECT_EQ(anim.CurrentStateName(), "shell");
        EXPECT_FLOAT_EQ(Feet(snail).x, x0) << "it stays put in its shell";
        Run(0.2f);
        EXPECT_EQ(anim.CurrentStateName(), "shake") << "shaking for its last second";
        if (k.secondHitAt > 0) {
            // 2.1 s have passed already, so a second hit at 2.5 s needs 0.4 s more and falls in
            // the shell, while one at 3.2 s needs 1.1 s and falls after it came out.
            Run(k.secondHitAt - 2.1f);
            Hit(snail);
            EXPECT_EQ(snail.isDead(), k.dies);
        }
        // Brings each case to 3.6 s after the first hit, counted from the later of 2.1 s and the
        // second hit. For the hit at 3.2 s that is 0.4 s more, too short to leave the new shell.
        Run(3.6f - std::max(k.secondHitAt, 2.1f));
        if (k.dies) continue;
        EXPECT_EQ(snail.isSocking(), k.inShellAtEnd);
        if (!k.inShellAtEnd) {
            EXPECT_EQ(anim.CurrentStateName(), "walk");
            // Coming out restores the full count of hits, which is why a hit at 3.2 s hides it
            // again and does not kill it.
            EXPECT_EQ(snail.currentHitLeft, 2);
            EXPECT_LT(Feet(snail).x, x0 - 0.1f) << "walking again";
        }
    }
}

TEST_F(EnemyAITest, ABlockKillsASnailWithOneHitLeftInsteadOfHidingIt) {
    Level();
    auto& snail = Enemy<MonsterSnail>({0, 0});
    // With two hits allowed, an ordinary first hit would only hide it, as in the test above; the
    // Block has to take precedence over that.
    snail.maxHitToKill = 2;
    End();
    Play();
    SceneObject& block = Instigator();
    block.AddBehaviour<Block>();
    snail.TakeDamage(10000, {0, 7}, block);
    EXPECT_TRUE(snail.isDead());
    EXPECT_FALSE(snail.isSocking());
    EXPECT_FALSE(CollidersOn(snail));
}

TEST_F(EnemyAITest, TurnsAtWallsAndLedgesOnlyWhenStandingOnGround) {
    struct Case {
        const char* name;
        Vec2 feet;
        bool ignoreLedges;
        bool turns;
        // The bounds keep 0.35 from the edges, 4 + 0.35 at the wall's right face and -3 - 0.35 at
        // the ledge, with 0.01 of tolerance.
        float minX;  // the enemy's x never goes below this
    };
    // A wall at x 3..4 (up to y 2) and the ground ending on the left at x -3.
    const Case cases[] = {
        {"wall", {6, 0}, false, true, 4.35f - 0.01f},
        {"ledge", {-1, 0}, false, true, -3.35f - 0.01f},
        {"ledge, told to ignore it", {-1, 0}, true, false, -100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Begin({-40}, -30);
        Solid({-3, -2}, {20, 0});
        Solid({3, 0}, {4, 2});
        auto& e = Enemy(k.feet);
        e.ignoreCheckGroundAhead = k.ignoreLedges;
        e.moveSpeed = 2;
        End();
        Play();
        bool turned = false;
        // 180 frames are 3 s, 6 units at speed 2, while the wall is reached after 1.65 units and
        // the ledge after 2.35 at most. That also leaves the third enemy time to walk off and
        // fall.
        for (int i = 0; i < 180 && !turned; ++i) {
            Frames(1);
            EXPECT_GE(Feet(e).x, k.minX);
            turned = e.Direction().x > 0;
            if (turned) {
                EXPECT_LT(e.GetTransform().LocalScale().x, 0) << "turning mirrors it";
            }
        }
        EXPECT_EQ(turned, k.turns);
        if (!k.turns) {
            EXPECT_LT(Feet(e).y, -1) << "it walked off";
        }
    }
}

TEST_F(EnemyAITest, AnEnemyInTheAirDoesNotTurnForLackOfGroundAhead) {
    Level();
    auto& e = Enemy({0, 6});
    End();
    Play();
    while (!e.controller->collisions.below) {
        // Ends the test if the enemy does not land, where the loop would otherwise run on forever.
        ASSERT_LT(Time::GameTime(), 5);
        EXPECT_EQ(e.Direction().x, -1);
        Frames(1);
    }
    // Checked once more in the first frame on the ground, where a turn decided during the fall
    // would show.
    EXPECT_EQ(e.Direction().x, -1);
}

TEST_F(EnemyAITest, FrozenOnceTheLevelIsFinished) {
    Level();
    auto& walker = Enemy({0, 0});
    auto& shooter = Enemy({5, 0}, "Shooter");
    shooter.isUseProjectile = true;
    shooter.projectile = Template("Water");
    shooter.fireRate = 0.1f;
    shooter.shootableLayer = LayerMask::Of(Layer("Player"));
    End();
    Play();
    // Left of the shooter at 5, the side it faces, and close enough for it to fire.
    player->GetTransform().SetPosition({2, 0, 0});
    Run(0.3f);
    ASSERT_GT(Count("Water"), 0) << "it shoots while the level goes on";
    gm->State = GameState::Finish;
    // One frame lets the enemies notice the finish; positions and shots are recorded after it, so
    // what happens in that frame is not held against them.
    Frames(1);
    const Vec2 w = Feet(walker), s = Feet(shooter);
    const int shots = Count("Water");
    Run(1);
    EXPECT_FALSE(walker.Enabled());
    EXPECT_EQ(Feet(walker), w);
    EXPECT_EQ(Feet(shooter), s);
    EXPECT_EQ(Count("Water"), shots);
}

TEST_F(EnemyAITest, ShootsAtAPlayerInSightAtItsFireRate) {
    struct Case {
        const char* name;
        float playerX;
        bool wall;
        bool muzzle;
        // At one shot every 2 s two fit into 5 s; a shot at the very start would make three, so
        // the first one also waits its time.
        int shots;  // in 5 s
    };
    for (Case k : {Case{"in sight", -4, false, true, 2}, Case{"too far", -12, false, true, 0},
                   Case{"behind a wall", -4, true, true, 0}, Case{"no PointSpawn: from its feet", -4, false, false, 2},
                   Case{"behind it", 4, false, true, 0}}) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Level();
        // The wall stands between the enemy at 0 and the player at -4, and at 3 units high it
        // covers the muzzle's height of 0.5.
        if (k.wall) Solid({-2.5f, 0}, {-2, 3});
        auto& e = Enemy({0, 0});
        // Standing still, it keeps its distance to the player, so 4 stays inside the detection
        // range of 8 and 12 outside it.
        e.moveSpeed = 0;
        e.isUseProjectile = true;
        e.projectile = Template("Water");
        e.fireRate = 2;
        e.detectDistance = 8;
        // From the feet a ray would start on the ground's face: it sees only the player here.
        e.shootableLayer = LayerMask::FromNames(k.muzzle ? std::vector<std::string>{"Ground", "Player"}
                                                         : std::vector<std::string>{"Player"});
        if (k.muzzle) {
            SceneObject& m = world().CreateObject("Muzzle", &e.Owner());
            // A child of the enemy, so this is an offset in front of it and half a unit up.
            m.transform.SetLocalPosition({-0.5f, 0.5f, 0});
            e.PointSpawn = &m;
        }
        End();
        Play();
        player->GetTransform().SetPosition({k.playerX, 0, 0});
        Run(5);
        EXPECT_EQ(Count("Water"), k.shots);
        for (auto* o : world().Objects())
            if (o->prefab == "Water") {
                // This object does not travel sideways, so its x still tells where it was created:
                // at the muzzle, or at the enemy's feet without one.
                EXPECT_FLOAT_EQ(o->transform.Position().x, k.muzzle ? -0.5f : 0);
                // 180 and -180 degrees are the same direction, so the sign is dropped.
                EXPECT_FLOAT_EQ(std::fabs(o->transform.Rotation()), 180) << "pointing the way it walks";
            }
    }
}

TEST_F(EnemyAITest, ItsShotFliesTheWayItWalksPastItselfAndHurtsThePlayer) {
    Level();
    auto& e = Enemy({0, 0});
    e.moveSpeed = 0;
    e.isUseProjectile = true;
    e.projectile = Template("EnemyBullet");
    e.fireRate = 1;
    e.shootableLayer = LayerMask::FromNames({"Ground", "Player"});
    SceneObject& muzzle = world().CreateObject("Muzzle", &e.Owner());
    muzzle.transform.SetLocalPosition({-0.2f, 0.4f, 0});  // inside its own box
    e.PointSpawn = &muzzle;
    End();
    Play();
    player->GetTransform().SetPosition({-5, 0, 0});
    Projectile* shot = nullptr;
    // 90 frames are 1.5 s, enough for the first shot at a rate of 1 s. The loop stops in the frame
    // the shot appears, so its direction is read before it hits something.
    for (int i = 0; i < 90 && !shot; ++i) {
        Frames(1);
        shot = world().FindFirst<Projectile>();
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Shooter(), &e.Owner());
    EXPECT_EQ(shot->Direction(), (Vec2{-1, 0}));
    // Time for the shot to leave the enemy's own box and reach the player 5 units to the left.
    Run(1);
    EXPECT_FALSE(e.isDead()) << "its own shot passes through it";
    EXPECT_EQ(player->Health(), 2);
}

TEST_F(EnemyAITest, ARespawnRestoresOnlyTheEnemiesOfItsCheckpoint) {
    // Two checkpoints, at x -40 and 20: the enemies at 5 and 10 belong to the first and the one at
    // 25 to the second.
    Level({-40, 20});
    auto& near = Enemy({5, 0}, "Near");
    auto& far = Enemy({25, 0}, "Far");
    auto& away = Enemy({10, 0}, "Away");  // switched off by a hazard
    for (EnemyAI* e : {&near, &far, &away}) e->maxHitToKill = 2;
    auto& anim = near.Owner().AddBehaviour<Animator>();
    std::string error;
    anim.SetController(AnimatorController::Load("sprites/enemy_simple.anim.json", error));
    ASSERT_TRUE(error.empty()) << error;
    near.animator = &anim;
    // The two names let the animator leave the walk for a hit and for a death, so the respawn has
    // a changed animation to put back.
    near.hitEventName = "hurt";
    near.deadEventName = "dead";
    End();
    Play();
    const Vec3 scale = near.GetTransform().LocalScale();
    Run(1);
    Hit(near);
    Hit(near);
    Hit(far);
    Hit(far);
    // Switched off without being killed: a respawn must bring such an enemy back as well.
    away.Owner().SetActive(false);
    Run(1);
    ASSERT_TRUE(near.isDead());
    EXPECT_EQ(anim.CurrentStateName(), "dead");
    // Respawns at the first checkpoint only, so the enemy at 25 must keep its dead state.
    lm->CheckPoints()[0]->SpawnPlayer(*player);
    Frames(1);
    EXPECT_EQ(anim.CurrentStateName(), "walk") << "not lying there dead, nor hurt by the last hit";
    EXPECT_FALSE(near.isDead());
    EXPECT_TRUE(near.isPlaying());
    EXPECT_NEAR(Feet(near).x, 5 - 3.f / 60, 1e-4f) << "back at its start, one frame walked";
    EXPECT_EQ(near.GetTransform().LocalScale().x, scale.x);
    EXPECT_EQ(near.Direction().x, -1);
    EXPECT_EQ(near.currentHitLeft, 2);
    // Death took the colliders and the physics handling away; unless both return, the enemy would
    // sink through the ground, which the last check on its height would reveal.
    EXPECT_TRUE(CollidersOn(near));
    EXPECT_TRUE(near.controller->HandlePhysic);
    EXPECT_TRUE(away.Owner().ActiveSelf());
    EXPECT_TRUE(far.isDead()) << "it belongs to the other checkpoint";
    EXPECT_FALSE(CollidersOn(far));
    Run(0.5f);
    EXPECT_LT(Feet(near).x, 5) << "walking left from its start";
    EXPECT_NEAR(Feet(near).y, 0, 0.02f);
}

TEST_F(EnemyAITest, ADeadEnemyNoLongerHurtsThePlayer) {
    Level();
    auto& e = Enemy<EnemyAI>({0, 0});  // stays where it dies
    e.moveSpeed = 0;
    auto& rule = e.Owner().AddBehaviour<GiveDamageToPlayer>();
    rule.DamageToPlayer = 1;
    End();
    Play();
    player->GetTransform().SetPosition({0.3f, 0, 0});
    // Establishes that contact does cost health while the enemy lives; otherwise the final check
    // would prove nothing.
    Frames(2);
    ASSERT_EQ(player->Health(), 2) << "touching it alive hurts";
    rule.rateDamage = 10;
    player->GetTransform().SetPosition({10, 0, 0});
    Hit(e);
    // Outlasts the knock-back of 0.35 s, after which this kind of enemy completes its death and
    // loses its colliders.
    Run(0.5f);
    ASSERT_TRUE(e.isDead());
    // With no interval between hits, half a second of overlap would certainly cost health if the
    // rule still acted; a long interval could hide that.
    rule.rateDamage = 0;
    player->GetTransform().SetPosition({0.3f, 0, 0});
    Run(0.5f);
    EXPECT_EQ(player->Health(), 2);
}

TEST_F(EnemyAITest, WithoutAControllerItLogsOneErrorAndStaysStill) {
    Level();
    SceneObject& o = world().CreateObject("Broken");
    o.layer = Layer("Enemies");
    o.transform.SetLocalPosition({2, 3, 0});
    // Added to a bare object, so the controller that moves an enemy is absent.
    auto& e = o.AddBehaviour<MonsterSimpleAI>();
    End();
    Play();
    Run(1);
    // A hit must still count and kill without a controller to push.
    Hit(e);
    Run(1);
    // Placed in the air at height 3, it neither falls nor walks, before or after its death.
    EXPECT_EQ(Feet(e), (Vec2{2, 3}));
    EXPECT_TRUE(e.isDead());
    // Counts the error lines that name this object over two seconds of stepping and a hit, so an
    // error repeated every frame would fail.
    int errors = 0;
    for (auto& line : Log::Lines())
        errors += line.level == LogLevel::Error && line.text.find("Broken") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(Log::Contains("'Broken' has no Controller2D"));
}

}  // namespace
}  // namespace ch::test
