/*
 * Runs the throws as one looping routine whose id, attack_, also serves as the flag for throwing.
 * OnPlay starts the loop, which only triggers the animation and sleeps; the stone itself comes
 * from ThrowStone, called by name from the animation. Stopping, dying or waking out of play ends
 * the loop, and each of these zeroes attack_ so that OnPlay's test and StateName stay true.
 */
#include "enemies/BOSS_2.hpp"

#include "platform/anim/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

CH_REGISTER(BOSS_2) {
    t.Base<Boss>();
    t.Field("Stone", &BOSS_2::Stone);
    t.Field("attackPoint", &BOSS_2::attackPoint);
    t.Field("MinAttackTime", &BOSS_2::MinAttackTime);
    t.Field("MaxAttackTime", &BOSS_2::MaxAttackTime);
    t.Field("throwSound", &BOSS_2::throwSound);
    t.Field("throwSoundVolume", &BOSS_2::throwSoundVolume);
    t.Op("ThrowStone", &BOSS_2::ThrowStone);
}

void BOSS_2::OnStart() {
    Boss::OnStart();
    if (!Stone) Log::Error("Boss '{}': BOSS_2 has no Stone: it throws nothing", Owner().name);
    if (!attackPoint) Log::Error("Boss '{}': BOSS_2 has no attackPoint: stones leave from its feet", Owner().name);
}

void BOSS_2::OnPlay() {
    // The arena's trigger may call Play again on re-entry: one chain of throws at a time.
    if (attack_ == 0) attack_ = StartRoutine(Attack(Random::Range(MinAttackTime, MaxAttackTime)));
}

void BOSS_2::OnStop() {
    // Clearing the id alone is not enough: a Stop and a Play within one wait would leave the old
    // chain running beside the new one.
    if (attack_ != 0) StopRoutine(attack_);
    attack_ = 0;
}

Routine BOSS_2::Attack(float delay) {
    while (true) {
        if (Animator* anim = Anim()) anim->SetTrigger("Attack");
        co_await Wait(delay);
        if (!InPlay()) break;
        delay = Random::Range(MinAttackTime, MaxAttackTime);
    }
    attack_ = 0;
}

void BOSS_2::ThrowStone() {
    // The animation may reach its throw frame after a Stop or the death, so play is tested again
    // here.
    if (!InPlay() || !Stone) return;
    const SceneObject* at = attackPoint.Get();
    Stone.Spawn(GetWorld(), (at ? at->transform : GetTransform()).Position(), 0);
    PlaySound(throwSound, throwSoundVolume);
}

void BOSS_2::OnHit() {
    // A flash only: the thrower does not flinch.
    if (Animator* anim = Anim()) anim->SetTrigger("hit");
}

void BOSS_2::OnDeath() {
    // Die has already stopped the routines, so only the stale id is left to clear.
    attack_ = 0;
    if (Animator* anim = Anim()) anim->SetTrigger("Dead");
    if (RigidBody* rig = Rig()) rig->SetBodyType(BodyType::Kinematic);
}

const char* BOSS_2::StateName() const {
    if (isDead()) return "Dead";
    return attack_ != 0 ? "Throwing" : "Idle";
}

}  // namespace ch
