/*
 * Gives bullets and points to a player who touches the item, then hides it. The respawn callback
 * shows it again if its flag allows.
 */
#include "level/GiveBullet.hpp"

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(GiveBullet) {
    t.Field("bulletToAdd", &GiveBullet::bulletToAdd);
    t.Field("pointToAdd", &GiveBullet::pointToAdd);
    t.Field("Effect", &GiveBullet::Effect);
    t.Field("isRespawnCheckPoint", &GiveBullet::isRespawnCheckPoint);
    t.Field("sound", &GiveBullet::sound);
    t.Field("soundVolume", &GiveBullet::soundVolume);
}

void GiveBullet::OnTriggerEnter(Collider& other) {
    if (!other.Owner().Get<Player>()) return;
    SoundManager::PlaySfx(sound, soundVolume);
    // The item is used up even when there is no GameManager to receive the bullets.
    if (GameManager* game = GameManager::Instance()) {
        game->AddBullet(bulletToAdd);
        game->AddPoint(pointToAdd);
    }
    Transform& t = GetTransform();
    if (Effect) Effect.Spawn(GetWorld(), t.Position(), t.Rotation());
    // Switching off keeps the object in the world for the respawn callback to re-enable.
    Owner().SetActive(false);
}

void GiveBullet::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    if (isRespawnCheckPoint) Owner().SetActive(true);
}

}  // namespace ch
