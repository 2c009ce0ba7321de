#pragma once
// A flying enemy: an EnemyAI that hangs (or patrols) until the player enters its zone, then flies
// straight at a point just above the player and hovers there. A hit pops it up and it falls through
// everything, out of the level.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "enemies/EnemyAI.hpp"
#include "enemies/FallLimit.hpp"
#include "platform/anim/Animator.hpp"

namespace ch {

class BirdAI final : public EnemyAI {
public:
    bool chasePlayer = true;
    float chaseSpeed = 3;         // units/s
    float offsetPlayerY = 0.5f;   // aims this far above the player's feet
    float finishDistance = 0.5f;  // stops closing in this near the player's feet
    Ref<Animator> animator;       // optional; the bool "chase" follows the chase when it has one
    std::string hitEventName = "n/a";
    std::string deadEventName = "n/a";

    bool isChasing() const { return isChasing_; }
    void SetChasing(bool chasing);

    void OnStart() override;
    void OnLateUpdate() override;
    void ReportObject(nlohmann::json& entry) const override;

protected:
    void HitEvent() override;
    void Dead() override;
    void OnRespawn() override;

private:
    void Chase();

    bool isChasing_ = false;
    bool hovering_ = false;     // respawned: hangs still until it chases again
    float _directionFace = -1;  // +1 while right of the player
    FallLimit fallLimit_;
};

}  // namespace ch
