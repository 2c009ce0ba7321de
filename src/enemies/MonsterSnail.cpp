/*
 * Adds a shell phase to EnemyAI's hit handling. HitEvent lets the base deal with the hit, then
 * either starts BackToAliveCo or goes straight to Dead. The routine holds the snail still through
 * the socking flag and refills its hits at the end, unless death stops it first.
 */
#include "enemies/MonsterSnail.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"

namespace ch {

CH_REGISTER(MonsterSnail) {
    t.Base<EnemyAI>();
    t.Field("anim", &MonsterSnail::anim);
    t.Field("timeBackToAlive", &MonsterSnail::timeBackToAlive);
}

void MonsterSnail::OnStart() {
    EnemyAI::OnStart();
    // Set after the base's OnStart, so this choice is the one that stands.
    healthType = HealthType::HitToKill;
    if (!anim) Log::Error("Snail '{}' has no anim: its shell does not show", Owner().name);
}

void MonsterSnail::HitEvent() {
    EnemyAI::HitEvent();
    // A block kills at once, even with one hit left: no shell for it.
    if (currentHitLeft == 1 && !isDead()) {
        if (Animator* a = anim.Get()) a->SetBool("hit", true);
        SetPlaying(false);
        PlaySound(hurtSound, hurtSoundVolume);
        SpawnHere(HurtEffect);
        StartRoutine(BackToAliveCo(timeBackToAlive));
    } else if (isDead()) {
        Dead();
    }
}

Routine MonsterSnail::BackToAliveCo(float time) {
    // The knock-back sets isPlaying again after 0.35 s; isSocking keeps the snail in its shell.
    SetSocking(true);
    // With the default 3 s it lies still for 2 s, then shakes for 1 s.
    co_await Wait(time - 1);
    if (Animator* a = anim.Get()) a->SetTrigger("shake");
    co_await Wait(1);
    if (Animator* a = anim.Get()) a->SetBool("hit", false);
    SetSocking(false);
    // Refilled only on leaving the shell, so a hit taken inside still meets the low count.
    currentHitLeft = maxHitToKill;
}

void MonsterSnail::Dead() {
    // Ends a running BackToAliveCo, which would otherwise clear "hit" and refill the hits of a
    // dead snail.
    StopAllRoutines();
    EnemyAI::Dead();
    velocity = {0, 5, 0};
    if (Controller2D* c = controller.Get()) c->HandlePhysic = false;
}

void MonsterSnail::OnRespawn() {
    if (Animator* a = anim.Get()) {
        // A death in the shell stops the routine before it clears this, so it is cleared here.
        a->SetBool("hit", false);
        a->Rewind();
    }
    if (Controller2D* c = controller.Get()) c->HandlePhysic = true;
}

void MonsterSnail::ReportObject(nlohmann::json& entry) const {
    EnemyAI::ReportObject(entry);
    entry["inShell"] = isSocking();
}

}  // namespace ch
