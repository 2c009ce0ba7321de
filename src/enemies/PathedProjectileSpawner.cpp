/*
 * Fires pooled projectiles at a target on a steady beat. OnStart checks the fields and starts the
 * clock, OnUpdate waits out fireRate and calls Fire, and Fire takes an idle shot from FreeShot,
 * puts it at the launcher, wakes it and sends it off. A shot is idle when its object is inactive,
 * so the whole pool rests on that flag. Nothing here clears refused_ once it is set: from then on
 * OnUpdate just keeps the effects going.
 */
#include "enemies/PathedProjectileSpawner.hpp"

#include <nlohmann/json.hpp>

#include "enemies/EnemyKit.hpp"
#include "enemies/PathedProjectile.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(PathedProjectileSpawner) {
    t.Field("Destination", &PathedProjectileSpawner::Destination);
    t.Field("Projectile", &PathedProjectileSpawner::Projectile);
    t.Field("SpawnEffect", &PathedProjectileSpawner::SpawnEffect);
    t.Field("spawnSound", &PathedProjectileSpawner::spawnSound);
    t.Field("spawnSoundVolume", &PathedProjectileSpawner::spawnSoundVolume);
    t.Field("speed", &PathedProjectileSpawner::speed);
    t.Field("fireRate", &PathedProjectileSpawner::fireRate);
}

void PathedProjectileSpawner::OnStart() {
    // Counting from now holds the first shot back by a full fireRate: started at 10 s with a rate
    // of 2, it is due on the first frame in play at or after 12.
    nextFireRate = Time::TimeF();
    // The first fault found is the one logged. Written as !(x > 0), the number tests also catch
    // NaN, which x <= 0 would let through.
    const char* fault = !Destination      ? "field 'Destination' is not set"
                        : !Projectile     ? "field 'Projectile' is not set"
                        : !(speed > 0)    ? "field 'speed' must be above 0"
                        : !(fireRate > 0) ? "field 'fireRate' must be above 0"
                                          : nullptr;
    if (fault) {
        // A shot without speed never arrives, and one without a rate would leave every frame.
        Log::Error("Launcher '{}': {}: it does not fire", Owner().Path(), fault);
        refused_ = true;
        return;
    }
    if (fireRate < kMinRate) {
        Log::Warning("Launcher '{}': fireRate {} raised to {} s", Owner().Path(), fireRate, kMinRate);
        fireRate = kMinRate;
    }
    shots_.reserve(kMaxShots);
    anim_ = Get<Animator>();
}

void PathedProjectileSpawner::ShowEffect(const Template& effect, Vec3 position) {
    effects_.Show(GetWorld(), effect, position);
}

void PathedProjectileSpawner::OnUpdate() {
    // Comes before the tests below, so effects already shown carry on while the level is out of
    // play or the launcher is refused.
    effects_.Update();
    if (refused_ || !EnemyKit::InPlay()) return;
    const float now = Time::TimeF();
    if (now < nextFireRate + fireRate) return;
    // Stamped before Fire, so a beat that finds no free shot is skipped and the next try comes a
    // full fireRate later, not on the next frame.
    nextFireRate = now;
    Fire();
}

PathedProjectile* PathedProjectileSpawner::FreeShot() {
    for (auto& s : shots_)
        if (PathedProjectile* p = s.Get(); p && !p->Owner().ActiveSelf()) return p;
    // Shots that went for good (a level reload does that) leave room for new ones.
    std::erase_if(shots_, [](const Ref<PathedProjectile>& s) { return !s; });
    if (static_cast<int>(shots_.size()) >= kMaxShots) return nullptr;
    SceneObject* o = Projectile.Spawn(GetWorld(), GetTransform().Position(), 0);
    PathedProjectile* p = o ? o->Get<PathedProjectile>() : nullptr;
    if (!p) {
        // A copy without the component can never be fired, and no handle to it is kept, so it has
        // to go now.
        if (o) GetWorld().Destroy(*o);
        Log::Error("Launcher '{}': prefab '{}' has no PathedProjectile: it does not fire", Owner().Path(),
                   Projectile.name);
        refused_ = true;
        return nullptr;
    }
    p->SetLauncher(this);
    // Put to sleep like a shot that has finished, so Fire treats new and reused shots alike.
    o->SetActive(false);
    shots_.emplace_back(p);
    return p;
}

void PathedProjectileSpawner::Fire() {
    SceneObject* destination = Destination.Get();
    if (!destination) return;  // gone since the level started
    PathedProjectile* shot = FreeShot();
    if (!shot) return;  // every shot is still flying
    SceneObject& o = shot->Owner();
    // A reused shot still has the place and rotation of its last flight; both are reset before it
    // is shown.
    o.transform.SetPosition(GetTransform().Position());
    o.transform.SetRotation(0);
    o.SetActive(true);
    shot->Initalize(*destination, speed);
    ++fired_;
    ShowEffect(SpawnEffect, GetTransform().Position());
    EnemyKit::Play(spawnSound, spawnSoundVolume);
    EnemyKit::Trigger(anim_.Get(), "fire");
}

// The condition adds 0 or 1. A shot that is active but no longer flying is left out, although
// FreeShot cannot take it yet.
int PathedProjectileSpawner::ShotsAlive() const {
    int n = 0;
    for (auto& s : shots_)
        if (const PathedProjectile* p = s.Get()) n += p->Owner().ActiveSelf() && p->Flying();
    return n;
}

void PathedProjectileSpawner::OnDrawGizmos() {
    if (SceneObject* d = Destination.Get())
        DebugDraw::Of(GetWorld())
            .Ray(DebugDraw::kPaths, GetTransform().Position().xy(),
                 (d->transform.Position() - GetTransform().Position()).xy(), Color{1, 0, 0, 1});
}

void PathedProjectileSpawner::ReportObject(nlohmann::json& entry) const {
    entry["shotsAlive"] = ShotsAlive();
    entry["shotsFired"] = fired_;
}

}  // namespace ch
