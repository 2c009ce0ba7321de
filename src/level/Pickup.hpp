#pragma once
// What every pickup of the level does alike: only a collider whose object carries a Player
// collects it; collecting runs the item's own steps (Collect) and hides the item (deactivated, not
// destroyed); a respawn at its checkpoint shows it again when ComesBack(). The steps an item
// takes are helpers here, so that each item only lists them in its order.
#include <string>

#include "flow/IPlayerRespawnListener.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Pickup : public Behaviour, public IPlayerRespawnListener {
public:
    void OnTriggerEnter(Collider& other) final;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) final;

protected:
    virtual void Collect(Player& player) = 0;
    virtual bool ComesBack() const = 0;

    static void PlaySound(const Asset<AudioClip>& clip, float volume);
    // To the game manager's counters; nothing in a scene without one.
    static void AddToGame(int coins, int bullets, int points);
    // A copy of the effect where the item is, turned as the item or not at all.
    void SpawnEffect(const Template& effect, bool turned) const;
    // White, at the item's (x, y).
    void ShowText(const std::string& text) const;
};

}  // namespace ch
