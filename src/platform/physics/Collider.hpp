#pragma once
// Colliders: shapes on scene objects, solid or trigger, on the object's layer. Their world bounds
// follow the object's transform (position, scale, rotation, parents) every frame.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class RigidBody;

class Collider : public Behaviour {
public:
    Vec2 offset{0, 0};
    bool isTrigger = false;

    // World-space axis-aligned bounds as of the last sync with the transform (synced at the start of
    // every physics step and whenever a query runs after the transform moved).
    Bounds GetBounds() const;
    RigidBody* AttachedBody() const;
    const std::string& Tag() const { return Owner().tag; }
    int Layer() const { return Owner().layer; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine only: the shape changed (size, radius, points); rebuild it.
    void MarkDirty();
    void* impl = nullptr;  // physics-private state
};

class BoxCollider final : public Collider {
public:
    Vec2 size{1, 1};
};

class CircleCollider final : public Collider {
public:
    float radius = 0.5f;
};

// A convex or concave closed polygon, in local coordinates (split into convex pieces inside).
class PolygonCollider final : public Collider {
public:
    std::vector<Vec2> points;
};

// An open chain of segments, in local coordinates.
class EdgeCollider final : public Collider {
public:
    std::vector<Vec2> points;
};

}  // namespace ch
