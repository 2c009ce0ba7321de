#pragma once
// A point item lying in the level: its points, shown as "+N" over it (also "+0"). It always comes
// back on a respawn at its checkpoint.
#include "flow/IPlayerRespawnListener.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class ItemAddPoint final : public Behaviour, public IPlayerRespawnListener {
public:
    int pointToAdd = 0;
    Template PointEffect;  // made where the item was, unturned
    Asset<AudioClip> soundEffect;
    float soundEffectVolume = 0.5f;

    void OnTriggerEnter(Collider& other) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
};

}  // namespace ch
