/*
 * Handles a coin's pickup and its return. Touching it pays out through the GameManager and hides
 * the object, and the respawn callback shows it again.
 */
#include "level/Coin.hpp"

#include <string>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(Coin) {
    t.Field("coinToAdd", &Coin::coinToAdd);
    t.Field("pointToAdd", &Coin::pointToAdd);
    t.Field("Effect", &Coin::Effect);
    t.Field("isRespawnCheckPoint", &Coin::isRespawnCheckPoint);
    t.Field("sound", &Coin::sound);
    t.Field("soundVolume", &Coin::soundVolume);
}

void Coin::OnTriggerEnter(Collider& other) {
    if (!other.Owner().Get<Player>()) return;
    SoundManager::PlaySfx(sound, soundVolume);
    Transform& t = GetTransform();
    GameManager* game = GameManager::Instance();
    // Without a GameManager nothing is paid or written, yet the sound, the effect and the hiding
    // still happen.
    if (game) {
        game->AddCoin(coinToAdd);
        game->AddPoint(pointToAdd);
    }
    if (Effect) Effect.Spawn(GetWorld(), t.Position(), t.Rotation());
    if (game && pointToAdd != 0) game->ShowFloatingText(std::to_string(pointToAdd), t.Position().xy(), Color::White());
    // Hidden rather than destroyed, since the respawn callback needs the object to still exist.
    Owner().SetActive(false);
}

void Coin::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    // With the flag off, a coin once taken stays hidden after a respawn.
    if (isRespawnCheckPoint) Owner().SetActive(true);
}

}  // namespace ch
