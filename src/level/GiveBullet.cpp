/*
 * Registers the ammunition item's data fields and supplies the collecting step that Pickup runs on
 * a touch.
 */
#include "level/GiveBullet.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(GiveBullet) {
    t.Field("bulletToAdd", &GiveBullet::bulletToAdd);
    t.Field("pointToAdd", &GiveBullet::pointToAdd);
    t.Field("Effect", &GiveBullet::Effect);
    t.Field("isRespawnCheckPoint", &GiveBullet::isRespawnCheckPoint);
    t.Field("sound", &GiveBullet::sound);
    t.Field("soundVolume", &GiveBullet::soundVolume);
}

void GiveBullet::Collect(Player& /*player*/) {
    PlaySound(sound, soundVolume);
    // The order is coins, bullets, points: all plain ints, so a swap would still compile.
    AddToGame(0, bulletToAdd, pointToAdd);
    SpawnEffect(Effect, true);
}

}  // namespace ch
