/*
 * Derives world position, rotation and scale by recursing up the parent chain at each call;
 * nothing is cached, so a moved parent shows at once in its children. World setters convert into
 * the parent's space and store only local values. Each setter stores first, then calls Moved.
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
    if (!p) return localPosition_;
    Vec2 w = p->TransformPoint(localPosition_.xy());
    // Depth only adds up along the chain; scale and rotation leave z alone.
    return {w.x, w.y, p->Position().z + localPosition_.z};
}

void Transform::Moved() { owner_->NoteMove(); }

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    if (!p) {
        localPosition_ = world;
    } else {
        Vec2 l = p->InverseTransformPoint(world.xy());
        localPosition_ = {l.x, l.y, world.z - p->Position().z};
    }
    Moved();
}

void Transform::SetLocalPosition(Vec3 local) {
    localPosition_ = local;
    Moved();
}

void Transform::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Moved();
}

void Transform::SetLocalScale(Vec3 local) {
    localScale_ = local;
    Moved();
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    if (!p) return localScale_;
    Vec3 ps = p->LossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

float Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? p->Rotation() + localRotation_ : localRotation_;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = Parent();
    // The sum is not wrapped: 30 under a parent at 90 stores -60.
    localRotation_ = p ? worldDegrees - p->Rotation() : worldDegrees;
    Moved();
}

// Scale, then rotate, then shift: (1, 0) with scale 2, rotation 90 and position (5, 0) becomes (2,
// 0), (0, 2), (5, 2).
Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
    Vec2 inParent = Rotate(scaled, localRotation_) + localPosition_.xy();
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse order, outermost parent first.
Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    const Transform* p = Parent();
    Vec2 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec2 v = Rotate(inParent - localPosition_.xy(), -localRotation_);
    // A zero scale has no inverse; that axis yields 0 instead of dividing.
    return {localScale_.x != 0 ? v.x / localScale_.x : 0.f, localScale_.y != 0 ? v.y / localScale_.y : 0.f};
}

Vec2 Transform::TransformDirection(Vec2 local) const { return Rotate(local, Rotation()); }

}  // namespace ch
