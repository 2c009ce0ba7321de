/*
 * Flips the picture by comparing each frame's height with the previous one, and switches the whole
 * object off when shot and on at a respawn.
 */
#include "enemies/FireBallAI.hpp"

#include <nlohmann/json.hpp>

#include "motion/Projectile.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(FireBallAI) { t.Field("isKillByProjectile", &FireBallAI::isKillByProjectile); }

void FireBallAI::OnStart() { oldY = GetTransform().Position().y; }

void FireBallAI::OnUpdate() {
    Transform& t = GetTransform();
    const float y = t.Position().y;
    // Equal heights count as falling: 2 to 2.1 gives 1, then 2.1 to 2.1 gives -1.
    const float flip = y > oldY ? 1.f : -1.f;
    if (t.LocalScale().y != flip) t.SetLocalScale({1, flip, 1});
    oldY = y;
}

void FireBallAI::TakeDamage(float /*damage*/, Vec2 /*force*/, SceneObject& instigator) {
    if (isKillByProjectile && instigator.Get<Projectile>()) Owner().SetActive(false);
}

void FireBallAI::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    // Taken afresh, so the next comparison doesn't use a height from before it went out.
    oldY = GetTransform().Position().y;
    Owner().SetActive(true);
}

void FireBallAI::ReportObject(nlohmann::json& entry) const { entry["upsideDown"] = GetTransform().LocalScale().y < 0; }

}  // namespace ch
