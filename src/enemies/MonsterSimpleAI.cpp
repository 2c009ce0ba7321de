#include "enemies/MonsterSimpleAI.hpp"

namespace ch {

CH_REGISTER(MonsterSimpleAI) {
    t.Base<EnemyAI>();
    t.Field("animator", &MonsterSimpleAI::animator);
    t.Field("hitEventName", &MonsterSimpleAI::hitEventName);
    t.Field("deadEventName", &MonsterSimpleAI::deadEventName);
}

void MonsterSimpleAI::HitEvent() {
    EnemyAI::HitEvent();
    if (isDead()) Dead();  // without waiting for the knock-back
    Fire(hitEventName);    // also on the killing hit, after the death trigger
}

void MonsterSimpleAI::Dead() {
    EnemyAI::Dead();
    Fire(deadEventName);
    // A hop, then the body falls through the ground out of the level.
    velocity = {0, 5, 0};
    if (Controller2D* c = controller.Get()) c->HandlePhysic = false;
}

void MonsterSimpleAI::OnRespawn() {
    if (Controller2D* c = controller.Get()) c->HandlePhysic = true;
    // Walking again, not lying there dead or hurt.
    if (Animator* a = animator.Get()) a->Rewind();
}

void MonsterSimpleAI::Fire(const std::string& trigger) {
    if (Animator* a = animator.Get(); a && trigger != "n/a") a->SetTrigger(trigger);
}

}  // namespace ch
