#pragma once
// A stone that flies straight at where the player stood when it appeared, at a speed picked once
// between speedMin and speedMax; it never turns. What hurts or removes it sits on the same object.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Player;

class ChasingStone final : public Behaviour {
public:
    float speedMin = 2;
    float speedMax = 3;
    Template ExplosionFx;  // carried in the data for the stone's makers; the stone does not use it

    float speed = 0;       // picked before the first frame
    Vec2 direction{0, 0};  // unit length, or 0 when it appeared on the player

    void OnStart() override;
    void OnUpdate() override;

private:
    Ref<Player> player;
};

}  // namespace ch
