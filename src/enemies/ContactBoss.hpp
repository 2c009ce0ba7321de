#pragma once
// A boss that hurts by touch as well (the walker and the flyer): the contact rule of the enemies,
// except that a side contact always throws the player off (the damage only when DamageToPlayer
// is not 0), a stomp throws the player away from the boss's face and costs the boss a hit, and
// no contact ever removes the boss.
#include "enemies/Boss.hpp"

namespace ch {

class ContactBoss : public Boss {
public:
    int DamageToPlayer = 0;
    float rateDamage = 0.2f;  // s between two contacts that count
    Vec2 pushPlayer{0, 10};
    bool canBeKillOnHead = false;

    void OnTriggerStay(Collider& other) override;

private:
    float nextDamage_ = 0;  // game time of the last contact that counted
};

}  // namespace ch
