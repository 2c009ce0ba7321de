#include "motion/MeleeAttack.hpp"

#include "motion/ICanTakeDamage.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"

namespace ch {

CH_REGISTER(MeleeAttack) {
    t.Field("CollisionMask", &MeleeAttack::CollisionMask);
    t.Field("multiDamage", &MeleeAttack::multiDamage);
    t.Field("damageToGive", &MeleeAttack::damageToGive);
    t.Field("pushObject", &MeleeAttack::pushObject);
    t.Field("MeleePoint", &MeleeAttack::MeleePoint);
    t.Field("areaSize", &MeleeAttack::areaSize);
    t.Field("attackRate", &MeleeAttack::attackRate);
    t.Field("attackAfterTime", &MeleeAttack::attackAfterTime);
}

namespace {
// Game time runs in steps of 1/60 s summed in double: a press exactly attackRate after the last
// strike must read as "not yet", whatever the last bits of the sum.
constexpr double kTimeEps = 1e-6;
}  // namespace

void MeleeAttack::OnCreate() {
    if (!MeleePoint)
        Log::Warning("MeleeAttack of '{}' has no MeleePoint: it strikes around the object itself", Owner().Path());
}

bool MeleeAttack::Attack() {
    const double now = Time::GameTime();
    if (now <= nextAttack + kTimeEps) return false;
    nextAttack = now + attackRate;
    StartRoutine(Strike());
    return true;
}

Routine MeleeAttack::Strike() {
    co_await Wait(attackAfterTime);
    const SceneObject* point = MeleePoint.Get();
    const Vec2 centre = (point ? point->transform : GetTransform()).Position().xy();
    // A zero-length circle cast, in the physics layer's order.
    Physics2D::OverlapCircleAll(centre, areaSize, CollisionMask, overlaps_);
    std::vector<Ref<Collider>> targets(overlaps_.begin(), overlaps_.end());  // a hit may remove colliders
    for (const Ref<Collider>& ref : targets) {
        Collider* c = ref.Get();
        if (!c || c->Owner().IsDestroyed()) continue;
        ICanTakeDamage* target = c->Owner().Get<ICanTakeDamage>();
        if (!target) continue;
        target->TakeDamage(damageToGive, pushObject, Owner());
        if (!multiDamage) break;
    }
}

}  // namespace ch
