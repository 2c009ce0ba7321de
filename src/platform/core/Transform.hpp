#pragma once
// Position, scale and rotation of a scene object, local to its parent. World values are derived
// through the parent chain on demand. Rotation is in degrees, counter-clockwise about z.
//
// The setters (and SceneObject::SetParent) tell the engine that the object moved, so that what
// watches a resting object (physics, for a collider that stood still) follows at once. Writing
// the fields directly is fine for what moves every frame, which physics compares anyway; a
// resting collider moved that way is seen after Physics2D::SyncTransforms() or a setter.
#include "platform/core/Math.hpp"

namespace ch {

class SceneObject;

class Transform final {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vec3 localPosition{0, 0, 0};
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;

    Vec3 LocalPosition() const { return localPosition; }
    Vec3 LocalScale() const { return localScale; }
    float LocalRotation() const { return localRotation; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Product of the scales down the parent chain (the scale a sprite or collider is drawn at).
    Vec3 LossyScale() const;
    float Rotation() const;
    void SetRotation(float worldDegrees);
    void SetLocalPosition(Vec3 local);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 local);

    Vec2 TransformPoint(Vec2 local) const;         // local point to world
    Vec2 InverseTransformPoint(Vec2 world) const;  // world point to local
    Vec2 TransformDirection(Vec2 local) const;     // rotation only

    SceneObject& Owner() const { return *owner_; }
    Transform* Parent() const;

private:
    void Moved();
    SceneObject* owner_;
};

}  // namespace ch
