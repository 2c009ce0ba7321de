/*
 * Repeats bursts from a routine started whenever the object is enabled. Fire arms isFiring, and
 * either the first player hurt or a call to Stopped clears it, so the trigger handler deals damage
 * at most once per burst.
 */
#include "level/FlameFire.hpp"

#include <nlohmann/json.hpp>

#include "motion/Player.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(FlameFire) {
    t.Field("fireRate", &FlameFire::fireRate);
    t.Field("damageToPlayer", &FlameFire::damageToPlayer);
    t.Op("Fire", &FlameFire::Fire);
    t.Op("Stopped", &FlameFire::Stopped);
}

namespace {
constexpr Vec2 kBurstForce{5, 5};
}  // namespace

void FlameFire::OnCreate() {
    anim = Get<Animator>();
    if (!anim) Log::Error("FlameFire '{}' has no Animator: its bursts cannot be seen", Owner().name);
}

// Also after the object was switched off and on again: its routines ended with it.
void FlameFire::OnEnable() {
    // A burst cut short by switching the object off must not still be live when it returns.
    isFiring = false;
    StartRoutine(FireRateCo(fireRate));
}

Routine FlameFire::FireRateCo(float time) {
    while (true) {
        co_await Wait(time);
        Fire();
        // fireRate is read again after each burst, so a changed value applies from the next wait.
        time = fireRate;
    }
}

void FlameFire::Fire() {
    if (Animator* a = anim.Get()) a->SetTrigger("fire");
    isFiring = true;
}

void FlameFire::Stopped() { isFiring = false; }

// Checked while the player stays inside, so someone already standing there when the burst begins
// is hurt too.
void FlameFire::OnTriggerStay(Collider& other) {
    if (!isFiring) return;
    Player* player = other.Owner().Get<Player>();
    if (!player) return;
    player->TakeDamage(damageToPlayer, kBurstForce, Owner());
    isFiring = false;
}

void FlameFire::ReportObject(nlohmann::json& entry) const { entry["isFiring"] = isFiring; }

}  // namespace ch
