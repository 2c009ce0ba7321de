/*
 * When the player enters, the trigger's position becomes the camera's minimum, and the trigger
 * then deactivates itself.
 */
#include "level/ResetBoundCamera.hpp"

#include "level/CameraFollow.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(ResetBoundCamera) {}

void ResetBoundCamera::OnTriggerEnter(Collider& other) {
    if (!other.Get<Player>()) return;
    // Both axes are set, so the trigger's height matters too.
    if (auto* camera = GetWorld().FindFirst<CameraFollow>()) camera->_min = GetTransform().Position().xy();
    Owner().SetActive(false);
}

}  // namespace ch
