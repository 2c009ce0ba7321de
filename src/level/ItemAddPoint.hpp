#pragma once
// A point item lying in the level: its points, shown as "+N" over it (also "+0"). It always comes
// back on a respawn at its checkpoint.
#include "level/Pickup.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class ItemAddPoint final : public Pickup {
public:
    int pointToAdd = 0;
    Template PointEffect;  // made where the item was, unturned
    Asset<AudioClip> soundEffect;
    float soundEffectVolume = 0.5f;

private:
    void Collect(Player& player) override;
    bool ComesBack() const override { return true; }
};

}  // namespace ch
