#pragma once
// The shot: spends one of the game manager's bullets at the trigger and, fireDelay seconds later,
// makes a copy of the Projectile template at FirePoint flying the way the object faces then.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class RangeAttack final : public Behaviour {
public:
    Ref<SceneObject> FirePoint;     // where shots appear; the object itself when unset
    Template Projectile;            // carries a Projectile behaviour
    float fireDelay = 0;            // from the trigger to the shot, s
    float fireRate = 0;             // shortest time between two shots, s
    bool inverseDirection = false;  // shoot against the facing direction

    void OnCreate() override;

    // Starts a shot; false with no bullet left or while cooling down (nothing is spent then).
    bool Fire();

private:
    Routine Delayed();
    void Shoot();

    double nextFire = 0;  // game time before which no shot starts
};

}  // namespace ch
