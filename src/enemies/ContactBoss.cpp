/*
 * Handles each report of the player overlapping the boss, lets one through per rateDamage seconds,
 * and then treats it as a stomp or a side contact by comparing heights.
 */
#include "enemies/ContactBoss.hpp"

#include "motion/KnockBack.hpp"
#include "motion/Player.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(ContactBoss) {
    t.Base<Boss>();
    t.Field("DamageToPlayer", &ContactBoss::DamageToPlayer);
    t.Field("rateDamage", &ContactBoss::rateDamage);
    t.Field("pushPlayer", &ContactBoss::pushPlayer);
    t.Field("canBeKillOnHead", &ContactBoss::canBeKillOnHead);
}

void ContactBoss::OnTriggerStay(Collider& other) {
    auto* player = other.Owner().Get<Player>();
    if (!player || !player->isPlaying()) return;
    const float now = Time::TimeF();
    // After a contact at 3.0 s with rateDamage 0.2, the next counts from about 3.2 s. Stomps and
    // side contacts share this clock.
    if (now < nextDamage_ + rateDamage) return;
    nextDamage_ = now;
    const Vec3 me = GetTransform().Position();
    if (canBeKillOnHead && player->GetTransform().Position().y > me.y) {
        // With pushPlayer.x at 5, an x scale of 1 throws the player at -5 and a scale of -1 at 5.
        const float x = GetTransform().LocalScale().x > 0 ? -pushPlayer.x : pushPlayer.x;
        player->SetForce({x, pushPlayer.y});
        TakeDamage(damagePerHit, {0, 0}, Owner());
        return;
    }
    player->SetForce(KnockBack(player->GetTransform().Position().x - me.x, player->velocity.xy()));
    if (DamageToPlayer != 0) player->TakeDamage(static_cast<float>(DamageToPlayer), {0, 0}, Owner());
}

}  // namespace ch
