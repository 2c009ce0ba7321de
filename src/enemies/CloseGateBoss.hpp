#pragma once
// The arena's gate: a player entering this trigger shuts TheGate onto this object's position at
// 0.1 units a frame. A player who dies in the arena and comes back at a checkpoint outside it
// (on the other side of the gate than arenaSide) finds the gate opening again, and the boss, if
// one is named, waiting again with the health it had; entering once more shuts it again.
#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"

namespace ch {

class Player;

class CloseGateBoss final : public Behaviour {
public:
    bool close = false;
    Ref<SceneObject> TheGate;
    Ref<SceneObject> boss;  // told "Play" when the gate shuts and "Stop" when it opens again
    int arenaSide = 1;      // +1: the arena lies right of the gate (greater x), -1: left
    Asset<AudioClip> closeSound;
    float closeSoundVolume = 0.5f;

    // The gate stands fully shut (not while it moves).
    bool Closed() const { return closed_; }

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void ReportObject(nlohmann::json& entry) const override;

private:
    void Open();
    bool Outside(const Player& player) const;

    Vec3 openAt_{0, 0, 0};  // where the gate stood at the start
    bool closed_ = false;
    bool playerWasPlaying_ = false;
    Ref<Player> player_;
};

}  // namespace ch
