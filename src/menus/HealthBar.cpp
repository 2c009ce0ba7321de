#include "menus/HealthBar.hpp"

#include <algorithm>

#include "flow/GameManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(HealthBar) { t.Field("forceGroundSprite", &HealthBar::forceGroundSprite); }

void HealthBar::OnStart() {
    // The game manager knows which character is in play once it swapped the placed one.
    auto* gm = GameManager::Instance();
    player = gm && gm->Player() ? gm->Player() : GetWorld().FindFirst<Player>();
}

void HealthBar::OnUpdate() {
    Player* p = player.Get();
    SceneObject* bar = forceGroundSprite.Get();
    if (!p || !bar) return;
    float fraction = p->maxHealth != 0 ? static_cast<float>(p->Health()) / static_cast<float>(p->maxHealth) : 0.f;
    // A hit bigger than the health left takes it below 0: an empty bar, not one mirrored outside.
    bar->transform.SetLocalScale({std::max(fraction, 0.f), 1, 1});
}

}  // namespace ch
