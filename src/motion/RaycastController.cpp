/*
 * Finds the corners a box-shaped mover's rays start from and the gaps between them, both taken
 * from the same skin-shrunk bounds so that they agree; OnStart sets the gaps, and the corners
 * follow the box only when UpdateRaycastOrigins is called.
 */
#include "motion/RaycastController.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(RaycastController) {
    t.Field("collisionMask", &RaycastController::collisionMask);
    // Each ray is a cast every frame: a few per side are plenty.
    t.Field("horizontalRayCount", &RaycastController::horizontalRayCount, 2, 64);
    t.Field("verticalRayCount", &RaycastController::verticalRayCount, 2, 64);
}

void RaycastController::OnCreate() {
    boxcollider = Get<BoxCollider>();
    if (!boxcollider) Log::Error("'{}' has a {} but no BoxCollider", Owner().name, TypeName());
}

void RaycastController::OnStart() { CalculateRaySpacing(); }

Bounds RaycastController::ShrunkBounds() const {
    BoxCollider* box = boxcollider.Get();
    if (!box) {
        // Without a collider the bounds shrink to the object's own position, so corners and gaps
        // stay defined with zero size.
        Vec2 p = GetTransform().Position().xy();
        return {p, p};
    }
    Bounds b = box->GetBounds();
    b.min += Vec2{skinWidth, skinWidth};
    b.max -= Vec2{skinWidth, skinWidth};
    return b;
}

void RaycastController::UpdateRaycastOrigins() {
    Bounds b = ShrunkBounds();
    raycastOrigins.bottomLeft = {b.min.x, b.min.y};
    raycastOrigins.bottomRight = {b.max.x, b.min.y};
    raycastOrigins.topLeft = {b.min.x, b.max.y};
    raycastOrigins.topRight = {b.max.x, b.max.y};
}

void RaycastController::CalculateRaySpacing() {
    Bounds b = ShrunkBounds();
    // Two is the least because the gaps divide by count - 1. A box 1.03 high shrinks to 1.0, and 4
    // rays then sit 0.333 apart.
    horizontalRayCount = std::max(horizontalRayCount, 2);
    verticalRayCount = std::max(verticalRayCount, 2);
    horizontalRaySpacing = b.Size().y / static_cast<float>(horizontalRayCount - 1);
    verticalRaySpacing = b.Size().x / static_cast<float>(verticalRayCount - 1);
}

}  // namespace ch
