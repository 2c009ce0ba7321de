/*
 * Scales the bar's fill every frame by the clamped health fraction.
 */
#include "enemies/HealthBarEnemy.hpp"

#include <algorithm>

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(HealthBarEnemy) {
    t.Field("forceGroundSprite", &HealthBarEnemy::forceGroundSprite);
    t.Field("maxHealth", &HealthBarEnemy::maxHealth);
    t.Field("currentHealth", &HealthBarEnemy::currentHealth);
}

float HealthBarEnemy::Fraction() const {
    // Written as a negation so that a NaN maximum also gives an empty bar.
    if (!(maxHealth > 0)) return 0;
    // 30 of 120 gives 0.25; health below zero gives 0.
    return std::clamp(currentHealth / maxHealth, 0.f, 1.f);
}

void HealthBarEnemy::OnUpdate() {
    if (SceneObject* fill = forceGroundSprite.Get()) fill->transform.SetLocalScale({Fraction(), 1, 1});
}

}  // namespace ch
