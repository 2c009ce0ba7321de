#pragma once
// A fish that any hit kills: it leaves its effect and sound and is gone, without points, until the
// player respawns at its checkpoint. How it swims (a path, a bob) is up to the level data.
#include <nlohmann/json_fwd.hpp>

#include "flow/IPlayerRespawnListener.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class FishAI final : public Behaviour, public ICanTakeDamage, public IPlayerRespawnListener {
public:
    Template DestroyEffect;
    Asset<AudioClip> deadSound;
    float deadSoundVolume = 0.5f;

    void OnStart() override;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    Vec3 _oldPosition;
    bool dead_ = false;
};

}  // namespace ch
