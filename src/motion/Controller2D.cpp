/*
 * Turns an asked displacement into one the level allows, then applies it. Move is the entry: it
 * refreshes the ray origins, clears the last contacts and hands one velocity by reference through
 * the descent, horizontal and vertical passes, each working on what the one before left. The
 * passes share collisions, where slope flags set by one steer the next, so their order matters.
 * skinWidth is taken off a hit's distance to get the free travel.
 */
#include "motion/Controller2D.hpp"

#include <cmath>
#include <limits>

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Physics2D.hpp"

namespace ch {

CH_REGISTER(Controller2D) {
    t.Base<RaycastController>();
    t.Field("HandlePhysic", &Controller2D::HandlePhysic);
    // VerticalCollisions schedules this operation by the same name.
    t.Op("ResetFallingThroughPlatform", &Controller2D::ResetFallingThroughPlatform);
}

namespace {
constexpr Vec2 kUp{0, 1};
constexpr float kCreepRayLength = 5 * RaycastController::skinWidth;
constexpr float kDropThroughTime = 0.5f;

float Rad(float degrees) { return degrees * math::Deg2Rad; }
}  // namespace

void Controller2D::OnStart() {
    RaycastController::OnStart();
    collisions.faceDir = 1;
}

void Controller2D::Move(Vec3 velocity, Vec2 input, bool standingOnPlatform) {
    UpdateRaycastOrigins();
    // Must come before the passes: it keeps the last slope angle as slopeAngleOld, which
    // HorizontalCollisions compares to spot a new slope.
    collisions.Reset();
    collisions.velocityOld = velocity;
    playerInput = input;

    // With no x motion the old facing stays, so the horizontal rays still have a side to look at.
    if (velocity.x != 0) collisions.faceDir = static_cast<int>(math::Sign(velocity.x));
    // Before the horizontal pass, so that its rays test the step already bent down the slope.
    if (velocity.y < 0) DescendSlope(velocity);
    if (HandlePhysic) {
        // Always, so that a wall beside a body standing still is still reported.
        HorizontalCollisions(velocity);
        if (velocity.y != 0) VerticalCollisions(velocity);
    }
    CheckGroundedAhead();

    GetTransform().Translate(velocity);
    if (standingOnPlatform) collisions.below = true;
}

void Controller2D::ResetFallingThroughPlatform() { collisions.fallingThroughPlatform = false; }

void Controller2D::HorizontalCollisions(Vec3& velocity) {
    const float directionX = static_cast<float>(collisions.faceDir);
    float rayLength = std::fabs(velocity.x) + skinWidth;
    if (std::fabs(velocity.x) < skinWidth) rayLength = kCreepRayLength;

    for (int i = 0; i < horizontalRayCount; ++i) {
        Vec2 rayOrigin = directionX == -1 ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight;
        rayOrigin.y += horizontalRaySpacing * static_cast<float>(i);
        RaycastHit hit = Physics2D::Raycast(rayOrigin, {directionX, 0}, rayLength, collisionMask);
        // Distance 0 means the ray began inside a collider. Such a hit gives no free travel to
        // measure, so it does not stop the body.
        if (!hit || hit.distance == 0) continue;

        const float slopeAngle = math::Angle(hit.normal, kUp);
        if (i == 0 && slopeAngle <= maxClimbAngle) {
            if (collisions.descendingSlope) {
                // A descent that ran into a rising slope is undone.
                collisions.descendingSlope = false;
                velocity = collisions.velocityOld;
            }
            float distanceToSlopeStart = 0;
            if (slopeAngle != collisions.slopeAngleOld) {
                // Walk flat to the foot of a new slope, then climb with the rest.
                distanceToSlopeStart = hit.distance - skinWidth;
                // With 0.3 asked and the foot 0.1 away, 0.2 goes into the climb and the 0.1 is
                // added back afterwards.
                velocity.x -= distanceToSlopeStart * directionX;
            }
            ClimbSlope(velocity, slopeAngle);
            velocity.x += distanceToSlopeStart * directionX;
        }

        // While climbing, hits on the walkable slope itself are ignored; a steeper surface still
        // stops the step.
        if (!collisions.climbingSlope || slopeAngle > maxClimbAngle) {
            velocity.x = (hit.distance - skinWidth) * directionX;
            rayLength = hit.distance;  // later rays only take nearer hits
            // The shortened x needs its matching height, or the body would leave the slope: 0.1 at
            // 45 degrees gives a y of 0.1.
            if (collisions.climbingSlope) velocity.y = std::tan(Rad(collisions.slopeAngle)) * std::fabs(velocity.x);
            collisions.left = directionX == -1;
            collisions.right = directionX == 1;
        }
    }
}

void Controller2D::VerticalCollisions(Vec3& velocity) {
    const float directionY = math::Sign(velocity.y);
    float rayLength = std::fabs(velocity.y) + skinWidth;

    for (int i = 0; i < verticalRayCount; ++i) {
        // From where the box will be after the horizontal part of this move.
        Vec2 rayOrigin = directionY == -1 ? raycastOrigins.bottomLeft : raycastOrigins.topLeft;
        rayOrigin.x += verticalRaySpacing * static_cast<float>(i) + velocity.x;
        RaycastHit hit = Physics2D::Raycast(rayOrigin, {0, directionY}, rayLength, collisionMask);
        if (!hit) continue;

        if (hit.collider->Tag() == "Through") {
            if (directionY == 1 || hit.distance == 0) continue;
            if (collisions.fallingThroughPlatform) continue;
            if (playerInput.y == -1) {
                // Reset leaves this flag alone, so the platform stays open for half a second even
                // if down is released at once. Without it the next move would land the body on the
                // platform again.
                collisions.fallingThroughPlatform = true;
                CallLater("ResetFallingThroughPlatform", kDropThroughTime);
                continue;
            }
        }

        velocity.y = (hit.distance - skinWidth) * directionY;
        rayLength = hit.distance;
        // A ceiling met while climbing shortens the step along the slope.
        if (collisions.climbingSlope)
            velocity.x = velocity.y / std::tan(Rad(collisions.slopeAngle)) * math::Sign(velocity.x);
        collisions.below = directionY == -1;
        collisions.above = directionY == 1;
    }

    if (collisions.climbingSlope) {
        // The slope may change within this move: stop at the start of the next one.
        const float directionX = math::Sign(velocity.x);
        rayLength = std::fabs(velocity.x) + skinWidth;
        Vec2 rayOrigin = directionX == -1 ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight;
        rayOrigin.y += velocity.y;
        RaycastHit hit = Physics2D::Raycast(rayOrigin, {directionX, 0}, rayLength, collisionMask);
        if (hit) {
            const float newAngle = math::Angle(hit.normal, kUp);
            if (newAngle != collisions.slopeAngle) {
                velocity.x = (hit.distance - skinWidth) * directionX;
                // Reset turns this into slopeAngleOld, so if the next move meets the same angle it
                // is not treated as a new slope.
                collisions.slopeAngle = newAngle;
            }
        }
    }
}

// Keeps the length of the step but turns it along the slope: x 0.1 at 30 degrees becomes about
// 0.087 across and 0.05 up. below is set here because y now points up, so the vertical pass looks
// for ceilings and would not report the ground.
void Controller2D::ClimbSlope(Vec3& velocity, float slopeAngle) {
    const float moveDistance = std::fabs(velocity.x);
    const float climbY = std::sin(Rad(slopeAngle)) * moveDistance;
    // A body already rising faster (a jump) is not pinned to the slope.
    if (velocity.y > climbY) return;
    velocity.y = climbY;
    velocity.x = std::cos(Rad(slopeAngle)) * moveDistance * math::Sign(velocity.x);
    collisions.below = true;
    collisions.climbingSlope = true;
    collisions.slopeAngle = slopeAngle;
}

void Controller2D::DescendSlope(Vec3& velocity) {
    const float directionX = math::Sign(velocity.x);
    // The rear bottom corner: the one that stays on the slope longest.
    const Vec2 rayOrigin = directionX == -1 ? raycastOrigins.bottomRight : raycastOrigins.bottomLeft;
    RaycastHit hit = Physics2D::Raycast(rayOrigin, {0, -1}, std::numeric_limits<float>::infinity(), collisionMask);
    if (!hit) return;

    const float slopeAngle = math::Angle(hit.normal, kUp);
    // Level ground needs no bending, and a normal pointing against the motion means the ground
    // rises that way.
    if (slopeAngle == 0 || slopeAngle > maxDescendAngle || math::Sign(hit.normal.x) != directionX) return;
    // A 0.2 step down 30 degrees drops about 0.115. With a larger gap under the corner the body is
    // in the air and falls as asked.
    if (hit.distance - skinWidth > std::tan(Rad(slopeAngle)) * std::fabs(velocity.x)) return;

    const float moveDistance = std::fabs(velocity.x);
    velocity.x = std::cos(Rad(slopeAngle)) * moveDistance * math::Sign(velocity.x);
    velocity.y -= std::sin(Rad(slopeAngle)) * moveDistance;
    collisions.slopeAngle = slopeAngle;
    collisions.descendingSlope = true;
    collisions.below = true;
}

void Controller2D::CheckGroundedAhead() {
    // The front bottom corner as it is before this move; one-way platforms count as ground.
    const Vec2 rayOrigin = collisions.faceDir == -1 ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight;
    // Reset cleared the flag, so a miss leaves it false, as at a ledge.
    if (Physics2D::Raycast(rayOrigin, {0, -1}, checkGroundAheadLength, collisionMask)) collisions.isGrounedAhead = true;
}

}  // namespace ch
