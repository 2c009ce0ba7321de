/*
 * A player entering from above gets pushUp as the new vertical speed, followed by the animation
 * and sound. The spring keeps no record of earlier touches, so it can throw again on the next
 * entry.
 */
#include "level/Spring.hpp"

#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(Spring) {
    t.Field("pushUp", &Spring::pushUp);
    t.Field("soundEffect", &Spring::soundEffect);
    t.Field("soundEffectVolume", &Spring::soundEffectVolume);
    t.Field("centerOffset", &Spring::centerOffset);
}

void Spring::OnStart() { anim = Get<Animator>(); }

void Spring::OnTriggerEnter(Collider& other) {
    Player* player = other.Owner().Get<Player>();
    if (!player) return;
    // With the spring at y 3 and offset 0.2, a player at 3.1 is ignored and one at 3.3 is thrown.
    if (!(player->GetTransform().Position().y > GetTransform().Position().y + centerOffset)) return;
    player->SetForce({player->velocity.x, pushUp});
    if (Animator* a = anim.Get()) a->SetTrigger("push");
    SoundManager::PlaySfx(soundEffect, soundEffectVolume);
}

}  // namespace ch
