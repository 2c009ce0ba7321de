/*
 * Puts the player back at a marker and then tells the listeners assigned to it, so they find the
 * player already in place.
 */
#include "flow/CheckPoint.hpp"

#include "motion/Player.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(CheckPoint) {}

void CheckPoint::PlacePlayer(Player& player) {
    Vec3 p = GetTransform().Position();
    player.RespawnAt({p.x, p.y});
}

void CheckPoint::SpawnPlayer(Player& player) {
    PlacePlayer(player);
    for (auto& ref : listListener)
        if (auto* l = dynamic_cast<IPlayerRespawnListener*>(ref.Get()))
            l->OnPlayerRespawnInThisCheckPoint(*this, player);
}

// A listener that is not a Behaviour cannot be held by a Ref<Behaviour> and is passed over
// silently.
void CheckPoint::AssignOnjectToCheckPoint(IPlayerRespawnListener& listener) {
    if (auto* b = dynamic_cast<Behaviour*>(&listener)) listListener.push_back(b);
}

void CheckPoint::Raise() {
    if (Animator* a = Get<Animator>()) a->SetTrigger("raise");
}

}  // namespace ch
