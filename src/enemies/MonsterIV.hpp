#pragma once
// A creature hanging on an elastic rope (a spring joint to its anchor, drawn as a line): its body
// is kinematic until DetectMonsterFalling drops it, then it falls and bounces on the rope. Any hit
// kills it with its points: the rope is cut and the body is flung up and falls out of the level.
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
#include "platform/render/LineRenderer.hpp"

namespace ch {

class MonsterIV final : public Behaviour, public ICanTakeDamage, public IPlayerRespawnListener {
public:
    Asset<AudioClip> soundDead;
    Template deadFx;
    int scoreRewarded = 200;
    Ref<SceneObject> linePoint;  // the rope's anchor; required
    Ref<LineRenderer> line;      // found before the first frame
    Ref<SpringJoint> springJoint;
    Ref<RigidBody> rig;  // kinematic while hanging

    bool IsDead() const { return dead_; }

    void OnStart() override;
    void OnUpdate() override;
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) override;
    void ReportObject(nlohmann::json& entry) const override;

    void Dead();

private:
    Vec3 oldPosition;
    Ref<Animator> anim_;  // optional: trigger "dead"
    FallLimit fallLimit_;
    bool dead_ = false;
};

}  // namespace ch
