/*
 * Derives the fall limit from the camera's bounds, else from the object tagged CameraBounds, else
 * leaves it at minus infinity, which no height is below.
 */
#include "enemies/FallLimit.hpp"

#include "level/CameraFollow.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

void FallLimit::Find(World& world) {
    Collider* bounds = nullptr;
    if (CameraFollow* camera = world.FindFirst<CameraFollow>()) bounds = camera->Bounds.Get();
    if (!bounds)
        if (SceneObject* o = world.FindWithTag("CameraBounds")) bounds = o->Get<Collider>();
    // Bounds ending at -10 give a limit of -12.
    limit_ = bounds ? bounds->GetBounds().min.y - kMargin : -std::numeric_limits<float>::infinity();
}

}  // namespace ch
