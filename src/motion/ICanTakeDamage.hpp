#pragma once
// Anything that can be hurt: the player, enemies, bosses, shots and some hazards. Each receiver
// decides what the damage value means (health, hit counts, a fixed amount per hit).
#include "platform/core/Math.hpp"

namespace ch {

class SceneObject;

class ICanTakeDamage {
public:
    virtual ~ICanTakeDamage() = default;
    // instigator: what dealt the damage (its position may set a knock-back's direction).
    virtual void TakeDamage(float damage, Vec2 force, SceneObject& instigator) = 0;
};

}  // namespace ch
