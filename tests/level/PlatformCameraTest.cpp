// The camera follows a player riding a moving platform without a jolt, whichever of the two it
// meets first in the frame.
#include <cmath>

#include "level/CameraFollow.hpp"
#include "motion/MotionWorld.hpp"
#include "motion/PlatformController.hpp"
#include "motion/Player.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"

namespace ch::test {
namespace {

class PlatformCameraTest : public MotionWorld {
protected:
    PlatformCameraTest() {
        Log::SetEcho(false);
        Screen::SetSize(1280, 720);
    }
    // The bounds reach 200 units from the origin on each side, far beyond the ride, so they cannot
    // hold the camera back and spoil the measured steps. The box is a trigger, so it blocks
    // nobody.
    void MakeCamera() {
        SceneObject& bounds = W().CreateObject("Bounds");
        auto& box = bounds.AddBehaviour<BoxCollider>();
        box.size = {400, 400};
        box.isTrigger = true;
        SceneObject& co = W().CreateObject("Camera");
        W().BeginBuild();
        camera = &co.AddBehaviour<Camera>();
        auto& follow = co.AddBehaviour<CameraFollow>();
        follow.focusAreaSize = {2, 3};
        follow.verticalSmoothTime = 0.25f;
        follow.lookSmoothTimeX = 0.5f;
        follow.lookAheadDstX = 2.5f;
        follow.Bounds = &box;
        W().EndBuild();
    }
    // The platform's centre is at y 5 and its box is 1 high, so its top is at 5.5. The player's
    // box is 1.3 high and raised by 0.65, which puts its lower edge at the player's own 5.5: the
    // rider starts standing exactly on the platform.
    void MakeRider(Vec3 leg) {
        SceneObject& po = W().CreateObject("Player");
        po.tag = "Player";
        po.layer = Layer("Player");
        po.transform.SetLocalPosition(Vec3{0, 5.5f, 0});
        W().BeginBuild();
        auto& box = po.AddBehaviour<BoxCollider>();
        box.size = {0.7f, 1.3f};
        box.offset = {0, 0.65f};
        po.AddBehaviour<Controller2D>().collisionMask = {LayerMask::Of(Layer("Ground")).bits |
                                                         LayerMask::Of(Layer("Platform")).bits};
        po.AddBehaviour<Animator>();
        po.AddBehaviour<Player>().maxHealth = 3;

        SceneObject& o = W().CreateObject("Platform");
        o.layer = Layer("Platform");
        o.transform.SetLocalPosition(Vec3{0, 5, 0});
        o.AddBehaviour<BoxCollider>().size = {3, 1};
        platform = &o.AddBehaviour<PlatformController>();
        platform->passengerMask = LayerMask::Of(Layer("Player"));
        // Waypoints are relative to the platform's start. At speed 2 and 60 steps a second, the
        // 271 steps of a case cover about 9 units, so neither the leg of 20 nor that of 12 reaches
        // its turning point.
        platform->localWaypoints = {{0, 0, 0}, leg};
        platform->speed = 2;
        W().EndBuild();
    }

    Camera* camera = nullptr;
    PlatformController* platform = nullptr;
};

TEST_F(PlatformCameraTest, FollowsARiderWithoutAJolt) {
    struct Case {
        const char* name;
        bool cameraFirst;
        Vec3 leg;
    };
    // Making the camera before or after the rider gives both orders in which the two can be
    // updated within a frame.
    for (Case k :
         {Case{"sideways, camera made first", true, {20, 0}}, Case{"sideways, camera made last", false, {20, 0}},
          Case{"rising, camera made first", true, {0, 12}}, Case{"rising, camera made last", false, {0, 12}}}) {
        SCOPED_TRACE(k.name);
        World fresh;
        if (k.cameraFirst) MakeCamera();
        MakeRider(k.leg);
        if (!k.cameraFirst) MakeCamera();
        Step(120);  // the rider has settled and pushed the focus area along
        // A platform that stands still would make the comparisons below meaningless.
        ASSERT_TRUE(platform->GetTransform().Position() != (Vec3{0, 5, 0}));
        // Camera, rider and platform are all measured along the one axis the leg uses.
        const bool sideways = k.leg.x != 0;
        auto cam = [&] { return sideways ? camera->GetTransform().Position().x : camera->GetTransform().Position().y; };
        auto rider = [&] {
            const Vec3 p = W().FindFirst<Player>()->GetTransform().Position();
            return sideways ? p.x : p.y;
        };
        auto plat = [&] {
            return sideways ? platform->GetTransform().Position().x : platform->GetTransform().Position().y;
        };
        float lastCam = cam(), lastPlat = plat(), lastStep = 0, lastRider = rider();
        // One step outside the loop gives lastStep a real value. Starting from 0, the first
        // comparison of paces would fail on a camera already moving.
        Step();
        lastStep = cam() - lastCam;
        lastCam = cam();
        lastPlat = plat();
        lastRider = rider();
        for (int f = 0; f < 150; ++f) {
            Step();
            // Both legs point in the positive direction, so moved is positive. The limits below
            // are fractions of it and would turn round for a leg going the other way.
            const float step = cam() - lastCam, moved = plat() - lastPlat;
            ASSERT_NEAR(rider() - plat(), lastRider - lastPlat, 1e-4f) << "frame " << f << ": the rider is carried";
            lastRider = rider();
            lastCam = cam();
            lastPlat = plat();
            // Never a frame still or backwards and the next one a leap: the camera's pace changes
            // by a small part of the platform's step at most.
            ASSERT_GT(step, 0.5f * moved) << "frame " << f;
            ASSERT_LT(step, 1.5f * moved) << "frame " << f;
            // At speed 2 and 60 steps a second the platform moves about 0.033 a step, so the
            // camera's step may lie between about 0.017 and 0.05 and change by no more than about
            // 0.0033 from one frame to the next.
            ASSERT_LE(std::fabs(step - lastStep), 0.1f * moved) << "frame " << f;
            lastStep = step;
        }
    }
}

}  // namespace
}  // namespace ch::test
