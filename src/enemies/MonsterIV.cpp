/*
 * Draws the rope and handles the creature's death and return, while the spring joint and the body
 * do the swinging. OnStart gathers the parts and the home position, and OnUpdate keeps the line on
 * the moving body. A hit goes through TakeDamage to Dead, which lets go of the rope; the respawn
 * call undoes that in turn. Except for the fish-like fall limit, the optional parts are checked
 * for null at each use.
 */
#include "enemies/MonsterIV.hpp"

#include <nlohmann/json.hpp>

#include "enemies/EnemyKit.hpp"
#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(MonsterIV) {
    t.Field("soundDead", &MonsterIV::soundDead);
    t.Field("deadFx", &MonsterIV::deadFx);
    t.Field("scoreRewarded", &MonsterIV::scoreRewarded);
    t.Field("linePoint", &MonsterIV::linePoint);
    t.Op("Dead", &MonsterIV::Dead);
}

namespace {
// With 60 steps a second this comes to an upward impulse of 5.
constexpr Vec2 kDeadFling{0, 300};  // a force over one fixed step
}  // namespace

void MonsterIV::OnStart() {
    line = Get<LineRenderer>();
    springJoint = Get<SpringJoint>();
    rig = Get<RigidBody>();
    anim_ = Get<Animator>();
    fallLimit_.Find(GetWorld());
    // The place a respawn puts the creature back to.
    oldPosition = GetTransform().Position();
    if (!linePoint) Log::Error("MonsterIV '{}': field 'linePoint' is not set: its rope is not drawn", Owner().Path());
    if (!rig) Log::Error("MonsterIV '{}' has no RigidBody: it cannot drop", Owner().Path());
}

void MonsterIV::OnUpdate() {
    // Both ends are set each frame because the body moves on the rope. Without an anchor, point 0
    // is left as it was.
    if (LineRenderer* l = line.Get()) {
        if (SceneObject* anchor = linePoint.Get()) l->SetPosition(0, anchor->transform.Position());
        l->SetPosition(1, GetTransform().Position());
    }
    // Does not look at dead_: a living creature that gets below the limit is switched off too.
    if (fallLimit_.Below(GetTransform().Position().y)) Owner().SetActive(false);
}

void MonsterIV::TakeDamage(float /*damage*/, Vec2 /*force*/, SceneObject& /*instigator*/) { Dead(); }

void MonsterIV::Dead() {
    if (dead_) return;  // its points once
    dead_ = true;
    if (soundDead) SoundManager::PlaySfx(soundDead);
    if (GameManager* game = GameManager::Instance()) game->AddPoint(scoreRewarded);
    EnemyKit::SpawnEffect(GetWorld(), deadFx, GetTransform().Position());
    // Without colliders the falling body is not stopped by the ground.
    EnemyKit::SetColliders(Owner(), false);
    // The rope is cut.
    if (SpringJoint* j = springJoint.Get()) j->SetEnabled(false);
    if (LineRenderer* l = line.Get()) l->SetEnabled(false);
    if (RigidBody* body = rig.Get()) {
        // Clears the speed of the bounce, so the fling has the same strength wherever on the rope
        // the hit came.
        body->SetVelocity({0, 0});
        // Still hanging (kinematic), it ignores the fling and stays where it is.
        body->AddForce(kDeadFling * Time::kFixedStep, ForceMode::Impulse);
    }
    EnemyKit::Trigger(anim_.Get(), "dead");
}

void MonsterIV::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    // Must come before the joint is enabled, which is made from the body's place at that moment.
    EnemyKit::PutBack(Owner(), oldPosition, rig.Get());
    // Made again where the body hangs now.
    if (SpringJoint* j = springJoint.Get()) j->SetEnabled(true);
    if (LineRenderer* l = line.Get()) l->SetEnabled(true);
    if (Animator* a = anim_.Get()) a->Rewind();
    // Lets the next hit kill it and pay its points again.
    dead_ = false;
}

void MonsterIV::ReportObject(nlohmann::json& entry) const {
    entry["dead"] = dead_;
    const RigidBody* body = rig.Get();
    // Dropped means the body is dynamic; with no body this is false.
    entry["dropped"] = body && body->bodyType == BodyType::Dynamic;
}

}  // namespace ch
