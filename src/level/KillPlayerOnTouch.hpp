#pragma once
// A deadly zone (a pit, lava): a playing player entering it loses the life at once. With
// killEnemies an entering enemy vanishes (no points, no death; its checkpoint brings it back);
// with killAnything whatever enters is deactivated, the player too.
#include "platform/core/Behaviour.hpp"

namespace ch {

class KillPlayerOnTouch final : public Behaviour {
public:
    bool killEnemies = false;
    bool killAnything = false;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ch
