#pragma once
// A boss's health as a bar: the fill's width follows currentHealth / maxHealth, from the side its
// pivot is on. The boss sets both values; the bar only shows them.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class HealthBarEnemy final : public Behaviour {
public:
    Ref<SceneObject> forceGroundSprite;  // the bar's fill, scaled in x
    float maxHealth = 1;
    float currentHealth = 1;

    // The fill's share of the bar: 0 to 1, empty when there is no maximum to share.
    float Fraction() const;

    void OnUpdate() override;
};

}  // namespace ch
