/*
 * Runs moving platforms in small physics worlds and checks, mostly frame by frame, what happens to
 * the bodies they touch: carried, pushed ahead, stopped by walls or crushed. The fixture's
 * builders place a platform, a falling or hovering body, or a full player; the tests then call
 * Step() and compare the collider boxes and positions that the frame left behind. Table-driven
 * tests make a fresh World per case, and W() and Step() then act on that one. Settings such as
 * speed, path or tag may still be changed after building, as long as no step has run yet.
 */
#include <string>
#include <vector>

#include "motion/MotionWorld.hpp"
#include "motion/PlatformController.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"

namespace ch::test {
namespace {

// A character as the game has them: falls, then moves once after every per-frame step.
class Character final : public Behaviour {
public:
    Vec3 velocity;
    // With 0 here the velocity stays zero, so the body hovers and whatever moves it must come from
    // a platform.
    float gravity = -37.5f;
    void OnLateUpdate() override {
        auto* c = Get<Controller2D>();
        velocity.y += gravity * Time::DeltaTime();
        c->Move(velocity * Time::DeltaTime(), false);
        // Without this, gravity would pile up while the body stands. Cleared, a resting body
        // starts each frame at 0 and presses down with one frame's worth only, -37.5 / 60 = -0.625
        // units/s.
        if (c->collisions.above || c->collisions.below) velocity.y = 0;
    }
};

class PlatformTest : public MotionWorld {
protected:
    // Stops echoing log lines; the last test still finds its message through Log::Contains.
    PlatformTest() { Log::SetEcho(false); }

    // A 3 x 1 platform centred at `centre`, carrying what is on the layer "Player".
    PlatformController& Platform(Vec2 centre, std::vector<Vec3> waypoints, float waitTime = 0, float easeAmount = 0) {
        SceneObject& o = W().CreateObject("Platform");
        o.layer = Layer("Platform");
        o.transform.SetLocalPosition(Vec3{centre.x, centre.y, 0});
        W().BeginBuild();
        o.AddBehaviour<BoxCollider>().size = {3, 1};
        auto& p = o.AddBehaviour<PlatformController>();
        p.passengerMask = LayerMask::Of(Layer("Player"));
        p.localWaypoints = std::move(waypoints);
        // 2 units/s is 1/30 unit per frame at 60 steps a second. FramesForCycle and the frame
        // counts in the tests are worked out from this speed.
        p.speed = 2;
        p.waitTime = waitTime;
        p.easeAmount = easeAmount;
        W().EndBuild();
        return p;
    }
    // A body of the given size with its feet at `feet`; it stands on the ground and on platforms.
    Character& Body(Vec2 feet, Vec2 size = {1, 1}, float gravity = kGravity) {
        // Hides the base fixture's Body, whose object sits at the centre of its box. Here the
        // object's position is the feet.
        SceneObject& o = W().CreateObject("Body");
        o.layer = Layer("Player");
        o.transform.SetLocalPosition(Vec3{feet.x, feet.y, 0});
        W().BeginBuild();
        auto& box = o.AddBehaviour<BoxCollider>();
        box.size = size;
        // Raises the box by half its height so that its bottom lies at the object's position: a
        // height of 1 gives an offset of 0.5.
        box.offset = {0, size.y / 2};
        o.AddBehaviour<Controller2D>().collisionMask = {LayerMask::Of(Layer("Ground")).bits |
                                                        LayerMask::Of(Layer("Platform")).bits};
        auto& c = o.AddBehaviour<Character>();
        c.gravity = gravity;
        W().EndBuild();
        return c;
    }
    // A body's box and controller on an object that has a collider already.
    Character& RideOn(SceneObject& o, float width) {
        // The box joins a collider that was added earlier, so the object ends up with two. Box()
        // still measures this one, because it asks for a BoxCollider and the contact trigger is a
        // circle.
        W().BeginBuild();
        auto& box = o.AddBehaviour<BoxCollider>();
        box.size = {width, 1};
        box.offset = {0, 0.5f};
        o.AddBehaviour<Controller2D>().collisionMask = {LayerMask::Of(Layer("Ground")).bits |
                                                        LayerMask::Of(Layer("Platform")).bits};
        auto& c = o.AddBehaviour<Character>();
        W().EndBuild();
        return c;
    }
    Player& MakePlayer(Vec2 feet) {
        SceneObject& o = W().CreateObject("Player");
        o.tag = "Player";
        o.layer = Layer("Player");
        o.transform.SetLocalPosition(Vec3{feet.x, feet.y, 0});
        W().BeginBuild();
        auto& box = o.AddBehaviour<BoxCollider>();
        box.size = {0.7f, 1.3f};
        box.offset = {0, 0.65f};
        o.AddBehaviour<Controller2D>().collisionMask = {LayerMask::Of(Layer("Ground")).bits |
                                                        LayerMask::Of(Layer("Platform")).bits};
        auto& p = o.AddBehaviour<Player>();
        p.maxHealth = 3;
        W().EndBuild();
        return p;
    }
    static Bounds Box(const Behaviour& b) { return b.Get<BoxCollider>()->GetBounds(); }
    // Frames for the way out and back, with a wait at both ends, plus 5 spare. A leg of 4 with a
    // wait of 0.5 s gives 2 * (2 + 0.5) * 60 + 5 = 305. The divisor 2 is the speed set in
    // Platform().
    static int FramesForCycle(float legLength, float waitTime) {
        return static_cast<int>(2 * (legLength / 2 + waitTime) * 60) + 5;
    }
};

TEST_F(PlatformTest, RidersStayOnTheirPlatformForAWholeCycle) {
    struct Case {
        const char* name;
        Vec3 leg;
        float waitTime, easeAmount, riderX, riderWidth;
        bool contactBox = false;  // a contact trigger on the rider (an enemy's) reaching less low
    };
    for (Case k :
         {Case{"rising", {0, 3}, 0, 0, 0, 1}, Case{"rising, a rider narrower than the ray gaps", {0, 3}, 0, 0, 0, 0.3f},
          Case{"sinking, eased", {0, -3}, 0.5f, 1, 0.5f, 1}, Case{"sideways", {4, 0}, 0.5f, 0, -0.8f, 1},
          Case{"diagonal", {3, 2}, 0.2f, 1, 0, 1}, Case{"setting off after a long wait", {0, 3}, 1.2f, 0, 0, 1},
          Case{"rising, a rider with a contact box", {0, 3}, 0, 0, 0, 1, true}}) {
        SCOPED_TRACE(k.name);
        // Takes over as the current world, so the platform and rider of the previous case cannot
        // touch this one's.
        World fresh;
        Solid({-20, -1}, {20, 0});
        PlatformController& platform = Platform({0, 5}, {{0, 0, 0}, k.leg}, k.waitTime, k.easeAmount);
        SceneObject* withContact = nullptr;
        if (k.contactBox) {
            withContact = &W().CreateObject("Rider");
            withContact->layer = Layer("Player");
            withContact->transform.SetLocalPosition(Vec3{k.riderX, 5.5f, 0});
            auto& contact = withContact->AddBehaviour<CircleCollider>();
            contact.isTrigger = true;
            contact.radius = 0.7f;
            // The circle's lowest point is 0.73 - 0.7 = 0.03 above the feet, while the box added
            // later reaches down to the feet themselves. The rider has to be carried by its box,
            // not by this trigger.
            contact.offset = {0, 0.73f};
        }
        // 5.5 is the platform's top: centre 5 plus half its height of 1. The rider starts in
        // contact, so the checks below can hold from frame 0.
        Character& rider = withContact ? RideOn(*withContact, k.riderWidth) : Body({k.riderX, 5.5f}, {k.riderWidth, 1});
        const float offsetX = rider.GetTransform().Position().x - platform.GetTransform().Position().x;
        const int frames = FramesForCycle(k.leg.Length(), k.waitTime);
        const Vec3 start = platform.GetTransform().Position();
        bool reachedEnd = false, cameBack = false;
        for (int f = 0; f < frames; ++f) {
            Step();
            const Vec3 p = platform.GetTransform().Position();
            // Both flags latch. The platform also starts at `start`, so being there counts as a
            // return only once the far end has been seen.
            reachedEnd = reachedEnd || p == start + k.leg;
            cameBack = cameBack || (reachedEnd && p == start);
            ASSERT_NEAR(Box(rider).min.y, Box(platform).max.y, 1e-4f) << "frame " << f;
            ASSERT_TRUE(rider.Get<Controller2D>()->collisions.below) << "frame " << f;
            ASSERT_NEAR(rider.GetTransform().Position().x - p.x, offsetX, 1e-4f) << "frame " << f;
        }
        EXPECT_TRUE(reachedEnd && cameBack) << "a whole cycle";
    }
}

TEST_F(PlatformTest, PushedPassengersMoveBeforeThePlatformAndRidersOfASinkingOrSidewaysOneAfter) {
    constexpr float gap = 0.01f, skin = RaycastController::skinWidth;
    struct Case {
        const char* name;
        Vec3 leg;
        Vec2 feet;  // of a body that does not fall by itself
        bool before, standing;
        // The gap is closed before the push begins. A first step of 2 / 60 = 0.0333 against a body
        // 0.01 away gives a push of 0.0233.
        Vec2 less;  // the velocity is the platform's displacement less this
    };
    // The platform is centred at (0, 5): its top at 5.5, its bottom at 4.5, its right side at 1.5.
    for (Case k : {Case{"rising, on top", {0, 3}, {0, 5.5f}, true, true, {0, 0}},
                   Case{"rising sideways, on top", {3, 3}, {0, 5.5f}, true, true, {0, 0}},
                   Case{"sinking, on top", {0, -3}, {0, 5.5f}, false, true, {0, 0}},
                   Case{"sideways, on top", {4, 0}, {0, 5.5f}, false, true, {0, 0}},
                   Case{"sideways, in front", {4, 0}, {2 + gap, 4.6f}, true, false, {gap, 0}},
                   Case{"sinking, underneath", {0, -3}, {0, 3.5f - gap}, true, false, {0, -gap}}}) {
        SCOPED_TRACE(k.name);
        World fresh;
        PlatformController& platform = Platform({0, 5}, {{0, 0, 0}, k.leg});
        // Without gravity the body adds no motion of its own, and the entry read below comes from
        // the platform alone.
        Body(k.feet, {1, 1}, 0);
        const Vec3 start = platform.GetTransform().Position();
        Step();
        const Vec3 d = platform.GetTransform().Position() - start;
        ASSERT_EQ(platform.Passengers().size(), 1u);
        const PassengerMovement& m = platform.Passengers()[0];
        EXPECT_EQ(m.moveBeforePlatform, k.before);
        EXPECT_EQ(m.standingOnPlatform, k.standing);
        EXPECT_NEAR(m.velocity.x, d.x - k.less.x, 1e-5f);
        // A body pushed sideways is also pressed a skin down onto its floor.
        const float pressed = k.leg.y == 0 && !k.standing ? -skin : d.y - k.less.y;
        EXPECT_NEAR(m.velocity.y, pressed, 1e-5f);
    }

    // A platform standing still finds no one.
    World fresh;
    PlatformController& still = Platform({0, 5}, {{0, 0, 0}, {4, 0, 0}});
    // Two waypoints but no speed gives a displacement of zero. The body resting on top must then
    // not be listed, although it would be if the platform moved.
    still.speed = 0;
    Body({0, 5.5f}, {1, 1}, 0);
    Step(3);
    EXPECT_TRUE(still.Passengers().empty());
}

TEST_F(PlatformTest, PushesWhatItMovesIntoAndNeverPassesThroughIt) {
    // Sideways along the floor into a body standing in front of it.
    Solid({-20, -1}, {20, 0});
    // The platform's underside is flush with the floor and its right side is at 1.5. The walker's
    // left side is at 1.8, so contact comes after 0.3 units.
    PlatformController& pusher = Platform({0, 0.5f}, {{0, 0, 0}, {4, 0, 0}}, 1);
    Character& walker = Body({2.3f, 0});
    // Sinking onto a body that hovers beneath it.
    PlatformController& sinker = Platform({10, 6}, {{0, 0, 0}, {0, -3, 0}}, 1);
    Character& hoverer = Body({10, 4.2f}, {1, 1}, 0);
    // The legs of 4 and 3 units take 120 and 90 frames, and the wait of 60 frames follows. At
    // frame 130 both platforms are therefore resting at their far ends, where the final distances
    // are measured.
    for (int f = 0; f < 130; ++f) {
        Step();
        ASSERT_GE(Box(walker).min.x, Box(pusher).max.x - 1e-4f) << "frame " << f;
        ASSERT_LE(Box(hoverer).max.y, Box(sinker).min.y + 1e-4f) << "frame " << f;
        // Leaves the first three frames for ground contact to establish itself.
        if (f > 2) {
            ASSERT_TRUE(walker.Get<Controller2D>()->collisions.below) << "frame " << f;
        }
    }
    EXPECT_NEAR(Box(walker).min.x, Box(pusher).max.x, 2 * RaycastController::skinWidth)
        << "pushed ahead, not left behind";
    EXPECT_NEAR(Box(hoverer).max.y, Box(sinker).min.y, 2 * RaycastController::skinWidth);
    // The platform's centre ends at 6 - 3 = 3 and its underside at 2.5; a body 1 unit high below
    // it has its feet at 1.5.
    EXPECT_NEAR(hoverer.GetTransform().Position().y, 1.5f, 2 * RaycastController::skinWidth);
}

TEST_F(PlatformTest, CarriedRidersStopAtWalls) {
    Solid({-20, -1}, {20, 0});
    Solid({3, 5.5f}, {4, 9});  // a wall standing on the platform's path, above its top
    PlatformController& platform = Platform({0, 5}, {{0, 0, 0}, {6, 0, 0}});
    Character& rider = Body({0, 5.5f});
    // The leg of 6 units takes 180 frames. The other 20 bring the platform back by about 0.67, to
    // roughly x = 5.3, still beyond the 4 checked at the end.
    for (int f = 0; f < 200; ++f) {
        Step();
        ASSERT_LE(Box(rider).max.x, 3 + 1e-4f) << "frame " << f;
    }
    EXPECT_GT(platform.GetTransform().Position().x, 4) << "the platform went on under the wall";
}

TEST_F(PlatformTest, APlayerSqueezedAgainstTheLevelIsCrushed) {
    struct Case {
        const char* name;
        Vec2 centre;
        Vec3 leg;
        Vec2 feet;
        Vec2 wallMin, wallMax;
        bool oneWay = false;  // tagged "Through": passes through instead
    };
    // In the first case the underside sinks from 3.5 towards 0.5 and meets the 1.3 tall player on
    // the way. In the second the player's head starts at 2.3, leaving 1.7 of lift before the
    // ceiling. In the third the wall at 3.5 leaves 0.65 beyond the player's right side.
    for (Case k : {Case{"under a sinking platform", {0, 4}, {0, -3}, {0, 0}, {0, 0}, {0, 0}},
                   Case{"lifted into a ceiling", {0, 0.5f}, {0, 4}, {0, 1}, {-5, 4}, {5, 5}},
                   Case{"pushed into a wall", {0, 0.5f}, {5, 0}, {2.5f, 0}, {3.5f, 0}, {4.5f, 4}},
                   Case{"under a sinking one-way platform", {0, 4}, {0, -3}, {0, 0}, {0, 0}, {0, 0}, true}}) {
        SCOPED_TRACE(k.name);
        World fresh;
        Solid({-20, -1}, {20, 0});
        // Equal corners mean that the case has no extra wall.
        if (k.wallMax.x > k.wallMin.x) Solid(k.wallMin, k.wallMax);
        PlatformController& platform = Platform(k.centre, {{0, 0, 0}, k.leg});
        if (k.oneWay) platform.Owner().tag = "Through";
        Player& player = MakePlayer(k.feet);
        // Ends as soon as the player dies, so overlap is only forbidden while it lives. The
        // one-way case skips the loop, since there the platform is meant to pass through the
        // player.
        for (int f = 0; f < 200 && player.isPlaying() && !k.oneWay; ++f) {
            const Bounds a = Box(platform), b = Box(player);
            // Widths of the overlap on the two axes; a negative value is a gap. The boxes
            // intersect only if both are positive, and contact up to a skin's width is allowed.
            const float depth = std::min({a.max.x, b.max.x}) - std::max(a.min.x, b.min.x);
            const float height = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
            ASSERT_FALSE(depth > RaycastController::skinWidth && height > RaycastController::skinWidth)
                << "the platform went into the living player at frame " << f;
            Step();
        }
        if (k.oneWay) Step(200);
        EXPECT_EQ(player.isPlaying(), k.oneWay) << "crushed";
    }
}

TEST_F(PlatformTest, SkipsPassengersWithoutAControllerAndStandsWithoutTwoWaypoints) {
    PlatformController& lift = Platform({0, 5}, {{0, 0, 0}, {0, 3, 0}});
    // Sits on the lift's top and on the passenger layer but has no Controller2D to be moved
    // through, so the lift must rise without it.
    SceneObject& crate = W().CreateObject("Crate");
    crate.layer = Layer("Player");
    crate.transform.SetLocalPosition(Vec3{0, 6, 0});
    crate.AddBehaviour<BoxCollider>();
    PlatformController& one = Platform({10, 5}, {{0, 0, 0}});
    PlatformController& none = Platform({20, 5}, {});
    PlatformController& lost = Platform({30, 5}, {{0, 0, 0}, {3, 0, 0}});
    lost.path = &crate;  // names an object that is not a path
    // Half a second at 2 units/s would take the lift from 5 to about 6, well past the 5.5 checked.
    Step(30);
    EXPECT_GT(lift.GetTransform().Position().y, 5.5f);
    EXPECT_EQ(crate.transform.Position().y, 6) << "left where it was";
    EXPECT_EQ(one.GetTransform().Position(), (Vec3{10, 5, 0}));
    EXPECT_EQ(none.GetTransform().Position(), (Vec3{20, 5, 0}));
    // Its two local waypoints are valid, yet they do not stand in for the path that failed to
    // resolve.
    EXPECT_EQ(lost.GetTransform().Position(), (Vec3{30, 5, 0}));
    EXPECT_TRUE(Log::Contains("path 'Crate' is not a polyline of the map"));
}

}  // namespace
}  // namespace ch::test
