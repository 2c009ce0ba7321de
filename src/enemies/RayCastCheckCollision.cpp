/*
 * Casts four rays from one point on every update and keeps the hits as four flags, which other
 * behaviours read through State. CheckCollision overwrites all four each time, so flags put in
 * with SetState last only until the next check. OnDrawGizmos and ReportObject show the rays and
 * the flags without changing them.
 */
#include "enemies/RayCastCheckCollision.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(RayCastCheckCollision) {
    t.Field("RaycastPoint", &RayCastCheckCollision::RaycastPoint);
    t.Field("CollisionMask", &RayCastCheckCollision::CollisionMask);
    t.Field("rayLengthLeft", &RayCastCheckCollision::rayLengthLeft);
    t.Field("rayLengthRight", &RayCastCheckCollision::rayLengthRight);
    t.Field("rayLengthBottom", &RayCastCheckCollision::rayLengthBottom);
    t.Field("rayBottomRange", &RayCastCheckCollision::rayBottomRange);
    t.Op("CheckCollision", &RayCastCheckCollision::CheckCollision);
}

namespace {
// The lift keeps the side rays clear of a flat floor level with the point.
constexpr float kSideRise = 0.2f;  // the side rays start this far above the point
constexpr float kBottomDrop = 0.1f;
}  // namespace

// Checks once right away, so State holds real results before the first update.
void RayCastCheckCollision::OnStart() {
    if (!RaycastPoint) RaycastPoint = &Owner();
    CheckCollision();
}

void RayCastCheckCollision::OnUpdate() { CheckCollision(); }

// Falls back to the probe's own transform when the chosen object has been destroyed since the
// start.
Vec2 RayCastCheckCollision::Point() const {
    const SceneObject* at = RaycastPoint.Get();
    return (at ? at->transform : GetTransform()).Position().xy();
}

void RayCastCheckCollision::CheckCollision() {
    const Vec2 p = Point();
    const Vec2 side{p.x, p.y + kSideRise};
    // Half the range to each side: with 0.6 and a point at x 2, the bottom rays go down from 1.7
    // and 2.3.
    const float half = 0.5f * rayBottomRange;
    state_.isCollidingLeft = static_cast<bool>(Physics2D::Raycast(side, {-1, 0}, rayLengthLeft, CollisionMask));
    state_.isCollidingRight = static_cast<bool>(Physics2D::Raycast(side, {1, 0}, rayLengthRight, CollisionMask));
    // The drop is added to the reach: with the point at y 1 and a length of 2, these rays run from
    // 0.9 down to -1.1.
    state_.isCollidingBottomLeft =
        static_cast<bool>(Physics2D::Raycast({p.x - half, p.y - kBottomDrop}, {0, -1}, rayLengthBottom, CollisionMask));
    state_.isCollidingBottomRight =
        static_cast<bool>(Physics2D::Raycast({p.x + half, p.y - kBottomDrop}, {0, -1}, rayLengthBottom, CollisionMask));
}

// Works from the fields and not from state_, so it shows how far the rays reach, not what they
// hit.
void RayCastCheckCollision::OnDrawGizmos() {
    const Vec2 p = Point();
    const Color red{1, 0, 0, 1};
    const float half = 0.5f * rayBottomRange;
    DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, {p.x, p.y + kSideRise}, {-rayLengthLeft, 0}, red);
    DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, {p.x, p.y + kSideRise}, {rayLengthRight, 0}, red);
    // The bottom rays are drawn from just above the point, as the editor shows them.
    DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, {p.x - half, p.y + kBottomDrop}, {0, -rayLengthBottom}, red);
    DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, {p.x + half, p.y + kBottomDrop}, {0, -rayLengthBottom}, red);
}

void RayCastCheckCollision::ReportObject(nlohmann::json& entry) const {
    entry["left"] = state_.isCollidingLeft;
    entry["right"] = state_.isCollidingRight;
    entry["bottomLeft"] = state_.isCollidingBottomLeft;
    entry["bottomRight"] = state_.isCollidingBottomRight;
}

}  // namespace ch
