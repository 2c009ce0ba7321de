/*
 * Fixes a direction and a speed once in OnStart, from where the player is at that moment, and then
 * only repeats that step in OnUpdate.
 */
#include "level/ChasingStone.hpp"

#include "motion/Player.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(ChasingStone) {
    t.Field("speedMin", &ChasingStone::speedMin);
    t.Field("speedMax", &ChasingStone::speedMax);
    t.Field("ExplosionFx", &ChasingStone::ExplosionFx);
}

void ChasingStone::OnStart() {
    player = GetWorld().FindFirst<Player>();
    if (Player* p = player.Get()) {
        const Vec2 d = (p->GetTransform().Position() - GetTransform().Position()).xy();
        const float length = d.Length();
        // An offset of (3, 4) has length 5 and gives (0.6, 0.8). The threshold avoids dividing by
        // almost zero; without a player the direction also stays zero and the stone does not move.
        direction = length > 0.00001f ? d / length : Vec2{0, 0};
    }
    speed = Random::Range(speedMin, speedMax);
}

void ChasingStone::OnUpdate() {
    const float dt = Time::DeltaTime();
    // In the stone's own axes.
    const Vec2 step = GetTransform().TransformDirection(direction * (speed * dt));
    GetTransform().Translate({step.x, step.y, 0});
}

}  // namespace ch
