#pragma once
// What a moving platform does with one passenger in one frame.
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/SceneObject.hpp"

namespace ch {

struct PassengerMovement {
    Ref<SceneObject> transform;       // the passenger
    Vec3 velocity;                    // its displacement for this frame
    bool standingOnPlatform = false;  // it counts as standing on ground after its move
    bool moveBeforePlatform = false;  // moved before the platform moves (pushed), else after (carried)

    PassengerMovement(Ref<SceneObject> transform_, Vec3 velocity_, bool standingOnPlatform_, bool moveBeforePlatform_)
        : transform(transform_),
          velocity(velocity_),
          standingOnPlatform(standingOnPlatform_),
          moveBeforePlatform(moveBeforePlatform_) {}
};

}  // namespace ch
