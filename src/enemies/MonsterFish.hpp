#pragma once
// A trap fish: waits still (its body kinematic) until the player enters its zone, then turns so
// its left side faces along Attackdirection and, delayAttack seconds later, leaps that way under
// gravity. Any hit kills it with its points; the body keeps falling, out of the level.
#include <nlohmann/json_fwd.hpp>

#include "enemies/FallLimit.hpp"
#include "flow/IPlayerRespawnListener.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

class MonsterFish final : public Behaviour, public ICanTakeDamage, public IPlayerRespawnListener {
public:
    Vec2 Attackdirection{0, 0};  // meant for upward directions
    float AttackForce = 750;     // given over one fixed step: an impulse of AttackForce / 60
    float delayAttack = 0.35f;   // s between the turn and the leap
    Asset<AudioClip> soundAttack;
    Asset<AudioClip> soundDead;
    Template deadFx;
    int scoreRewarded = 200;
    Ref<RigidBody> rig;  // found before the first frame

    bool IsDead() const { return dead_; }
    bool Attacked() const { return attacked_; }
    float TurnAngle() const { return rotation; }

    void OnStart() override;
    void OnUpdate() override;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
    void OnDrawGizmos() override;
    void ReportObject(nlohmann::json& entry) const override;

    void Attack();
    void Dead();
    Routine WaitAndAttack(float time);

private:
    Vec3 oldPosition;
    float rotation = 0;   // the turn before the leap, degrees
    Ref<Animator> anim_;  // optional: triggers "attack" and "dead"
    FallLimit fallLimit_;
    bool attacked_ = false;
    bool dead_ = false;
};

}  // namespace ch
