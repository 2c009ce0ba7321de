/*
 * Registers the coin's data fields and supplies the collecting step that Pickup runs on a touch,
 * just before it hides the coin.
 */
#include "level/Coin.hpp"

#include <string>

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(Coin) {
    t.Field("coinToAdd", &Coin::coinToAdd);
    t.Field("pointToAdd", &Coin::pointToAdd);
    t.Field("Effect", &Coin::Effect);
    t.Field("isRespawnCheckPoint", &Coin::isRespawnCheckPoint);
    t.Field("sound", &Coin::sound);
    t.Field("soundVolume", &Coin::soundVolume);
}

void Coin::Collect(Player& /*player*/) {
    PlaySound(sound, soundVolume);
    AddToGame(coinToAdd, 0, pointToAdd);
    SpawnEffect(Effect, true);
    // The default 25 shows as "25", without a plus sign.
    if (pointToAdd != 0) ShowText(std::to_string(pointToAdd));
}

}  // namespace ch
