#pragma once
// A coin lying in the level: the player touching it gains its coins and points, sees the points
// rise over it, and it hides until a respawn at its checkpoint brings it back.
#include "level/Pickup.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Coin final : public Pickup {
public:
    int coinToAdd = 1;
    int pointToAdd = 25;  // also the floating text; 0 shows none
    Template Effect;      // made where the coin was, turned as the coin
    bool isRespawnCheckPoint = true;
    Asset<AudioClip> sound;
    float soundVolume = 0.5f;

private:
    void Collect(Player& player) override;
    bool ComesBack() const override { return isRespawnCheckPoint; }
};

}  // namespace ch
