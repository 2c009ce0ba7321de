/*
 * Registers the health item's data fields and hands its health to the touching player when Pickup
 * runs the collecting step.
 */
#include "level/GiveHealth.hpp"

#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(GiveHealth) {
    t.Field("healthToGive", &GiveHealth::healthToGive);
    t.Field("Effect", &GiveHealth::Effect);
    t.Field("isRespawnCheckPoint", &GiveHealth::isRespawnCheckPoint);
    t.Field("soundEffect", &GiveHealth::soundEffect);
    t.Field("soundEffectVolume", &GiveHealth::soundEffectVolume);
}

void GiveHealth::Collect(Player& player) {
    // The item's own object goes along; it is hidden after Collect returns.
    player.GiveHealth(healthToGive, &Owner());
    SpawnEffect(Effect, false);
    PlaySound(soundEffect, soundEffectVolume);
}

}  // namespace ch
