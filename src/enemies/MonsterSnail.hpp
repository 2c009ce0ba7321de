#pragma once
// A shelled enemy: with one hit left it hides in its shell for timeBackToAlive seconds (shaking
// for the last one), then walks on whole again; a further hit meanwhile kills it. Always counts
// hits, whatever the level data says.
#include "enemies/EnemyAI.hpp"
#include "platform/anim/Animator.hpp"

namespace ch {

class MonsterSnail final : public EnemyAI {
public:
    Ref<Animator> anim;         // required: the bool "hit" (in the shell) and the trigger "shake"
    float timeBackToAlive = 3;  // seconds in the shell

    void OnStart() override;
    void ReportObject(nlohmann::json& entry) const override;

    Routine BackToAliveCo(float time);

protected:
    void HitEvent() override;
    void Dead() override;
    void OnRespawn() override;
};

}  // namespace ch
