#pragma once
// Colliders: shapes on scene objects, solid or trigger, on the object's layer. Their world bounds
// follow the object's transform (position, scale, rotation, parents) every frame.
//
// A collider belongs to the nearest enabled RigidBody on its object or above it; without one it is
// static and moved by its transform. Shape fields set before OnCreate take effect when the
// collider is first enabled, and those set before the next physics step at that step; later
// changes to box size, circle radius, offset, isTrigger and the object's layer are picked up at
// its object's next move or at once through MarkDirty;
// polygon and edge points, and a move under another body's object (SetParent), need MarkDirty.
//
// Triggers: every pair of overlapping colliders where one is a trigger (and that are not on the same
// object or the same body, nor on layers told to ignore each other) reports OnTriggerEnter on
// the first physics step it overlaps, OnTriggerStay on that and every later step, and
// OnTriggerExit once it ends, whatever the body kinds. The calls go to every active and enabled
// behaviour of both objects, and also to the object of a parent RigidBody that carries the
// collider. A collider that is disabled, deactivated or destroyed ends its pairs at once: the
// other side gets OnTriggerExit (and OnCollisionExit) right then. Handlers may deactivate or
// destroy objects, their own included: an event under way still reaches both sides, but a pair
// that ended, or whose object is being destroyed, is reported no further. Solid colliders
// touching with at least one dynamic body report OnCollisionEnter/Exit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class RigidBody;
namespace physics {
struct ColliderImpl;
}

// What a collider's shape is, for the physics layer to build and measure it.
enum class ShapeKind : uint8_t { None, Box, Circle, Polygon, Edge, Level };

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    Vec2 offset{0, 0};
    bool isTrigger = false;

    // World-space axis-aligned bounds for the transform as it is now (also while disabled).
    Bounds GetBounds() const;
    RigidBody* AttachedBody() const;
    const std::string& Tag() const { return Owner().tag; }
    int Layer() const { return Owner().layer; }
    // Whether the world point lies inside or on the shape (false while disabled).
    bool OverlapPoint(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine only: the shape changed (size, radius, points); rebuild it.
    void MarkDirty();
    virtual ShapeKind Kind() const { return ShapeKind::None; }
    std::unique_ptr<physics::ColliderImpl> impl;  // physics-private state, made when first enabled
};

class BoxCollider final : public Collider {
public:
    Vec2 size{1, 1};
    ShapeKind Kind() const override { return ShapeKind::Box; }
};

class CircleCollider final : public Collider {
public:
    float radius = 0.5f;
    ShapeKind Kind() const override { return ShapeKind::Circle; }
};

// A convex or concave closed polygon, in local coordinates (split into convex pieces inside).
class PolygonCollider final : public Collider {
public:
    std::vector<Vec2> points;
    ShapeKind Kind() const override { return ShapeKind::Polygon; }
};

// An open chain of segments, in local coordinates.
class EdgeCollider final : public Collider {
public:
    std::vector<Vec2> points;
    ShapeKind Kind() const override { return ShapeKind::Edge; }
};

}  // namespace ch
