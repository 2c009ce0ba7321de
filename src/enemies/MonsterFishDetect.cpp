/*
 * Passes the player's entry on to the linked fish as a single Attack call, then destroys its own
 * object.
 */
#include "enemies/MonsterFishDetect.hpp"

#include "enemies/EnemyKit.hpp"
#include "enemies/MonsterFish.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(MonsterFishDetect) {
    t.Field("monster", &MonsterFishDetect::monster);
    t.Field("zoneSize", &MonsterFishDetect::zoneSize);
    t.Field("zoneOffset", &MonsterFishDetect::zoneOffset);
}

void MonsterFishDetect::OnCreate() { EnemyKit::SizeZone(Owner(), zoneSize, zoneOffset); }

void MonsterFishDetect::OnStart() {
    if (!monster) Log::Error("MonsterFishDetect '{}': field 'monster' is not set: no fish leaps", Owner().Path());
}

void MonsterFishDetect::OnTriggerEnter(Collider& other) {
    // Other colliders crossing the zone do not use it up.
    if (other.Tag() != "Player") return;
    MonsterFish* fish = monster.Get();
    // Without a fish the zone is neither marked as fired nor destroyed.
    if (!fish || fired_) return;
    // Set before the destroy request, so a second entry that still arrives stops at the check
    // above.
    fired_ = true;
    fish->Attack();
    GetWorld().Destroy(Owner());
}

}  // namespace ch
