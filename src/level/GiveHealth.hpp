#pragma once
// Health lying in the level: given to the touching player whatever its health (the player caps it
// at its maximum), so a full-health player uses it up for nothing. Hidden once taken, until a
// respawn at its checkpoint brings it back.
#include "level/Pickup.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class GiveHealth final : public Pickup {
public:
    int healthToGive = 0;
    Template Effect;  // made where the item was, unturned
    bool isRespawnCheckPoint = true;
    Asset<AudioClip> soundEffect;
    float soundEffectVolume = 0.5f;

private:
    void Collect(Player& player) override;
    bool ComesBack() const override { return isRespawnCheckPoint; }
};

}  // namespace ch
