#pragma once
// The strike: hurts what can be hurt inside a circle at MeleePoint, attackAfterTime seconds after
// the strike starts (the swing reaches out first), and no more often than attackRate allows.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class Collider;

class MeleeAttack final : public Behaviour {
public:
    LayerMask CollisionMask;   // layers the strike reaches
    bool multiDamage = false;  // every target in reach, or only the first
    float damageToGive = 0;
    Vec2 pushObject{0, 0};          // force passed with the damage
    Ref<SceneObject> MeleePoint;    // centre of the strike circle; the object itself when unset
    float areaSize = 0;             // radius of the strike circle, units
    float attackRate = 0.2f;        // shortest time between two strikes, s
    float attackAfterTime = 0.15f;  // from the start of a strike to its hit test, s

    void OnCreate() override;

    // Starts a strike; false while the last one is still cooling down.
    bool Attack();

private:
    Routine Strike();

    double nextAttack = 0;  // game time before which no strike starts
    std::vector<Collider*> overlaps_;
};

}  // namespace ch
