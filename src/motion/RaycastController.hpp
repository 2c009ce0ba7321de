#pragma once
// Base of everything moved by rays instead of by the physics solver (characters, moving
// platforms): owns the box collider, the ray counts and spacing and the corners rays start from.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

// Corners of the collider shrunk by the skin, world units.
struct RaycastOrigins {
    Vec2 topLeft, topRight;
    Vec2 bottomLeft, bottomRight;
};

class RaycastController : public Behaviour {
public:
    LayerMask collisionMask;
    // Rays start this far inside the box so that a box resting on a surface still finds it.
    static constexpr float skinWidth = 0.015f;
    int horizontalRayCount = 4;
    int verticalRayCount = 4;

    float horizontalRaySpacing = 0;
    float verticalRaySpacing = 0;
    Ref<BoxCollider> boxcollider;
    RaycastOrigins raycastOrigins;

    void OnCreate() override;
    void OnStart() override;

    void UpdateRaycastOrigins();
    void CalculateRaySpacing();

protected:
    Bounds ShrunkBounds() const;
};

}  // namespace ch
