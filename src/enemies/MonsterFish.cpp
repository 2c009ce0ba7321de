#include "enemies/MonsterFish.hpp"

#include <nlohmann/json.hpp>

#include "enemies/EnemyKit.hpp"
#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(MonsterFish) {
    t.Field("Attackdirection", &MonsterFish::Attackdirection);
    t.Field("AttackForce", &MonsterFish::AttackForce);
    t.Field("delayAttack", &MonsterFish::delayAttack);
    t.Field("soundAttack", &MonsterFish::soundAttack);
    t.Field("soundDead", &MonsterFish::soundDead);
    t.Field("deadFx", &MonsterFish::deadFx);
    t.Field("scoreRewarded", &MonsterFish::scoreRewarded);
    t.Op("Attack", &MonsterFish::Attack);
    t.Op("Dead", &MonsterFish::Dead);
}

void MonsterFish::OnStart() {
    rig = Get<RigidBody>();
    if (!rig) Log::Error("MonsterFish '{}' has no RigidBody: it cannot leap", Owner().name);
    anim_ = Get<Animator>();
    fallLimit_.Find(GetWorld());
    oldPosition = GetTransform().Position();
    rotation = Attackdirection.Length() < 1e-15f ? 0.f : -math::Angle(Attackdirection, {-1, 0});
}

void MonsterFish::OnUpdate() {
    // Leapt and fell back out of the level (dead or not): gone until a respawn.
    if (attacked_ && fallLimit_.Below(GetTransform().Position().y)) Owner().SetActive(false);
}

void MonsterFish::Attack() {
    Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() + rotation);
    EnemyKit::Trigger(anim_.Get(), "attack");
    StartRoutine(WaitAndAttack(delayAttack));
}

Routine MonsterFish::WaitAndAttack(float time) {
    co_await Wait(time);
    if (soundAttack) SoundManager::PlaySfx(soundAttack);
    attacked_ = true;
    RigidBody* body = rig.Get();
    if (!body) co_return;
    // A kinematic body made dynamic keeps its velocity: the leap starts from rest. The force acts
    // for one fixed step whatever the frame rate, along the fish's own left side.
    body->SetBodyType(BodyType::Dynamic);
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    const Vec2 along = GetTransform().TransformDirection({-1, 0});
    body->AddForce(along * (AttackForce * Time::kFixedStep), ForceMode::Impulse);
}

void MonsterFish::TakeDamage(float /*damage*/, Vec2 /*force*/, SceneObject& /*instigator*/) { Dead(); }

void MonsterFish::Dead() {
    if (dead_) return;  // its points once
    dead_ = true;
    if (soundDead) SoundManager::PlaySfx(soundDead);
    if (GameManager* game = GameManager::Instance()) game->AddPoint(scoreRewarded);
    EnemyKit::SpawnEffect(GetWorld(), deadFx, GetTransform().Position());
    if (RigidBody* body = rig.Get()) body->SetVelocity({0, 0});
    EnemyKit::SetColliders(Owner(), false);
    EnemyKit::Trigger(anim_.Get(), "dead");
}

void MonsterFish::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    StopAllRoutines();  // a leap still waiting does not follow the respawn
    // Back to waiting: a body left dynamic would fall out of place at once.
    EnemyKit::PutBack(Owner(), oldPosition, rig.Get());
    if (Animator* a = anim_.Get()) a->Rewind();
    attacked_ = false;
    dead_ = false;
}

void MonsterFish::OnDrawGizmos() {
    DebugDraw::Of(GetWorld())
        .Ray(DebugDraw::kRays, GetTransform().Position().xy(), Attackdirection, Color{1, 0.92f, 0.016f, 1});
}

void MonsterFish::ReportObject(nlohmann::json& entry) const {
    entry["dead"] = dead_;
    entry["attacked"] = attacked_;
    entry["rotation"] = GetTransform().Rotation();
}

}  // namespace ch
