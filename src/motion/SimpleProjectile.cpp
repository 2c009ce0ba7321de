/*
 * Flies a shot, counts down its life and ends it at the first contact or hit. Running out of time,
 * hitting something and being hit all finish in DestroyProjectile, which sets gone_; the update,
 * contact and damage methods test that flag first, so several contacts in one frame count once. A
 * shot passes its own object as the instigator of its damage, and TakeDamage follows that back to
 * the shooter when one shot brings down another.
 */
#include "motion/SimpleProjectile.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "motion/IGame.hpp"
#include "motion/Player.hpp"
#include "motion/Sfx.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(SimpleProjectile) {
    t.Base<Projectile>();
    t.Field("Damage", &SimpleProjectile::Damage);
    t.Field("DestroyEffect", &SimpleProjectile::DestroyEffect);
    t.Field("pointToGivePlayer", &SimpleProjectile::pointToGivePlayer);
    t.Field("timeToLive", &SimpleProjectile::timeToLive);
    t.Field("soundHitEnemy", &SimpleProjectile::soundHitEnemy);
    t.Field("soundHitEnemyVolume", &SimpleProjectile::soundHitEnemyVolume);
    t.Field("soundHitNothing", &SimpleProjectile::soundHitNothing);
    t.Field("soundHitNothingVolume", &SimpleProjectile::soundHitNothingVolume);
}

void SimpleProjectile::OnUpdate() {
    if (gone_) return;
    const float dt = Time::DeltaTime();
    timeToLive -= dt;
    // Tested before moving: with 0.01 s left and a step of 1/60 s the shot ends where it is,
    // without a sound.
    if (timeToLive <= 0) {
        DestroyProjectile();
        return;
    }
    // Only the x of the initial velocity carries: a shooter's own run adds to the shot's speed.
    const Vec2 dir = Direction();
    const float step = Speed * dt;
    // Speed scales the inherited x too: Speed 10, dir.x 1 and an initial x of 0.5 give 15 units/s.
    GetTransform().Translate({(dir.x + InitialVelocity().x) * step, dir.y * step, 0});
}

void SimpleProjectile::OnCollideTakeDamage(Collider& /*other*/, ICanTakeDamage& takedamage) {
    if (gone_) return;
    // No force: a player hit by a shot is not knocked back.
    takedamage.TakeDamage(static_cast<float>(Damage), {0, 0}, Owner());
    Sfx::Play(soundHitEnemy, soundHitEnemyVolume);
    DestroyProjectile();
}

void SimpleProjectile::OnCollideOther(Collider& /*other*/) {
    if (gone_) return;
    Sfx::Play(soundHitNothing, soundHitNothingVolume);
    DestroyProjectile();
}

// The amount of damage is ignored: one hit of any size ends the shot.
void SimpleProjectile::TakeDamage(float /*damage*/, Vec2 /*force*/, SceneObject& instigator) {
    if (gone_) return;
    if (pointToGivePlayer != 0) {
        // An instigator that carries no Projectile has no shooter to look up, so it earns no
        // points.
        const Projectile* shot = instigator.Get<Projectile>();
        const SceneObject* shooter = shot ? shot->Shooter() : nullptr;
        if (shooter && shooter->Get<Player>())
            if (IGame* game = IGame::Current()) {
                game->AddPoint(pointToGivePlayer);
                std::string text = "+";
                text += std::to_string(pointToGivePlayer);
                game->ShowFloatingText(text, GetTransform().Position().xy(), Color{1, 0.9215686f, 0.0156863f, 1});
            }
    }
    Sfx::Play(soundHitNothing, soundHitNothingVolume);
    DestroyProjectile();
}

void SimpleProjectile::DestroyProjectile() {
    if (gone_) return;
    // Set before the spawn and the destroy, so that a call back into this shot from either returns
    // at once.
    gone_ = true;
    if (DestroyEffect) DestroyEffect.Spawn(GetWorld(), GetTransform().Position(), 0);
    GetWorld().Destroy(Owner());
}

void SimpleProjectile::ReportObject(nlohmann::json& entry) const {
    entry["direction"] = {Direction().x, Direction().y};
    entry["timeToLive"] = timeToLive;
}

}  // namespace ch
