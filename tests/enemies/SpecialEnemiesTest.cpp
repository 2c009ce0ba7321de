// The special enemies from their shipped prefabs: the bird's chase and fall, the fish, the leaping
// fish, the creature on its rope, the fireball, the running fire and the wall and ground probe.
#include <algorithm>
#include <cmath>

#include "enemies/BirdAI.hpp"
#include "enemies/FireBallAI.hpp"
#include "enemies/FireEvil.hpp"
#include "enemies/FishAI.hpp"
#include "enemies/GiveDamageToPlayer.hpp"
#include "enemies/MonsterFish.hpp"
#include "enemies/MonsterFishDetect.hpp"
#include "enemies/MonsterIV.hpp"
#include "enemies/RayCastCheckCollision.hpp"
#include "enemies/SpecialsFixture.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/LineRenderer.hpp"

namespace ch::test {
namespace {

// Checks the special enemies by placing them from their prefabs in a small level and stepping the
// game frame by frame. A test calls Specials(), places its enemy and sets fields while the world
// is still being built; End() then creates the objects and Play() starts the game. After that,
// moving the player into a zone sets an enemy off, Strike() or Shoot() hits it and Respawn()
// resets it. Tests with a table of cases begin each case with NewWorld(), which drops the old
// world and clears the fixture's pointers, so references into the previous case are dead from then
// on.
class SpecialEnemies : public SpecialsFixture {};

TEST_F(SpecialEnemies, BirdWaitsChasesHoversAndFallsOutOfTheLevelWhenKilled) {
    Specials();
    auto& bird = PlaceGet<BirdAI>("Bird", {0, 3});
    bird.Get<GiveDamageToPlayer>()->SetEnabled(false);  // the chase alone
    End();
    Play();
    Run(1);
    EXPECT_FALSE(bird.isChasing());
    EXPECT_EQ(Feet(bird), (Vec2{0, 3})) << "hangs still until the player comes near";

    PlayerAt({-4, 0});  // inside its zone (10 x 8 around it)
    Frames(1);
    ASSERT_TRUE(bird.isChasing());
    const Vec2 from = Feet(bird);
    Run(0.5f);
    // The tolerance is a little more than one frame of flight, 3 / 60 = 0.05 units.
    EXPECT_NEAR(Vec2::Distance(from, Feet(bird)), 1.5f, 0.06f) << "3 units/s";
    EXPECT_GT(bird.GetTransform().LocalScale().x, 0) << "right of the player: faces left";
    // From (0, 3) to the feet at (-4, 0) is 5 units; about 3.5 are left here, so the bird reaches
    // its 0.5 stopping distance in about a second and has the rest to settle.
    Run(3);
    const Vec2 hover = Feet(bird);
    const Vec2 feet{-4, 0};
    EXPECT_LE(Vec2::Distance(hover, feet), 0.5f + 1e-4f) << "near the player's feet, not its aim point";
    // The bird stops on the first step that brings it within 0.5, so it can be at most one step
    // (0.05) closer.
    EXPECT_GT(Vec2::Distance(hover, feet), 0.45f);
    Run(0.5f);
    EXPECT_EQ(Feet(bird), hover) << "it hovers";

    // A hit pops it up; it falls through everything and goes once below the level.
    Strike(bird, *player);
    // Strike() calls TakeDamage directly, so the result can be read without stepping a frame.
    EXPECT_TRUE(bird.isDead());
    EXPECT_FALSE(bird.isChasing());
    EXPECT_EQ(gm->Point, 200);
    Strike(bird, *player);
    EXPECT_EQ(gm->Point, 200) << "paid once";
    Frames(2);
    EXPECT_GT(Feet(bird).y, hover.y);
    Run(2);
    EXPECT_FALSE(bird.Owner().ActiveSelf()) << "switched off below the bounds";
}

TEST_F(SpecialEnemies, ADeadBirdDoesNotChaseAndARespawnedOneHangsStillUntilItChases) {
    Specials();
    auto& bird = PlaceGet<BirdAI>("Bird", {0, 3});
    bird.Get<GiveDamageToPlayer>()->SetEnabled(false);
    End();
    Play();
    Strike(bird, *player);
    PlayerAt({0.5f, 1.5f});
    Frames(3);
    EXPECT_FALSE(bird.isChasing()) << "its zone saw the player, but the bird is dead";

    // Even one the data sets walking under gravity hangs after a respawn.
    bird.moveSpeed = 3;
    // The bird is still in the air three frames after its hit, so the reset has to stop a moving
    // body as well as revive it. The player goes back to the checkpoint at x -40, far outside the
    // zone, so nothing starts a chase in the next second.
    Respawn();
    EXPECT_FALSE(bird.isDead());
    EXPECT_TRUE(bird.Owner().ActiveSelf());
    Run(1);
    EXPECT_EQ(Feet(bird), (Vec2{0, 3}));
    EXPECT_EQ(bird.Velocity(), (Vec3{0, 0, 0}));
    PlayerAt({-3, 0});
    Frames(1);
    EXPECT_TRUE(bird.isChasing());
    Run(0.5f);
    EXPECT_LT(Feet(bird).x, 0);
}

TEST_F(SpecialEnemies, AChasingBirdOverThePlayerLeavesItFreeToWalk) {
    // The bird is a trigger: the player's rays, which also start inside it, never stop on it.
    Specials();
    auto& bird = PlaceGet<BirdAI>("Bird", {0, 3});
    player->Owner().AddBehaviour<Controller2D>().collisionMask =
        LayerMask::FromNames({"Ground", "Platform"});  // as the Player prefab has it
    End();
    Play();
    // GiveDamageToPlayer stays enabled in this test, so the player is put in GodMode for the two
    // seconds of contact.
    player->GodMode = true;
    PlayerAt({0, 0});
    Run(2);
    ASSERT_TRUE(bird.isChasing());
    ASSERT_NE(player->Get<Controller2D>(), nullptr);
    const CollisionInfo& c = player->Get<Controller2D>()->collisions;
    // Contact below is left out, since the floor under the player is a proper reason for it.
    EXPECT_FALSE(c.left || c.right || c.above);
}

TEST_F(SpecialEnemies, AFishDiesFromAnyHitWithoutPointsAndComesBack) {
    Specials();
    auto& fish = PlaceGet<FishAI>("Fish", {3, 2});
    fish.DestroyEffect = Template("LauncherPuff");  // an effect that would stay for good
    End();
    Play();
    Strike(fish, *player);
    EXPECT_FALSE(fish.Owner().ActiveSelf());
    EXPECT_EQ(Count("LauncherPuff"), 1);
    Run(2.1f);
    EXPECT_EQ(Count("LauncherPuff"), 0) << "an effect lives 2 s at most";
    EXPECT_EQ(gm->Point, 0);
    EXPECT_EQ(Played("enemy_dead"), 1);
    // Moved away while switched off, so the respawn must restore the starting position and not
    // just switch the fish on where it died.
    fish.GetTransform().SetPosition({9, 9, 0});
    Respawn();
    EXPECT_TRUE(fish.Owner().ActiveSelf());
    EXPECT_EQ(Feet(fish), (Vec2{3, 2}));
}

TEST_F(SpecialEnemies, LeapingFishTurnsTowardItsDirection) {
    struct Case {
        Vec2 direction;
        float turn;
    };
    // The turn is the angle from straight left (-1, 0) to the direction, taken clockwise and so
    // negative: up gives -90, up and left -45, up and right -135. A zero direction has no angle
    // and leaves the fish unturned.
    for (Case k : {Case{{0, 1}, -90}, Case{{-1, 1}, -45}, Case{{1, 1}, -135}, Case{{0, 0}, 0}}) {
        SCOPED_TRACE(testing::Message() << k.direction.x << ", " << k.direction.y);
        NewWorld();
        Specials();
        auto& fish = PlaceGet<MonsterFish>("LeapingFish", {0, 0});
        fish.Attackdirection = k.direction;
        End();
        Play();
        fish.Attack();
        EXPECT_NEAR(fish.GetTransform().Rotation(), k.turn, 1e-3f);
    }
}

TEST_F(SpecialEnemies, LeapingFishWaitsThenLeapsStraightUpOnceALevel) {
    Specials();
    auto& fish = PlaceGet<MonsterFish>("LeapingFish", {0, 0});
    // Without this check, the later one that the zone is gone would also pass for a prefab that
    // had no zone.
    ASSERT_NE(fish.Owner().FindChild("Zone"), nullptr);
    End();
    Play();
    RigidBody& body = *fish.rig;
    Run(1);
    EXPECT_EQ(Feet(fish), (Vec2{0, 0})) << "still until the player comes";

    PlayerAt({0.5f, 1});
    Frames(1);
    Frames(1);
    EXPECT_EQ(fish.Owner().FindChild("Zone"), nullptr) << "the zone goes with its first entry";
    EXPECT_NEAR(fish.GetTransform().Rotation(), -90, 1e-3f);
    // With the two frames above this makes 20 frames, 0.33 s since the player came, just short of
    // the wait. The 0.1 s after it makes 26 frames, 0.43 s, just past it.
    Run(0.3f);
    EXPECT_EQ(body.bodyType, BodyType::Kinematic) << "waits 0.35 s";
    EXPECT_EQ(Feet(fish), (Vec2{0, 0}));
    Run(0.1f);
    EXPECT_EQ(body.bodyType, BodyType::Dynamic);
    EXPECT_EQ(Played("splash"), 1);
    Run(0.3f);
    EXPECT_GT(Feet(fish).y, 1.5f) << "up it goes";
    EXPECT_NEAR(Feet(fish).x, 0, 1e-4f) << "straight up";

    // Killed in the air: points once, its colliders off; it falls out of the level.
    fish.TakeDamage(1, {0, 0}, player->Owner());
    // The second hit comes in the same frame, with the fish still active, and must not pay again:
    // 200, not 400.
    fish.TakeDamage(1, {0, 0}, player->Owner());
    EXPECT_EQ(gm->Point, 200);
    EXPECT_FALSE(fish.Get<BoxCollider>()->Enabled());
    Run(4);
    EXPECT_FALSE(fish.Owner().ActiveSelf());

    Respawn();
    EXPECT_TRUE(fish.Owner().ActiveSelf());
    EXPECT_EQ(Feet(fish), (Vec2{0, 0}));
    EXPECT_EQ(fish.GetTransform().Rotation(), 0);
    EXPECT_EQ(body.bodyType, BodyType::Kinematic);
    // The same spot that set it off before, held for longer than the 0.35 s wait, so a zone that
    // had come back would show as a leap.
    PlayerAt({0.5f, 1});
    Run(1);
    EXPECT_EQ(Feet(fish), (Vec2{0, 0})) << "its zone does not come back";
    EXPECT_FALSE(fish.IsDead());
}

TEST_F(SpecialEnemies, LeapIsTheSameImpulseAtAnyFrameRate) {
    for (float scale : {1.f, 0.5f}) {
        SCOPED_TRACE(scale);
        NewWorld();
        Specials();
        auto& fish = PlaceGet<MonsterFish>("LeapingFish", {0, 0});
        End();
        Play();
        Time::SetTimeScale(scale);
        // Called directly, so no player or zone is needed. The loop below ends on the first frame
        // the body is Dynamic, which reads the speed before gravity has changed it noticeably.
        fish.Attack();
        while (fish.rig->bodyType == BodyType::Kinematic) Frames(1);
        // 750 / 60 = 12.5 at both time scales; a push that shrank with the scaled frame time would
        // give 6.25 at half speed.
        EXPECT_NEAR(fish.rig->Velocity().y, 750.f / 60.f, 1e-3f) << "from rest, AttackForce over one fixed step";
        EXPECT_NEAR(fish.rig->Velocity().x, 0, 1e-4f);
        // The time scale is global and NewWorld() does not reset it, so a case after a slowed one
        // would otherwise start slowed.
        Time::SetTimeScale(1);
    }
}

TEST_F(SpecialEnemies, RopeCreatureDropsBouncesAndIsCutByAHit) {
    Specials();
    SceneObject& rope = Place("RopeMonster", {0, 8});
    auto& creature = *rope.GetInChildren<MonsterIV>(true);
    End();
    Play();
    RigidBody& body = *creature.rig;
    Run(1);
    EXPECT_EQ(Feet(creature), (Vec2{0, 7})) << "hangs";
    EXPECT_EQ(body.bodyType, BodyType::Kinematic);

    PlayerAt({0, 0});  // its head in the zone under the rope
    Frames(1);
    EXPECT_EQ(body.bodyType, BodyType::Dynamic);
    EXPECT_EQ(Played("screech"), 1);
    // Over 3 s, lowest keeps the deepest point and after the height in the last frame, so an after
    // well above lowest proves the creature came back up.
    float lowest = 7;
    float after = 0;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        lowest = std::min(lowest, Feet(creature).y);
        after = Feet(creature).y;
    }
    EXPECT_LT(lowest, 4.5f) << "it drops on the rope";
    EXPECT_GT(lowest, -1.f) << "held by the rope";
    EXPECT_GT(after, lowest + 0.5f) << "and bounces back";
    EXPECT_TRUE(creature.line->Enabled());
    EXPECT_EQ(creature.line->GetPosition(0), (Vec3{0, 8, 0}));

    Shoot(creature.Owner());
    // Unlike a strike, the shot is a real projectile that starts 0.6 units to the left and needs a
    // few frames to arrive.
    Frames(3);
    ASSERT_TRUE(creature.IsDead()) << "a shot kills it";
    EXPECT_EQ(gm->Point, 200);
    EXPECT_FALSE(creature.springJoint->Enabled());
    EXPECT_FALSE(creature.line->Enabled());
    EXPECT_FALSE(creature.Get<CircleCollider>()->Enabled());
    Run(4);
    EXPECT_FALSE(creature.Owner().ActiveSelf()) << "fell out of the level";

    Respawn();
    EXPECT_FALSE(creature.IsDead());
    EXPECT_TRUE(creature.Owner().ActiveSelf());
    EXPECT_EQ(body.bodyType, BodyType::Kinematic);
    EXPECT_TRUE(creature.springJoint->Enabled());
    EXPECT_TRUE(creature.line->Enabled());
    PlayerAt({-20, 0});
    Run(1);
    EXPECT_EQ(Feet(creature), (Vec2{0, 7}));
    PlayerAt({0, 0});  // the zone stays: it drops again, on a rope made anew
    Run(3);
    EXPECT_EQ(body.bodyType, BodyType::Dynamic);
    EXPECT_LT(Feet(creature).y, 6);
    EXPECT_GT(Feet(creature).y, -1) << "held";
}

TEST_F(SpecialEnemies, RopeCreatureKilledBeforeItDropsStaysWhereItHangs) {
    Specials();
    SceneObject& rope = Place("RopeMonster", {0, 8});
    auto& creature = *rope.GetInChildren<MonsterIV>(true);
    End();
    Play();
    Strike(creature, *player);
    EXPECT_TRUE(creature.IsDead());
    EXPECT_FALSE(creature.line->Enabled());
    // The player has not entered the zone, so the body was still Kinematic when hit. The line is
    // switched off, yet the creature must not fall as it does when killed after its drop.
    Run(1);
    EXPECT_EQ(Feet(creature), (Vec2{0, 7}));
}

TEST_F(SpecialEnemies, FireballTurnsUpsideDownFallingAndOnlyShotsPutItOut) {
    Specials();
    auto& ball = PlaceGet<FireBallAI>("FireBall", {0, 1});
    End();
    Play();
    int risingUpright = 0, fallingUpsideDown = 0, frames = 0, wrong = 0;
    float last = Feet(ball).y;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        const float y = Feet(ball).y;
        const float sy = ball.GetTransform().LocalScale().y;
        // The direction comes from the height one frame earlier, so the flip must show in the very
        // frame the ball turns. A frame with no change in height counts for neither side.
        if (y > last) (sy > 0 ? risingUpright : wrong)++;
        if (y < last) (sy < 0 ? fallingUpsideDown : wrong)++;
        ++frames;
        last = y;
    }
    // Both directions must really have occurred; a ball that stood still would also have no wrong
    // frames.
    EXPECT_GT(risingUpright, 10);
    EXPECT_GT(fallingUpsideDown, 10);
    EXPECT_EQ(wrong, 0);

    Strike(ball, *player);
    EXPECT_TRUE(ball.Owner().ActiveSelf()) << "a strike does not put it out";
    Shoot(ball.Owner());
    Frames(3);
    EXPECT_FALSE(ball.Owner().ActiveSelf()) << "a shot does";
    Respawn();
    EXPECT_TRUE(ball.Owner().ActiveSelf());
}

TEST_F(SpecialEnemies, RunningFireRunsStraightAndIsGoneOnceOffScreen) {
    struct Case {
        float scaleX;
        float direction;
    };
    for (Case k : {Case{1, -1}, Case{-1, 1}}) {
        SCOPED_TRACE(k.scaleX);
        NewWorld();
        Specials();
        // It starts on the side opposite to its run: with scale 1 at x 5, heading left at 5
        // units/s. The view ends at -10, 15 units or 3 s away, so the checks at 2.5 s (about -7.5)
        // and 4 s (about -15) fall on either side of leaving it.
        SceneObject& o = Place("RunningFire", {5 * k.direction * -1, 0});
        o.transform.SetLocalScale({k.scaleX, 1, 1});
        auto& fire = *o.Get<FireEvil>();
        End();
        Play();
        const Vec2 start = Feet(fire);
        Run(1);
        EXPECT_NEAR(Feet(fire).x - start.x, 5 * k.direction, 0.01f);
        EXPECT_EQ(Feet(fire).y, start.y);
        Run(1.5f);
        EXPECT_TRUE(o.ActiveSelf()) << "still in view";
        Run(1.5f);
        EXPECT_FALSE(o.ActiveSelf()) << "left the camera's view";
        Respawn();
        EXPECT_TRUE(o.ActiveSelf());
        // Respawn() steps one frame, in which the fire already runs 5 / 60 = 0.083 units: from 5
        // to about 4.917 when it heads left.
        EXPECT_NEAR(Feet(fire).x, -5 * k.direction + 5 * k.direction / 60, 1e-4f) << "back at its start";
    }
}

TEST_F(SpecialEnemies, ProbeTellsWallsAndGroundBelow) {
    struct Case {
        const char* name;
        Vec2 at;
        Collison expected;
    };
    // The expected flags are in the order left, right, bottom left, bottom right. At x 50.1 the
    // edge of the ground lies between the two lower checks, so just the left one still finds it.
    const Case cases[] = {
        {"on open ground", {5, 0.5f}, {false, false, true, true}},
        {"a wall on the left", {-0.8f, 0.5f}, {true, false, true, true}},
        {"a wall on the right", {-2.8f, 0.5f}, {false, true, true, true}},
        {"over the right edge of the ground", {50.1f, 0.5f}, {false, false, true, false}},
        {"high in the air", {5, 5}, {false, false, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewWorld();
        Specials();
        // The wall spans x -2 to -1.5. A probe at -0.8 is 0.7 from its right face and one at -2.8
        // is 0.8 from its left face, while x 5 is out of reach.
        Solid({-2, 0}, {-1.5f, 3});
        SceneObject& o = world().CreateObject("Probe");
        o.transform.SetPosition({k.at.x, k.at.y, 0});
        auto& probe = o.AddBehaviour<RayCastCheckCollision>();
        probe.CollisionMask = LayerMask::Of(Layer("Ground"));
        End();
        // Play() is not called: the probe has its answer after one step, without a started game.
        Frames(1);
        const Collison& s = probe.State();
        EXPECT_EQ(s.isCollidingLeft, k.expected.isCollidingLeft);
        EXPECT_EQ(s.isCollidingRight, k.expected.isCollidingRight);
        EXPECT_EQ(s.isCollidingBottomLeft, k.expected.isCollidingBottomLeft);
        EXPECT_EQ(s.isCollidingBottomRight, k.expected.isCollidingBottomRight);
    }
}

}  // namespace
}  // namespace ch::test
