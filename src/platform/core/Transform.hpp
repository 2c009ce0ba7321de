#pragma once
// Position, scale and rotation of a scene object, local to its parent. World values are derived
// through the parent chain on demand. Rotation is in degrees, counter-clockwise about z.
//
// They change only through the setters (and SceneObject::SetParent), which mark the object moved:
// a collider is where its transform is, at every physics query and step.
#include "platform/core/Math.hpp"

namespace ch {

class SceneObject;

class Transform final {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vec3 LocalPosition() const { return localPosition_; }
    Vec3 LocalScale() const { return localScale_; }
    float LocalRotation() const { return localRotation_; }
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
    Vec3 localPosition_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
};

}  // namespace ch
