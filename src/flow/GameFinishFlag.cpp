/*
 * Ends the level through the GameManager when an object carrying a Player enters its trigger;
 * other objects are ignored.
 */
#include "flow/GameFinishFlag.hpp"

#include "flow/GameManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(GameFinishFlag) {}

void GameFinishFlag::OnTriggerEnter(Collider& other) {
    if (!other.Owner().Get<Player>()) return;
    if (auto* gm = GameManager::Instance()) gm->GameFinish();
}

}  // namespace ch
