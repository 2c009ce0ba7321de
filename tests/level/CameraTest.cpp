/*
 * Checks the camera code frame by frame, in worlds put together by the tests themselves. Build
 * lays a floor and a bounds box, makes the camera and then the player, and runs the first frame; a
 * test then moves the player, steps, and compares the camera with the focus area or the bounds.
 * The FocusArea test needs no world and feeds boxes straight into Update. The last tests try the
 * fade, the scrolling background and the object follower on a plain MotionWorld. Frame counts rely
 * on 60 steps to a second at normal time scale.
 */
#include <cmath>

#include "level/BackGroundController.hpp"
#include "level/CameraFadeInEffect.hpp"
#include "level/CameraFollow.hpp"
#include "level/FollowObject.hpp"
#include "level/ResetBoundCamera.hpp"
#include "motion/MotionWorld.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Template.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Screen.hpp"

namespace ch::test {
namespace {

// Each update starts from where the previous one left the area, so the order of the boxes matters.
// The velocity is the shift made by the latest update alone.
TEST(FocusArea, MovesOnlyWhenPushedByTheOverlap) {
    using FocusArea = CameraFollow::FocusArea;
    // The area is centred on the box in x but stands on its bottom edge: here it spans x -1.5 to
    // 1.5 and y 0 to 5, which puts the centre at (0, 2.5).
    FocusArea area(Bounds{{-0.5f, 0}, {0.5f, 1}}, {3, 5});
    EXPECT_EQ(area.centre, (Vec2{0, 2.5f}));

    area.Update({{0.4f, 0}, {1.4f, 1}});  // still inside
    EXPECT_EQ(area.centre, (Vec2{0, 2.5f}));
    EXPECT_EQ(area.velocity, (Vec2{0, 0}));

    area.Update({{1.5f, 0}, {2.5f, 1}});  // one unit past the right edge
    EXPECT_NEAR(area.centre.x, 1, 1e-6f);
    EXPECT_NEAR(area.velocity.x, 1, 1e-6f);

    // The area's top is at 5 and the box's at 6.5, so the area rises by 1.5 and its centre goes
    // from 2.5 to 4.
    area.Update({{1.5f, 5}, {2.5f, 6.5f}});  // up through the top
    EXPECT_NEAR(area.velocity.y, 1.5f, 1e-6f);
    EXPECT_NEAR(area.centre.y, 4, 1e-6f);

    // The area now spans x -0.5 to 2.5 and y 1.5 to 6.5, so the box's corner (-3, 0) pulls it 2.5
    // left and 1.5 down.
    area.Update({{-3, 0}, {-2, 1}});  // down and left together
    EXPECT_NEAR(area.velocity.x, -2.5f, 1e-6f);
    EXPECT_NEAR(area.velocity.y, -1.5f, 1e-6f);
}

// A level 100 x 30 with a floor at y = 5, a player and a following camera.
class CameraTest : public MotionWorld {
protected:
    // The 16:9 size matters to StaysInsideTheBounds, which works out the half width of the view
    // from the same two numbers.
    CameraTest() { Screen::SetSize(1280, 720); }

    // bounds: 0 none, 1 set on the camera, 2 only tagged as the level's bounds box. The camera is
    // made before the player, as a map's LevelRig comes before its Player.
    void Build(Vec2 feet, Vec2 focusAreaSize = {3, 5}, int bounds = 1) {
        Solid({-10, 4}, {110, 5});
        SceneObject& box = W().CreateObject("Bounds");
        if (bounds == 2) box.tag = "CameraBounds";
        // Centre (50, 15) and size 100 x 30 give the limits (0, 0) to (100, 30) that the bounds
        // tests expect.
        box.transform.SetLocalPosition(Vec3{50, 15, 0});
        auto& bc = box.AddBehaviour<BoxCollider>();
        bc.size = {100, 30};
        bc.isTrigger = true;

        SceneObject& co = W().CreateObject("Camera");
        W().BeginBuild();
        camera = &co.AddBehaviour<Camera>();
        follow = &co.AddBehaviour<CameraFollow>();
        follow->focusAreaSize = focusAreaSize;
        follow->lookAheadDstX = 4;
        follow->lookSmoothTimeX = 0.5f;
        follow->verticalSmoothTime = 0.2f;
        if (bounds == 1) follow->Bounds = &bc;

        SceneObject& po = W().CreateObject("Player");
        po.layer = Layer("Player");
        po.transform.SetLocalPosition(Vec3{feet.x, feet.y, 0});
        auto& pb = po.AddBehaviour<BoxCollider>();
        pb.size = {1, 1};
        // Half the height as offset puts the bottom of the box at the object's position, so feet
        // at y = 5 rest on the floor.
        pb.offset = {0, 0.5f};
        po.AddBehaviour<Controller2D>().collisionMask = LayerMask::Of(Layer("Ground"));
        po.AddBehaviour<Animator>();
        player = &po.AddBehaviour<Player>();
        W().EndBuild();
        Step();
    }
    Bounds PlayerBox() const { return player->Owner().Get<BoxCollider>()->GetBounds(); }
    float CamX() const { return camera->GetTransform().Position().x; }
    float CamY() const { return camera->GetTransform().Position().y; }

    Player* player = nullptr;
    Camera* camera = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(CameraTest, WalkingInsideTheAreaLeavesTheCameraStill) {
    Build({50, 5});
    const float x = CamX();
    // The box spans 49.5 to 50.5 and the area 48.5 to 51.5; a move of 0.9 brings the right edge to
    // 51.4, still inside.
    player->GetTransform().Translate({0.9f, 0, 0});  // the area is 3 wide around a 1-wide box
    Step();
    EXPECT_FLOAT_EQ(CamX(), x);
    player->GetTransform().Translate({1.1f, 0, 0});  // one unit past the right edge
    Step();
    // The look-ahead is part of the camera's x and has begun to ease in, so it is taken off to
    // leave the one unit the area was pushed.
    EXPECT_NEAR(CamX() - follow->CurrentLookAheadX(), x + 1, 1e-4f);
}

// The camera follows after the characters moved: the area holds the box where it ended this frame.
TEST_F(CameraTest, FollowsWhereThePlayerEndedThisFrame) {
    Build({30, 5});
    player->MoveRight();
    for (int i = 0; i < 60; ++i) {
        Step();
        const float right = follow->Focus().centre.x + follow->focusAreaSize.x / 2;
        // Checked in each frame, because an area updated before the player moved would lag by a
        // frame's movement and let the box stick out.
        ASSERT_LE(PlayerBox().max.x, right + 1e-4f) << "frame " << i;
    }
    // The box must also touch the edge at the end, which shows that the area was really pushed
    // along.
    EXPECT_NEAR(PlayerBox().max.x, follow->Focus().centre.x + follow->focusAreaSize.x / 2, 1e-4f);
}

// The level's background layers cover the whole view in every window shape, also in the frame in
// which the camera jumps (a respawn far away): they follow the camera after it moved.
TEST_F(CameraTest, BackgroundsCoverTheViewAlsoWhenTheCameraJumps) {
    const Color clear{1, 0, 1, 1};
    // Opaque magenta, the clear colour above; the value reads the same with red and blue swapped.
    const uint32_t clearPixel = 0xFFFF00FF;
    struct Shape {
        const char* name;
        float aspect;
    };
    for (Shape shape : {Shape{"16:9", 16.f / 9}, Shape{"21:9", 21.f / 9}, Shape{"4:3", 4.f / 3}}) {
        SCOPED_TRACE(shape.name);
        // Each shape gets a world of its own, so no camera or player of the previous shape takes
        // part.
        World fresh;
        Build({20, 5});
        camera->aspect = shape.aspect;
        camera->backgroundColor = clear;
        ASSERT_NE(Template("Backgrounds").Spawn(W(), {}), nullptr);
        OffscreenRenderer out;
        std::string error;
        ASSERT_TRUE(out.Open(640, 360, error)) << error;
        // Counts the pixels that still show the clear colour after a draw; zero means the layers
        // cover the whole picture.
        auto uncovered = [&] {
            out.Draw(W());
            int n = 0;
            for (int y = 0; y < out.Height(); ++y)
                for (int x = 0; x < out.Width(); ++x) n += out.PixelAt(x, y) == clearPixel;
            return n;
        };
        player->MoveRight();
        for (int i = 1; i <= 90; ++i) {
            Step();
            if (i % 30 == 0) {
                ASSERT_EQ(uncovered(), 0) << "frame " << i << " running right";
            }
        }
        const float before = CamX();
        player->GetTransform().SetPosition({75, 5, 0});  // a respawn far to the right
        Step();
        // Without a real jump the check below would prove nothing about a respawn, so a short move
        // fails the test here.
        ASSERT_GT(CamX() - before, 30) << "the camera must jump in this frame";
        EXPECT_EQ(uncovered(), 0) << "right after the jump";
    }
}

// Running right eases the look-ahead toward +lookAheadDstX; letting go while the area still moves
// sets the target a quarter of the remaining way, once.
TEST_F(CameraTest, LookAheadQuarterRule) {
    Build({30, 5});
    player->MoveRight();
    Step(40);
    EXPECT_FLOAT_EQ(follow->TargetLookAheadX(), 4);
    const float current = follow->CurrentLookAheadX();
    // The look-ahead must be caught halfway: close to 0 or 4 the quarter rule could hardly be told
    // from the plain targets.
    ASSERT_GT(current, 0.5f);
    ASSERT_LT(current, 3.5f);

    player->StopMove();
    Step();
    ASSERT_GT(follow->Focus().velocity.x, 0) << "the area must still be moving";
    // With a look-ahead of 2, for example, the new target is 2 + (4 - 2) / 4 = 2.5. The value was
    // read before the step, so the target comes from the look-ahead as it stood before the stop.
    const float expected = current + (4 - current) / 4;
    EXPECT_NEAR(follow->TargetLookAheadX(), expected, 1e-5f);
    const float target = follow->TargetLookAheadX();
    // If the rule were applied again in later frames, the target would creep on toward 4; two
    // seconds show that it holds.
    Step(120);
    EXPECT_FLOAT_EQ(follow->TargetLookAheadX(), target);
    EXPECT_NEAR(follow->CurrentLookAheadX(), target, 0.05f);
}

TEST_F(CameraTest, StaysInsideTheBounds) {
    Build({1, 5});
    // The orthographic size is half the height of the view, so the camera's centre can come no
    // closer to a limit than these halves.
    const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * 1280.f / 720.f;
    player->MoveLeft();
    Step(60);
    EXPECT_FLOAT_EQ(CamX(), 0 + halfWidth);
    EXPECT_GE(CamY(), halfHeight);
    EXPECT_EQ(camera->GetTransform().Position().z, -10);

    // Past the left limit moved by a trigger the camera stays right of it.
    SceneObject& gate = W().CreateObject("Gate");
    gate.transform.SetLocalPosition(Vec3{40, 5, 0});
    auto& reset = gate.AddBehaviour<ResetBoundCamera>();
    // The handler is called directly, so the player need not walk to the gate. It makes the gate's
    // position the new lower limit and switches the gate off.
    reset.OnTriggerEnter(*player->Owner().Get<BoxCollider>());
    EXPECT_EQ(follow->_min, (Vec2{40, 5}));
    EXPECT_FALSE(gate.ActiveSelf());
    Step(2);
    // The player is still near the left end of the level, so only the new limit can hold the
    // camera here.
    EXPECT_FLOAT_EQ(CamX(), 40 + halfWidth);
}

TEST_F(CameraTest, NoBoundsNoFollowing) {
    // The message is logged while the level is built, so the log has to be emptied before Build.
    Log::Clear();
    Build({50, 5}, {3, 5}, 0);
    EXPECT_TRUE(Log::Contains("Add the Bounds object (BoxCollider2D) to limit the camera"));
    EXPECT_FALSE(follow->isFollowing);
    const Vec3 at = camera->GetTransform().Position();
    Step(10);
    EXPECT_EQ(camera->GetTransform().Position(), at);
}

// No bounds are assigned in this mode, so the limits can only come from the box tagged
// CameraBounds.
TEST_F(CameraTest, FindsTheOneTaggedBoundsBox) {
    Build({1, 5}, {3, 5}, 2);
    EXPECT_TRUE(follow->isFollowing);
    EXPECT_EQ(follow->_min, (Vec2{0, 0}));
    EXPECT_EQ(follow->_max, (Vec2{100, 30}));
}

// The vertical follow eases toward the focus and never passes it, at several frame lengths.
TEST_F(CameraTest, VerticalFollowNeverOvershoots) {
    for (float scale : {0.5f, 1.f, 2.f, 4.f}) {
        World fresh;
        // The area is only 2 high, so raising the 1-high box by 9 pushes the area up by 8: its top
        // goes from 7 to 15.
        Build({50, 5}, {3, 2});
        Step(30);
        const float start = CamY();
        player->GetTransform().Translate({0, 9, 0});
        // Gravity would pull the player down again and move the focus, so physics is off and the
        // position is pinned in each frame.
        player->controller->HandlePhysic = false;
        player->velocity = {};
        Time::SetTimeScale(scale);
        Step();
        player->GetTransform().SetPosition({50, 14, 0});
        float last = CamY();
        // The count shrinks as the scale grows, so each run covers the same 2 s of game time: 240
        // frames at 0.5, 30 at 4.
        for (int i = 0; i < int(120 / scale); ++i) {
            player->GetTransform().SetPosition({50, 14, 0});
            player->velocity = {};
            Step();
            // Three checks work together: the camera never sinks here, does not end above the
            // focus, and has all but reached it.
            EXPECT_GE(CamY(), last - 1e-5f) << scale;
            last = CamY();
        }
        const float focusY = follow->Focus().centre.y + follow->verticalOffset;
        EXPECT_LE(last, focusY + 1e-4f) << scale;
        EXPECT_NEAR(last, focusY, 0.05f) << scale;
        EXPECT_GT(last, start + 5) << scale;
    }
}

using SceneEffectTest = MotionWorld;

TEST_F(SceneEffectTest, FadeInColourAndEnd) {
    SceneObject& o = W().CreateObject("Fade");
    W().BeginBuild();
    auto& fade = o.AddBehaviour<CameraFadeInEffect>();
    fade.color = {1, 1, 1, 1};
    fade.time = 1;
    W().EndBuild();
    Step(30);  // 0.5 s
    const Color c = fade.CurrentColor();
    // Halfway through a fade of 1 s all four channels are at half, so the colour fades together
    // with its alpha.
    for (float ch : {c.r, c.g, c.b, c.a}) EXPECT_NEAR(ch, 0.5f, 1e-4f);
    EXPECT_EQ(o.Get<ScreenOverlay>()->color, c);
    // The fade destroys its object when it ends. A handle can still be asked about it then, while
    // the reference o must not be used any more.
    Handle h = o.GetHandle();
    // This makes 59 frames, just short of the full second; the two after it pass the end.
    Step(29);
    EXPECT_NE(Object::Resolve(h), nullptr);
    Step(2);
    EXPECT_EQ(Object::Resolve(h), nullptr);
}

TEST_F(SceneEffectTest, BackgroundScrollsWithTheCamera) {
    struct Case {
        float moved, offset;
    };
    // The offset is the camera's shift times 0.1, kept to its fraction with the sign: 12 gives 1.2
    // and so 0.2, and -5 gives -0.5. The shift of 3 in y must not scroll anything.
    for (Case k : {Case{5, 0.5f}, Case{-5, -0.5f}, Case{12, 0.2f}, Case{0, 0}}) {
        World fresh;
        SceneObject& cam = W().CreateObject("Camera");
        cam.AddBehaviour<Camera>();
        SceneObject& layer = W().CreateObject("Layer");
        auto& r = layer.AddBehaviour<SpriteRenderer>();
        SceneObject& bg = W().CreateObject("Backgrounds");
        W().BeginBuild();
        auto& c = bg.AddBehaviour<BackGroundController>();
        c.Background = &r;
        c.speedBG = 0.1f;
        W().EndBuild();
        // The first step runs with the camera at its starting place, from which the shift is
        // measured.
        Step();
        cam.transform.Translate({k.moved, 3, 0});
        Step();
        EXPECT_NEAR(r.textureOffset.x, k.offset, 1e-5f) << k.moved;
        EXPECT_EQ(r.textureOffset.y, 0);
    }
}

TEST_F(SceneEffectTest, FollowObjectPerAxis) {
    SceneObject& target = W().CreateObject("Target");
    SceneObject& o = W().CreateObject("Follower");
    o.transform.SetLocalPosition(Vec3{1, 2, 7});
    W().BeginBuild();
    auto& f = o.AddBehaviour<FollowObject>();
    f.target = &target;
    f.offset = {0.5f, -1};
    f.followX = false;
    W().EndBuild();
    target.transform.SetLocalPosition(Vec3{10, 20, 30});
    Step();
    // Only y follows, to 20 - 1 = 19. The x stays because followX is off, and the follower keeps
    // its own z of 7 whatever the target's is.
    EXPECT_EQ(o.transform.Position(), (Vec3{1, 19, 7}));
    f.followX = true;
    Step();
    EXPECT_EQ(o.transform.Position(), (Vec3{10.5f, 19, 7}));
}

}  // namespace
}  // namespace ch::test
