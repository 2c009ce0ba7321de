/*
 * Checks the player's movement and life cycle: jump heights and counters, running, wall sliding
 * and wall jumps, damage, knock-back, death, respawn and finish. MakePlayer assembles a complete
 * player with collider, controller, animator and sounds, and the tests then steer it through its
 * public methods or by writing velocity and input directly. Effects that a call has at once are
 * read straight after it, and motion is read after Step(). Tests that need ground contact call
 * Settle() first.
 */
#include <cmath>
#include <string>

#include "motion/MotionWorld.hpp"
#include "motion/Player.hpp"
#include "platform/anim/AnimatorController.hpp"
#include "platform/audio/Audio.hpp"

namespace ch::test {
namespace {

class PlayerTest : public MotionWorld {
protected:
    // The play log is static and outlives a test, so sounds from an earlier one would otherwise
    // satisfy Played().
    PlayerTest() { Audio::ClearPlayLog(); }

    // A player standing on a long floor at y = 0 (set up and settled unless asked not to).
    Player& MakePlayer(Vec2 feet = {0, 0.01f}, bool floor = true) {
        // The floor's top is y = 0 and the default feet are 0.01 above it. No frame runs in here:
        // callers change fields on the returned player first, then call Step() or Settle().
        if (floor) Solid({-50, -1}, {50, 0});
        SceneObject& o = W().CreateObject("Player");
        o.tag = "Player";
        o.layer = Layer("Player");
        o.transform.SetLocalPosition(Vec3{feet.x, feet.y, 0});
        W().BeginBuild();
        auto& box = o.AddBehaviour<BoxCollider>();
        box.size = {0.7f, 1.3f};
        box.offset = {0, 0.65f};
        o.AddBehaviour<Controller2D>().collisionMask = LayerMask::Of(Layer("Ground"));
        std::string error;
        auto& anim = o.AddBehaviour<Animator>();
        anim.SetController(AnimatorController::Load("sprites/player_cinder.anim.json", error));
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(error, "");
        auto& p = o.AddBehaviour<Player>();
        p.hurtSound = Clip("sounds/hurt.wav");
        p.jumpSound = Clip("sounds/jump.wav");
        p.deadSound = Clip("sounds/dead.wav");
        p.maxHealth = 3;
        // The three wall jumps get different numbers in both axes, so a test can tell from the
        // velocity which one was chosen. The x values are sizes; the side of the wall gives the
        // sign.
        p.wallJumpClimb = {4, 13};
        p.wallJumpOff = {5, 6};
        p.wallLeap = {9, 12};
        p.allowSlideWall = true;
        W().EndBuild();
        return p;
    }
    static Asset<AudioClip> Clip(const std::string& path) {
        std::string error;
        Asset<AudioClip> a;
        a.path = path;
        a.ptr = AudioClip::Load(path, error);
        EXPECT_TRUE(a.ptr) << error;
        return a;
    }
    static Vec2 Pos(const Player& p) { return p.GetTransform().Position().xy(); }
    // The log holds bare clip names: "jump" for sounds/jump.wav.
    static bool Played(const std::string& clip) {
        for (auto& c : Audio::PlayLog())
            if (c.clip == clip) return true;
        return false;
    }
    static void Settle(Player& p) {
        // Waits for contact and for zero vertical speed, for at most 10 frames. A failed ASSERT
        // here leaves only this helper, not the test that called it.
        for (int i = 0; i < 10 && !(p.controller->collisions.below && p.velocity.y == 0); ++i) Step();
        ASSERT_TRUE(p.controller->collisions.below);
    }
};

TEST_F(PlayerTest, JumpValuesFollowFromHeightAndTime) {
    struct Case {
        float maxH, minH, apex, gravity, maxV, minV;
    };
    // Gravity is -2 * height / time squared: -6 / 0.16 = -37.5. The full jump speed is 37.5 * 0.4
    // = 15, and the short one is the square root of 2 * 37.5 * 1, about 8.66. The second case
    // gives -32, 16 and 8 in the same way.
    for (Case k : {Case{3, 1, 0.4f, -37.5f, 15, 8.660254f}, Case{4, 1, 0.5f, -32, 16, 8}}) {
        World fresh;
        Player& p = MakePlayer();
        p.maxJumpHeight = k.maxH;
        p.minJumpHeight = k.minH;
        p.timeToJumpApex = k.apex;
        // The values are read after a first frame, so the fields above have to be set before it.
        Step();
        EXPECT_NEAR(p.Gravity(), k.gravity, 1e-4f);
        EXPECT_NEAR(p.MaxJumpVelocity(), k.maxV, 1e-4f);
        EXPECT_NEAR(p.MinJumpVelocity(), k.minV, 1e-4f);
        EXPECT_EQ(p.Health(), 3);
        EXPECT_TRUE(p.isPlaying());
    }
}

// At fixed steps of 1/60 s a full jump from rest rises 2.875 units; cut short at once it rises
// about the short height.
TEST_F(PlayerTest, JumpHeightsFromFlatGround) {
    for (bool cut : {false, true}) {
        World fresh;
        Player& p = MakePlayer();
        Settle(p);
        const float ground = Pos(p).y;
        p.Jump();
        EXPECT_FLOAT_EQ(p.velocity.y, 15);
        // Released before any frame has run, so the whole rise happens at the short speed.
        if (cut) p.JumpOff();
        float top = ground;
        // A full jump lasts about 2 * 15 / 37.5 = 0.8 s, or 48 frames, so after 90 the player has
        // landed again.
        for (int i = 0; i < 90; ++i) {
            Step();
            top = std::max(top, Pos(p).y);
        }
        if (cut)
            EXPECT_NEAR(top - ground, 1, 0.1f);
        else
            EXPECT_NEAR(top - ground, 2.875f, 0.01f);
        EXPECT_NEAR(Pos(p).y, ground, 0.01f);
        EXPECT_TRUE(Played("jump"));
    }
}

TEST_F(PlayerTest, ReleasingTheJumpCutsOnlyAFasterRise) {
    Player& p = MakePlayer();
    Settle(p);
    // 12 lies above the short jump speed of about 8.66 and is cut down to it; the 5 tried next
    // lies below and must stay.
    p.velocity.y = 12;
    p.JumpOff();
    EXPECT_NEAR(p.velocity.y, p.MinJumpVelocity(), 1e-5f);
    p.velocity.y = 5;
    p.JumpOff();
    EXPECT_FLOAT_EQ(p.velocity.y, 5);
}

// The counter is refilled by a jump from the ground, not by landing; a wall jump neither uses
// nor refills it.
TEST_F(PlayerTest, AirJumpCounter) {
    for (int jumps : {1, 2}) {
        // Full before the first frame: falling from the start, the air jump is there.
        World fresh;
        Player& p = MakePlayer({0, 4});
        p.numberOfJumpMax = jumps;
        Step(2);
        ASSERT_FALSE(p.controller->collisions.below);
        // A refused jump shows as an unchanged vertical speed, so the speed is noted right before
        // the call.
        const float vy = p.velocity.y;
        p.Jump();
        if (jumps == 1)
            EXPECT_FLOAT_EQ(p.velocity.y, vy);
        else
            EXPECT_NEAR(p.velocity.y, p.MinJumpVelocity(), 1e-5f);
    }
    for (int jumps : {1, 2}) {
        World fresh;
        Player& p = MakePlayer();
        p.numberOfJumpMax = jumps;
        Settle(p);
        p.Jump();
        Step(10);
        ASSERT_FALSE(p.controller->collisions.below);
        const float vy = p.velocity.y;
        p.Jump();
        if (jumps == 1) {
            EXPECT_FLOAT_EQ(p.velocity.y, vy) << "no air jump with one jump";
            continue;
        }
        EXPECT_NEAR(p.velocity.y, p.MinJumpVelocity(), 1e-5f);
        Step(5);
        const float vy2 = p.velocity.y;
        p.Jump();
        EXPECT_FLOAT_EQ(p.velocity.y, vy2) << "only one air jump";

        for (int i = 0; i < 120 && !p.controller->collisions.below; ++i) Step();
        // Landed with the counter spent: off a ledge (here: lifted into the air) there is no air jump.
        p.GetTransform().Translate({0, 4, 0});
        // A frame has to run after the lift so that the controller's contact flags reflect the new
        // place.
        Step();
        ASSERT_FALSE(p.controller->collisions.below);
        const float falling = p.velocity.y;
        p.Jump();
        EXPECT_FLOAT_EQ(p.velocity.y, falling);
        // The counter is allowed to go below zero; it does not stop at 0.
        EXPECT_EQ(p.NumberOfJumpLeft(), -1);
    }
}

// Running at several frame lengths (time scales): the smoothed speed rises to the run speed and
// never passes it.
TEST_F(PlayerTest, RunSpeedNeverOvershoots) {
    for (float scale : {0.25f, 0.5f, 1.f, 2.f, 4.f}) {
        World fresh;
        Player& p = MakePlayer();
        Settle(p);
        Time::SetTimeScale(scale);
        p.MoveRight();
        float last = 0;
        // Dividing by the scale keeps the game time at 2 s: 480 frames at 0.25, 30 frames at 4.
        // The long frames are where smoothing could overshoot.
        for (int i = 0; i < int(120 / scale); ++i) {
            Step();
            EXPECT_LE(p.velocity.x, p.moveSpeed) << scale;
            EXPECT_GE(p.velocity.x, last) << scale;
            last = p.velocity.x;
        }
        EXPECT_GT(last, p.moveSpeed - 0.01f) << scale;
        p.MoveLeft();
        // `last` still holds the speed reached to the right, so the first check already demands
        // that the speed falls.
        for (int i = 0; i < int(120 / scale); ++i) {
            Step();
            EXPECT_GE(p.velocity.x, -p.moveSpeed) << scale;
            EXPECT_LE(p.velocity.x, last) << scale;
            last = p.velocity.x;
        }
    }
}

// A player falling along a wall on its right, pushing toward it.
class WallTest : public PlayerTest {
protected:
    Player& OnWall(float stickTime = 0.25f) {
        // The wall's face is at 0.36 and the player's right side at 0.35, so a short push to the
        // right makes contact. There is no floor, which keeps the player falling.
        Solid({0.36f, -20}, {2, 40});
        Player& p = MakePlayer({0, 10}, false);
        p.wallStickTime = stickTime;
        Step();
        p.MoveRight();
        for (int i = 0; i < 20; ++i) Step();
        EXPECT_TRUE(p.WallSliding());
        EXPECT_TRUE(p.controller->collisions.right);
        return p;
    }
};

TEST_F(WallTest, SlideIsCappedAndHeldForTheStickTime) {
    struct Case {
        float stickTime;
        int heldFrames;  // frames the player stays at the wall after pushing away
    };
    // The hold ends on the first frame at or past the stick time: 0.09 * 60 = 5.4 gives 6 frames,
    // and 0.26 * 60 = 15.6 gives 16.
    for (Case k : {Case{0.09f, 6}, Case{0.26f, 16}}) {
        World fresh;
        Player& p = OnWall(k.stickTime);
        // One frame of gravity, -0.625, may come on top of the slide limit.
        EXPECT_GE(p.velocity.y, -p.wallSlideSpeedMax + p.Gravity() * kDt - 1e-4f);
        const float x = Pos(p).x;
        auto atWall = [&] { return std::fabs(Pos(p).x - x) < 1e-4f; };
        p.input = {-1, 0};  // away, without turning
        int held = 0;
        // The bound of 100 frames ends the loop if the player never lets go; the count would then
        // fail the check below.
        while (held < 100 && atWall()) {
            Step();
            if (atWall()) ++held;
        }
        EXPECT_EQ(held, k.heldFrames) << k.stickTime;
        EXPECT_LT(Pos(p).x, x);
    }
}

TEST_F(WallTest, NoInputOrTowardKeepsTheGrip) {
    // 0.05 s is only 3 frames, while each input below is held for 30. The grip can last that long
    // only if these inputs do not use up the stick time.
    Player& p = OnWall(0.05f);
    const float x = Pos(p).x;
    for (Vec2 in : {Vec2{0, 0}, Vec2{1, 0}}) {
        p.input = in;
        Step(30);
        EXPECT_NEAR(Pos(p).x, x, 1e-4f);
        EXPECT_TRUE(p.WallSliding());
    }
}

TEST_F(WallTest, ThreeWallJumps) {
    struct Case {
        float inputX;  // the wall is on the right
        Vec2 expected;
        bool turns;
    };
    // Pushing toward the wall gives wallJumpClimb, no input wallJumpOff, and pushing away
    // wallLeap. The x values are negative because the wall is on the right.
    for (Case k : {Case{1, {-4, 13}, false}, Case{0, {-5, 6}, true}, Case{-1, {-9, 12}, true}}) {
        World fresh;
        Player& p = OnWall();
        const int left = p.NumberOfJumpLeft();
        const float scale = p.GetTransform().LocalScale().x;
        // Written directly, since MoveLeft or MoveRight could turn the player before the jump and
        // hide whether the jump itself turns it.
        p.input = {k.inputX, 0};
        p.Jump();
        EXPECT_FLOAT_EQ(p.velocity.x, k.expected.x) << k.inputX;
        EXPECT_FLOAT_EQ(p.velocity.y, k.expected.y) << k.inputX;
        EXPECT_EQ(p.GetTransform().LocalScale().x, k.turns ? -scale : scale) << k.inputX;
        EXPECT_EQ(p.NumberOfJumpLeft(), left);
    }
}

TEST_F(PlayerTest, DamageIsTruncated) {
    struct Case {
        float damage;
        int health;
    };
    // The fraction is dropped toward zero: 2.7 costs 2 health, while 0.9 and -0.5 both count as 0.
    for (Case k : {Case{0.9f, 3}, Case{1, 2}, Case{2.7f, 1}, Case{-0.5f, 3}}) {
        World fresh;
        Player& p = MakePlayer();
        SceneObject& enemy = W().CreateObject("Enemy");
        Settle(p);
        p.TakeDamage(k.damage, {0, 0}, enemy);
        EXPECT_EQ(p.Health(), k.health) << k.damage;
        EXPECT_TRUE(p.isPlaying());
    }
}

// Thrown away from the instigator at 10 to 15 units/s and against the vertical motion.
TEST_F(PlayerTest, KnockBack) {
    struct Case {
        Vec2 before, instigator, after;
    };
    // The sideways speed keeps its size within 10 to 15 and points away from the instigator, or to
    // the right when both share the same x. The vertical speed is reversed and kept within 5 to
    // 15: -8 becomes 8, -20 becomes 15, and 3 becomes -5. A vertical speed of 0 also gives -5.
    for (Case k : {Case{{0, 0}, {1, 0}, {-10, -5}}, Case{{0, 0}, {-1, 0}, {10, -5}}, Case{{3, -8}, {1, 0}, {-10, 8}},
                   Case{{-12, -20}, {-1, 0}, {12, 15}}, Case{{20, 3}, {0, 0}, {15, -5}}}) {
        World fresh;
        Player& p = MakePlayer({0, 5}, false);
        p.maxHealth = 10;
        SceneObject& enemy = W().CreateObject("Enemy");
        enemy.transform.SetLocalPosition(Vec3{k.instigator.x, 5, 0});
        Step();
        p.velocity = {k.before.x, k.before.y, 0};
        p.TakeDamage(1, {1, 1}, enemy);
        EXPECT_FLOAT_EQ(p.velocity.x, k.after.x) << k.before.x << "," << k.before.y;
        EXPECT_FLOAT_EQ(p.velocity.y, k.after.y) << k.before.x << "," << k.before.y;
        EXPECT_EQ(p.Health(), 9);
    }
}

TEST_F(PlayerTest, GodModeOnlyPlaysTheHurt) {
    Player& p = MakePlayer();
    SceneObject& enemy = W().CreateObject("Enemy");
    Settle(p);
    p.GodMode = true;
    p.velocity = {1, 2, 0};
    // 5 is more than the full health of 3, so without god mode this hit would kill.
    p.TakeDamage(5, {1, 1}, enemy);
    EXPECT_EQ(p.Health(), 3);
    EXPECT_FLOAT_EQ(p.velocity.x, 1);
    EXPECT_FLOAT_EQ(p.velocity.y, 2);
    EXPECT_TRUE(Played("hurt"));
}

// A fatal hit with a force knocks the dead body back: (±10, -7) instead of the hop (0, 7).
TEST_F(PlayerTest, FatalHitKillsThenKnocksBack) {
    Player& p = MakePlayer();
    SceneObject& enemy = W().CreateObject("Enemy");
    enemy.transform.SetLocalPosition(Vec3{2, 0, 0});
    Settle(p);
    p.TakeDamage(3, {1, 0}, enemy);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.Health(), 0);
    EXPECT_FLOAT_EQ(p.velocity.x, -10);
    // The death hop of 7 is in place first and the knock-back reverses it to -7. Sideways, 0 is
    // raised to the minimum of 10, to the left since the enemy stands on the right.
    EXPECT_FLOAT_EQ(p.velocity.y, -7);
    EXPECT_FALSE(p.controller->HandlePhysic);
    EXPECT_TRUE(Played("dead"));
}

TEST_F(PlayerTest, KillThenRespawn) {
    Player& p = MakePlayer();
    SceneObject& enemy = W().CreateObject("Enemy");
    Settle(p);
    // Gives the player an input, so that the zero checked after Kill() shows it was cleared.
    p.MoveRight();
    p.Kill();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.Health(), 0);
    EXPECT_EQ(p.velocity, (Vec3{0, 7, 0}));
    EXPECT_EQ(p.input, (Vec2{0, 0}));
    EXPECT_FALSE(p.controller->HandlePhysic);

    // While dead: no second death, no damage, no jumps, no steering; the body falls through.
    p.velocity = {0, -1, 0};
    p.Kill();
    p.TakeDamage(1, {1, 1}, enemy);
    p.Jump();
    p.MoveLeft();
    EXPECT_EQ(p.velocity, (Vec3{0, -1, 0}));
    EXPECT_EQ(p.input, (Vec2{0, 0}));
    Step(30);
    // The floor reaches from 0 down to -1, so the body has gone right through it.
    EXPECT_LT(Pos(p).y, -1);

    // The box and the z of 3 below are spoiled by hand, so that the checks show RespawnAt()
    // enabling the collider and returning to z = 0. The velocity is not reset.
    p.Owner().Get<BoxCollider>()->SetEnabled(false);
    const Vec3 v = p.velocity;
    p.GetTransform().SetLocalPosition({p.GetTransform().LocalPosition().x, p.GetTransform().LocalPosition().y, 3});
    p.RespawnAt({5, 2});
    EXPECT_EQ(p.GetTransform().Position(), (Vec3{5, 2, 0}));
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.Health(), 3);
    EXPECT_TRUE(p.controller->HandlePhysic);
    EXPECT_TRUE(p.Owner().Get<BoxCollider>()->Enabled());
    EXPECT_EQ(p.velocity, v);
}

TEST_F(PlayerTest, FinishStopsSteeringButNotCollisions) {
    Player& p = MakePlayer();
    Settle(p);
    p.MoveRight();
    Step(30);
    p.GameFinish();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.input, (Vec2{0, 0}));
    // With the input cleared, the smoothed run speed dies away within this second. Unlike after
    // Kill(), the player still rests on the floor.
    Step(60);
    EXPECT_NEAR(p.velocity.x, 0, 1e-3f);
    EXPECT_TRUE(p.controller->collisions.below);
}

TEST_F(PlayerTest, GiveHealthStopsAtTheMaximum) {
    Player& p = MakePlayer();
    SceneObject& enemy = W().CreateObject("Enemy");
    Settle(p);
    p.TakeDamage(2, {0, 0}, enemy);
    // 3 - 2 + 5 would be 6; the result is held at maxHealth.
    p.GiveHealth(5, &enemy);
    EXPECT_EQ(p.Health(), 3);
}

}  // namespace
}  // namespace ch::test
