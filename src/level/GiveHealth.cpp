/*
 * A trigger hands a fixed amount of health to the player who enters it, then deactivates its own
 * object. The respawn callback activates that object again, so the active flag alone records
 * whether the item was taken.
 */
#include "level/GiveHealth.hpp"

#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(GiveHealth) {
    t.Field("healthToGive", &GiveHealth::healthToGive);
    t.Field("Effect", &GiveHealth::Effect);
    t.Field("isRespawnCheckPoint", &GiveHealth::isRespawnCheckPoint);
    t.Field("soundEffect", &GiveHealth::soundEffect);
    t.Field("soundEffectVolume", &GiveHealth::soundEffectVolume);
}

void GiveHealth::OnTriggerEnter(Collider& other) {
    Player* player = other.Owner().Get<Player>();
    if (!player) return;
    player->GiveHealth(healthToGive, &Owner());
    if (Effect) Effect.Spawn(GetWorld(), GetTransform().Position());
    SoundManager::PlaySfx(soundEffect, soundEffectVolume);
    Owner().SetActive(false);
}

void GiveHealth::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    // With the flag off, a taken item stays inactive through respawns.
    if (isRespawnCheckPoint) Owner().SetActive(true);
}

}  // namespace ch
