/*
 * Turns the player's entry into a trigger box, sized in OnCreate, into a chase order for one bird,
 * and leaves the end of the chase to the bird.
 */
#include "enemies/BirdDetectPlayerHelper.hpp"

#include "enemies/BirdAI.hpp"
#include "enemies/EnemyKit.hpp"
#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(BirdDetectPlayerHelper) {
    t.Field("bird", &BirdDetectPlayerHelper::bird);
    t.Field("zoneSize", &BirdDetectPlayerHelper::zoneSize);
    t.Field("zoneOffset", &BirdDetectPlayerHelper::zoneOffset);
}

void BirdDetectPlayerHelper::OnCreate() { EnemyKit::SizeZone(Owner(), zoneSize, zoneOffset); }

void BirdDetectPlayerHelper::OnStart() {
    if (!bird) Log::Error("BirdDetectPlayerHelper '{}': field 'bird' is not set: it wakes no bird", Owner().Path());
}

void BirdDetectPlayerHelper::OnTriggerEnter(Collider& other) {
    if (!other.Owner().Get<Player>()) return;
    BirdAI* b = bird.Get();
    // Tested only on entry: a player already inside when the bird respawns has to leave and enter
    // again to wake it.
    if (b && !b->isDead() && b->chasePlayer) b->SetChasing(true);
}

}  // namespace ch
