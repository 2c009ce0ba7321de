/*
 * Sorts whatever enters the trigger by the first case that fits: killAnything, then a player, then
 * killEnemies. Only the player case goes through a kill; the other two merely deactivate the
 * object.
 */
#include "level/KillPlayerOnTouch.hpp"

#include "flow/LevelManager.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/LevelCollider.hpp"

namespace ch {

CH_REGISTER(KillPlayerOnTouch) {
    t.Field("killEnemies", &KillPlayerOnTouch::killEnemies);
    t.Field("killAnything", &KillPlayerOnTouch::killAnything);
}

namespace {
// The interface is a second base beside Behaviour, so each behaviour is cast to it until one
// matches.
bool CanTakeDamage(const SceneObject& o) {
    for (auto& b : o.Behaviours())
        if (dynamic_cast<ICanTakeDamage*>(b.get())) return true;
    return false;
}
}  // namespace

void KillPlayerOnTouch::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.Owner();
    if (killAnything) {
        // The level's own geometry is never taken away, whatever the zone touches.
        if (!dynamic_cast<LevelPartCollider*>(&other)) o.SetActive(false);
        return;
    }
    if (Player* player = o.Get<Player>()) {
        // Returns even for a player not in play, so killEnemies cannot deactivate it below.
        if (!player->isPlaying()) return;
        if (LevelManager* level = LevelManager::Instance())
            level->KillPlayer();
        else
            player->Kill();
        return;
    }
    if (killEnemies && CanTakeDamage(o)) o.SetActive(false);
}

}  // namespace ch
