#pragma once
// A jumping fireball: upright while it rises, upside down while it falls or stands. Only the
// player's shots put it out (strikes, blocks and stomps do nothing); it comes back when the player
// respawns at its checkpoint. Its motion comes from another behaviour (LeapCycle in the prefab).
#include <nlohmann/json_fwd.hpp>

#include "flow/IPlayerRespawnListener.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "platform/core/Behaviour.hpp"

namespace ch {

class FireBallAI final : public Behaviour, public ICanTakeDamage, public IPlayerRespawnListener {
public:
    bool isKillByProjectile = true;

    void OnStart() override;
    void OnUpdate() override;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    float oldY = 0;
};

}  // namespace ch
