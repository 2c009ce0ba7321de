#pragma once
// Ammunition for the ranged shot lying in the level: bullets and a few points, no floating text.
// Hidden once taken, until a respawn at its checkpoint brings it back.
#include "level/Pickup.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class GiveBullet final : public Pickup {
public:
    int bulletToAdd = 1;
    int pointToAdd = 5;
    Template Effect;  // made where the item was, turned as the item
    bool isRespawnCheckPoint = true;
    Asset<AudioClip> sound;
    float soundVolume = 0.5f;

private:
    void Collect(Player& player) override;
    bool ComesBack() const override { return isRespawnCheckPoint; }
};

}  // namespace ch
