/*
 * Fire checks the game's bullet count and the cool-down, pays for the shot, then calls Shoot at
 * once or through the Delayed routine. Shoot spawns the template and hands the copy its shooter
 * and direction. Payment comes first, so a true result means the shot was accepted, not that it
 * has already left.
 */
#include "motion/RangeAttack.hpp"

#include "motion/IGame.hpp"
#include "motion/Projectile.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(RangeAttack) {
    t.Field("FirePoint", &RangeAttack::FirePoint);
    t.Field("Projectile", &RangeAttack::Projectile);
    t.Field("fireDelay", &RangeAttack::fireDelay);
    t.Field("fireRate", &RangeAttack::fireRate);
    t.Field("inverseDirection", &RangeAttack::inverseDirection);
}

namespace {
constexpr double kTimeEps = 1e-6;  // as for the strike: exactly fireRate later is still too soon
}  // namespace

void RangeAttack::OnCreate() {
    if (!FirePoint)
        Log::Warning("RangeAttack of '{}' has no FirePoint: shots start at the object itself", Owner().Path());
    if (!Projectile) Log::Error("RangeAttack of '{}' has no Projectile template: it cannot shoot", Owner().Path());
}

bool RangeAttack::Fire() {
    IGame* game = IGame::Current();
    if (!game || game->Bullets() < 1) return false;
    const double now = Time::GameTime();
    if (now <= nextFire + kTimeEps) return false;
    // With a fireRate of 0.5, a shot at 10.0 s blocks further ones up to and including 10.5 s. A
    // refused call changes neither this time nor the bullets.
    nextFire = now + fireRate;
    game->AddBullet(-1);
    if (fireDelay > 0)
        StartRoutine(Delayed());
    else
        Shoot();
    return true;
}

Routine RangeAttack::Delayed() {
    co_await Wait(fireDelay);
    Shoot();
}

void RangeAttack::Shoot() {
    // The facing when the shot leaves counts, not the facing at the trigger.
    Vec2 direction{GetTransform().LocalScale().x > 0 ? 1.f : -1.f, 0};
    if (inverseDirection) direction = -direction;
    const SceneObject* point = FirePoint.Get();
    const Vec3 at = (point ? point->transform : GetTransform()).Position();
    SceneObject* copy = Projectile.Spawn(GetWorld(), at, 0);
    if (!copy) return;  // the spawn said why
    // The field Projectile hides the class here, hence ch::. The behaviour may sit on a child of
    // the copy.
    ch::Projectile* shot = copy->GetInChildren<ch::Projectile>();
    if (!shot) {
        Log::Error("Shot '{}' of '{}' has no Projectile behaviour", Projectile.name, Owner().Path());
        return;
    }
    shot->Initialize(Owner(), direction, {0, 0});
}

}  // namespace ch
