#pragma once
// Health lying in the level: given to the touching player whatever its health (the player caps it
// at its maximum), so a full-health player uses it up for nothing. Hidden once taken, until a
// respawn at its checkpoint brings it back.
#include "flow/IPlayerRespawnListener.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class GiveHealth final : public Behaviour, public IPlayerRespawnListener {
public:
    int healthToGive = 0;
    Template Effect;  // made where the item was, unturned
    bool isRespawnCheckPoint = true;
    Asset<AudioClip> soundEffect;
    float soundEffectVolume = 0.5f;

    void OnTriggerEnter(Collider& other) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
};

}  // namespace ch
