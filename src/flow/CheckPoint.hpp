#pragma once
// A marker along the level: the player has passed it once its x is to the right of the marker's.
// The level manager hands it the respawn listeners it owns before the first frame.
#include <vector>

#include "flow/IPlayerRespawnListener.hpp"
#include "platform/core/Behaviour.hpp"

namespace ch {

class Player;

class CheckPoint final : public Behaviour {
public:
    // Behaviours only, so handles catch a listener destroyed since it was assigned.
    std::vector<Ref<Behaviour>> listListener;

    // The player to this checkpoint, and its listeners reset (a return after a death).
    void SpawnPlayer(Player& player);
    // The player to this checkpoint alone (the level's start, where nothing needs a reset).
    void PlacePlayer(Player& player);
    void AssignOnjectToCheckPoint(IPlayerRespawnListener& listener);
    // The player passed it: its flag goes up (the trigger "raise" of its Animator, when it has one).
    void Raise();
};

}  // namespace ch
