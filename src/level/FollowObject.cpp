/*
 * Copies the target's position plus an offset onto this object each frame, after the camera has
 * moved. OnStart fills in the main camera if no target was set.
 */
#include "level/FollowObject.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"

namespace ch {

CH_REGISTER(FollowObject) {
    t.Field("target", &FollowObject::target);
    t.Field("offset", &FollowObject::offset);
    t.Field("followX", &FollowObject::followX);
    t.Field("followY", &FollowObject::followY);
}

void FollowObject::OnStart() {
    if (!target)
        if (Camera* cam = Camera::Main()) target = &cam->Owner();
}

void FollowObject::OnLateUpdate() {
    SceneObject* t = target.Get();
    if (!t || (!followX && !followY)) return;
    const Vec3 to = t->transform.Position();
    // Starting from the object's own position keeps its depth and whichever axis is not followed.
    Vec3 pos = GetTransform().Position();
    if (followX) pos.x = to.x + offset.x;
    if (followY) pos.y = to.y + offset.y;
    GetTransform().SetPosition(pos);
}

}  // namespace ch
