/*
 * Registers the point item's data fields and, when Pickup runs the collecting step, shows the
 * points and adds them to the game.
 */
#include "level/ItemAddPoint.hpp"

#include <string>

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(ItemAddPoint) {
    t.Field("pointToAdd", &ItemAddPoint::pointToAdd);
    t.Field("PointEffect", &ItemAddPoint::PointEffect);
    t.Field("soundEffect", &ItemAddPoint::soundEffect);
    t.Field("soundEffectVolume", &ItemAddPoint::soundEffectVolume);
}

void ItemAddPoint::Collect(Player& /*player*/) {
    std::string text = "+";
    text += std::to_string(pointToAdd);  // two steps: GCC 12 warns falsely on "+" + to_string(...)
    ShowText(text);
    AddToGame(0, 0, pointToAdd);
    // With false the effect is spawned at angle 0, whatever the item's own rotation.
    SpawnEffect(PointEffect, false);
    PlaySound(soundEffect, soundEffectVolume);
}

}  // namespace ch
