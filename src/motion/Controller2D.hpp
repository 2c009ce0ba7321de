#pragma once
// Moves a character's box by a displacement against level geometry with rays: stops at walls,
// floors and ceilings, walks up and down slopes, passes up through one-way platforms ("Through")
// and drops down through them on request. Moves the scene object itself; no physics body.
#include "motion/RaycastController.hpp"

namespace ch {

// What the last move touched.
struct CollisionInfo {
    bool above = false, below = false;
    bool left = false, right = false;
    bool isGrounedAhead = false;
    bool climbingSlope = false;
    bool descendingSlope = false;
    float slopeAngle = 0, slopeAngleOld = 0;  // degrees
    Vec3 velocityOld;
    int faceDir = 1;
    bool fallingThroughPlatform = false;

    // Clears the contacts of the last move; facing, the asked displacement and a drop-through stay.
    void Reset() {
        above = below = false;
        left = right = false;
        isGrounedAhead = false;
        climbingSlope = false;
        descendingSlope = false;
        slopeAngleOld = slopeAngle;
        slopeAngle = 0;
    }
};

class Controller2D final : public RaycastController {
public:
    CollisionInfo collisions;
    Vec2 playerInput{0, 0};
    // Off: the collision passes are skipped and the body falls through everything (dead bodies).
    bool HandlePhysic = true;

    void OnStart() override;

    // velocity is this frame's displacement (velocity × delta time), world units.
    void Move(Vec3 velocity, Vec2 input, bool standingOnPlatform = false);
    void Move(Vec3 velocity, bool standingOnPlatform) { Move(velocity, Vec2{0, 0}, standingOnPlatform); }
    void ResetFallingThroughPlatform();

private:
    void HorizontalCollisions(Vec3& velocity);
    void VerticalCollisions(Vec3& velocity);
    void ClimbSlope(Vec3& velocity, float slopeAngle);
    void DescendSlope(Vec3& velocity);
    void CheckGroundedAhead();

    float maxClimbAngle = 80;
    float maxDescendAngle = 80;
    float checkGroundAheadLength = 0.35f;
};

}  // namespace ch
