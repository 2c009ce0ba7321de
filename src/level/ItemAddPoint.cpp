/*
 * Touching the item credits its points to the game manager and shows them as floating text, then
 * deactivates the item. The respawn callback reactivates it, so the same item can be collected and
 * credited again.
 */
#include "level/ItemAddPoint.hpp"

#include <string>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(ItemAddPoint) {
    t.Field("pointToAdd", &ItemAddPoint::pointToAdd);
    t.Field("PointEffect", &ItemAddPoint::PointEffect);
    t.Field("soundEffect", &ItemAddPoint::soundEffect);
    t.Field("soundEffectVolume", &ItemAddPoint::soundEffectVolume);
}

void ItemAddPoint::OnTriggerEnter(Collider& other) {
    if (!other.Owner().Get<Player>()) return;
    Vec3 position = GetTransform().Position();
    // Without a game manager no points are added or shown, but the effect, the sound and the
    // deactivation still happen.
    if (GameManager* game = GameManager::Instance()) {
        std::string text = "+";
        text += std::to_string(pointToAdd);  // two steps: GCC 12 warns falsely on "+" + to_string(...)
        game->ShowFloatingText(text, position.xy(), Color::White());
        game->AddPoint(pointToAdd);
    }
    if (PointEffect) PointEffect.Spawn(GetWorld(), position);
    SoundManager::PlaySfx(soundEffect, soundEffectVolume);
    Owner().SetActive(false);
}

void ItemAddPoint::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    Owner().SetActive(true);
}

}  // namespace ch
