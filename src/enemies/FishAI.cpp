/*
 * Kills the fish on its first hit by switching the object off, and brings it back at its start
 * position on a respawn; dead_ separates the two states.
 */
#include "enemies/FishAI.hpp"

#include <nlohmann/json.hpp>

#include "enemies/EnemyKit.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(FishAI) {
    t.Field("DestroyEffect", &FishAI::DestroyEffect);
    t.Field("deadSound", &FishAI::deadSound);
    t.Field("deadSoundVolume", &FishAI::deadSoundVolume);
}

void FishAI::OnStart() { _oldPosition = GetTransform().Position(); }

void FishAI::TakeDamage(float /*damage*/, Vec2 /*force*/, SceneObject& /*instigator*/) {
    // Several hits before the respawn leave only one effect and one sound.
    if (dead_) return;
    dead_ = true;
    EnemyKit::SpawnEffect(GetWorld(), DestroyEffect, GetTransform().Position(), GetTransform().Rotation());
    EnemyKit::Play(deadSound, deadSoundVolume);
    Owner().SetActive(false);
}

void FishAI::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    // Placed before it is switched on, so it doesn't reappear where it died.
    GetTransform().SetPosition(_oldPosition);
    dead_ = false;
    Owner().SetActive(true);
}

void FishAI::ReportObject(nlohmann::json& entry) const { entry["dead"] = dead_; }

}  // namespace ch
