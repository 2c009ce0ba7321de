/*
 * Converts between local and world space by recursing up the parent chain on each call, with no
 * cached world values. Points go up through TransformPoint and come down through
 * InverseTransformPoint, which undoes the same steps in reverse. Each setter stores local values
 * and then calls Moved, which notifies the owner.
 */
#include "platform/core/Transform.hpp"

#include "platform/core/SceneObject.hpp"

namespace ch {
Transform* Transform::Parent() const {
    SceneObject* p = owner_->Parent();
    return p ? &p->transform : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    if (!p) return localPosition;
    Vec2 w = p->TransformPoint(localPosition.xy());
    // Depth is a plain sum along the chain; the scale and rotation of parents affect x and y only.
    return {w.x, w.y, p->Position().z + localPosition.z};
}

void Transform::Moved() { owner_->NoteMove(); }

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    if (!p) {
        localPosition = world;
    } else {
        Vec2 l = p->InverseTransformPoint(world.xy());
        localPosition = {l.x, l.y, world.z - p->Position().z};
    }
    Moved();
}

void Transform::SetLocalPosition(Vec3 local) {
    localPosition = local;
    Moved();
}

void Transform::SetLocalRotation(float degrees) {
    localRotation = degrees;
    Moved();
}

void Transform::SetLocalScale(Vec3 local) {
    localScale = local;
    Moved();
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    if (!p) return localScale;
    Vec3 ps = p->LossyScale();
    return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

float Transform::Rotation() const {
    const Transform* p = Parent();
    // Angles add up without wrapping, so 270 under a parent at 180 gives 450.
    return p ? p->Rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = Parent();
    localRotation = p ? worldDegrees - p->Rotation() : worldDegrees;
    Moved();
}

Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec2 scaled{local.x * localScale.x, local.y * localScale.y};
    // Scale, then rotate, then offset: with scale 2, rotation 90 and position (5, 0), the point
    // (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    Vec2 inParent = Rotate(scaled, localRotation) + localPosition.xy();
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    const Transform* p = Parent();
    // The parents are undone first, from the root down, because TransformPoint applied them last.
    Vec2 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec2 v = Rotate(inParent - localPosition.xy(), -localRotation);
    // An axis scaled to zero has no inverse, so its coordinate comes back as 0 instead of a
    // division by zero.
    return {localScale.x != 0 ? v.x / localScale.x : 0.f, localScale.y != 0 ? v.y / localScale.y : 0.f};
}

Vec2 Transform::TransformDirection(Vec2 local) const { return Rotate(local, Rotation()); }

}  // namespace ch
