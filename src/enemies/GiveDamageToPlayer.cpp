/*
 * Turns a lasting overlap with the player into separate hits. OnTriggerStay drops anything that is
 * not a playing player, applies one time gate, then compares heights to pick Stomp or SideHit.
 * Stomp sends damage to this object, SideHit sends it to the player, and both first set the
 * player's velocity through SetForce.
 */
#include "enemies/GiveDamageToPlayer.hpp"

#include "motion/ICanTakeDamage.hpp"
#include "motion/KnockBack.hpp"
#include "motion/Player.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(GiveDamageToPlayer) {
    t.Field("isDestroyWhenHitPlayer", &GiveDamageToPlayer::isDestroyWhenHitPlayer);
    t.Field("DestroyFx", &GiveDamageToPlayer::DestroyFx);
    t.Field("DamageToPlayer", &GiveDamageToPlayer::DamageToPlayer);
    t.Field("rateDamage", &GiveDamageToPlayer::rateDamage);
    t.Field("pushPlayer", &GiveDamageToPlayer::pushPlayer);
    t.Field("canBeKillOnHead", &GiveDamageToPlayer::canBeKillOnHead);
    t.Field("damageOnHead", &GiveDamageToPlayer::damageOnHead);
}

void GiveDamageToPlayer::OnTriggerStay(Collider& other) {
    auto* player = other.Owner().Get<Player>();
    if (!player || !player->isPlaying()) return;
    float now = Time::TimeF();
    if (now < nextDamage + rateDamage) return;
    // Stamped before the branch, so both outcomes share the gate: a stomp at 5.0 s with rateDamage
    // 0.2 also holds off a side hit until 5.2 s, while the player is still leaving the trigger.
    nextDamage = now;
    // Compares the two objects' positions, not the point of contact.
    if (canBeKillOnHead && player->GetTransform().Position().y > GetTransform().Position().y)
        Stomp(*player);
    else
        SideHit(*player);
}

void GiveDamageToPlayer::Stomp(Player& player) {
    player.SetForce(pushPlayer);
    for (auto& b : Owner().Behaviours())
        if (auto* target = dynamic_cast<ICanTakeDamage*>(b.get())) {
            // The first behaviour that can take damage gets it, and the search ends there.
            target->TakeDamage(damageOnHead, {0, 0}, Owner());
            return;
        }
}

void GiveDamageToPlayer::SideHit(Player& player) {
    if (DamageToPlayer == 0) return;
    Vec3 me = GetTransform().Position();
    // Positive when the player is to the right.
    float dx = player.GetTransform().Position().x - me.x;
    player.SetForce(KnockBack(dx, player.velocity.xy()));
    player.TakeDamage(static_cast<float>(DamageToPlayer), {0, 0}, Owner());
    if (!isDestroyWhenHitPlayer) return;
    if (DestroyFx) DestroyFx.Spawn(GetWorld(), me);
    GetWorld().Destroy(Owner());
}

}  // namespace ch
