/*
 * Turns a touch into a collected item: the trigger handler looks for a Player, runs the derived
 * class's Collect and then deactivates the object, which a checkpoint respawn can reactivate. The
 * protected helpers carry sound, counters, effect and text from Collect to the managers and the
 * world.
 */
#include "level/Pickup.hpp"

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

void Pickup::OnTriggerEnter(Collider& other) {
    Player* player = other.Owner().Get<Player>();
    if (!player) return;
    Collect(*player);
    Owner().SetActive(false);
}

void Pickup::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    if (ComesBack()) Owner().SetActive(true);
}

void Pickup::PlaySound(const Asset<AudioClip>& clip, float volume) { SoundManager::PlaySfx(clip, volume); }

void Pickup::AddToGame(int coins, int bullets, int points) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    game->AddCoin(coins);
    game->AddBullet(bullets);
    game->AddPoint(points);
}

void Pickup::SpawnEffect(const Template& effect, bool turned) const {
    // An item without an effect in its data simply spawns none.
    if (!effect) return;
    const Transform& t = GetTransform();
    effect.Spawn(GetWorld(), t.Position(), turned ? t.Rotation() : 0.f);
}

void Pickup::ShowText(const std::string& text) const {
    if (GameManager* game = GameManager::Instance())
        game->ShowFloatingText(text, GetTransform().Position().xy(), Color::White());
}

}  // namespace ch
