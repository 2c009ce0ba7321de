#pragma once
// The one contact rule between the player and anything that hurts by touch (enemies, saws, spikes):
// a player above an object that can be stomped bounces off it and hurts it; any other contact hurts
// the player and throws it away. Contacts closer together than rateDamage count once.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Player;

class GiveDamageToPlayer final : public Behaviour {
public:
    bool isDestroyWhenHitPlayer = false;
    Template DestroyFx;
    int DamageToPlayer = 0;  // 0: side contacts do nothing
    float rateDamage = 0.2f;
    Vec2 pushPlayer{0, 10};  // the player's velocity after a stomp
    bool canBeKillOnHead = false;
    float damageOnHead = 0;

    void OnTriggerStay(Collider& other) override;

private:
    void Stomp(Player& player);
    void SideHit(Player& player);

    float nextDamage = 0;  // game time of the last contact that counted
};

}  // namespace ch
