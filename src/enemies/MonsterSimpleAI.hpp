#pragma once
// The plain walking enemy: dies in the frame of the killing hit, hops and falls through the ground
// out of the level. Fires its animation triggers on a hit and on death.
#include <string>

#include "enemies/EnemyAI.hpp"
#include "platform/anim/Animator.hpp"

namespace ch {

class MonsterSimpleAI final : public EnemyAI {
public:
    Ref<Animator> animator;             // optional
    std::string hitEventName = "n/a";   // trigger fired on every hit; "n/a": none
    std::string deadEventName = "n/a";  // trigger fired on death; "n/a": none

protected:
    void HitEvent() override;
    void Dead() override;
    void OnRespawn() override;

private:
    void Fire(const std::string& trigger);
};

}  // namespace ch
