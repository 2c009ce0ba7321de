#pragma once
// The zone under a hanging creature (a trigger box): the player entering it drops the creature on
// its rope. It stays, and every entry plays its sound again.
#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class RigidBody;

class DetectMonsterFalling final : public Behaviour {
public:
    Ref<RigidBody> monsterIV;  // the creature's body; required
    Asset<AudioClip> soundShowUp;
    float soundShowUpVolume = 0.5f;
    // The zone's size and centre (relative to this object); a size of 0 keeps the prefab's box.
    Vec2 zoneSize{0, 0};
    Vec2 zoneOffset{0, 0};

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    // The creature's state, for the prefab's entry (the creature is a part of it).
    void ReportObject(nlohmann::json& entry) const override;
};

}  // namespace ch
