/*
 * Moves a shot towards its target each frame and ends the flight through Go, whatever the cause.
 * Initalize sets the target, speed and time limit and clears gone_, which otherwise keeps OnUpdate
 * and TakeDamage idle. Go then either destroys the object or, for a shot with a launcher, switches
 * it off for another Initalize.
 */
#include "enemies/PathedProjectile.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "enemies/EnemyKit.hpp"
#include "enemies/PathedProjectileSpawner.hpp"
#include "flow/GameManager.hpp"
#include "motion/Player.hpp"
#include "motion/Projectile.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

CH_REGISTER(PathedProjectile) {
    t.Field("canBeKill", &PathedProjectile::canBeKill);
    t.Field("DestroyEffect", &PathedProjectile::DestroyEffect);
    t.Field("pointToGivePlayer", &PathedProjectile::pointToGivePlayer);
    t.Field("soundDestroy", &PathedProjectile::soundDestroy);
    t.Field("soundDestroyVolume", &PathedProjectile::soundDestroyVolume);
}

namespace {
// That is within 0.1 units of the target.
constexpr float kArrived = 0.01f;  // squared distance
constexpr Color kPointsColor{1, 0.9215686f, 0.01568628f, 1};
}  // namespace

void PathedProjectile::Initalize(SceneObject& destination, float speed) {
    _destination = &destination;
    _speed = speed;
    const float length = Vec3::Distance(GetTransform().Position(), destination.transform.Position());
    // 10 units at 5 units/s allow 2 + 1 = 3 s. The length is measured once here, so a target that
    // moves away later does not extend the time. A speed of 0 skips the division and leaves just
    // the extra second.
    timeLeft_ = (speed > 0 ? length / speed : 0) + kExtraLife;
    gone_ = false;
}

void PathedProjectile::SetLauncher(PathedProjectileSpawner* launcher) {
    launcher_ = launcher;
    // Kept apart from launcher_, so the shot still counts as pooled when that reference no longer
    // gives a launcher.
    pooled_ = launcher != nullptr;
}

void PathedProjectile::OnUpdate() {
    if (gone_) return;
    const float dt = Time::DeltaTime();
    timeLeft_ -= dt;
    SceneObject* to = _destination.Get();
    if (!to || timeLeft_ <= 0) {
        Go(false);  // its target is gone, or it never gets there
        return;
    }
    Transform& t = GetTransform();
    // Read again each frame, so the shot follows a moving destination.
    const Vec3 target = to->transform.Position();
    const Vec3 now = math::MoveTowards(t.Position(), target, _speed * dt);
    t.SetPosition(now);
    const Vec3 left = target - now;
    if (left.x * left.x + left.y * left.y + left.z * left.z <= kArrived) Go(true);
}

void PathedProjectile::TakeDamage(float /*damage*/, Vec2 /*force*/, SceneObject& instigator) {
    if (!canBeKill || gone_) return;
    // Taken before Go, which destroys the object or switches it off; the floating text needs the
    // place afterwards.
    const Vec3 at = GetTransform().Position();
    Go(true);
    EnemyKit::Play(soundDestroy, soundDestroyVolume);
    if (pointToGivePlayer == 0) return;
    // Only the player's shots earn points.
    const Projectile* shot = instigator.Get<Projectile>();
    // A hit from something that is not a Projectile, or from a shot with no shooter, still brings
    // the shot down with effect and sound, but earns nothing.
    const SceneObject* shooter = shot ? shot->Shooter() : nullptr;
    if (!shooter || !shooter->Get<Player>()) return;
    if (GameManager* game = GameManager::Instance()) {
        game->AddPoint(pointToGivePlayer);
        game->ShowFloatingText("+" + std::to_string(pointToGivePlayer), at.xy(), kPointsColor);
    }
}

void PathedProjectile::Go(bool withEffect) {
    // Set first, so a second hit or update before the object is gone does nothing.
    gone_ = true;
    const Vec3 at = GetTransform().Position();
    if (!pooled_) {
        if (withEffect) EnemyKit::SpawnEffect(GetWorld(), DestroyEffect, at);
        GetWorld().Destroy(Owner());
        return;
    }
    Owner().SetActive(false);
    // The launcher shows the effect for a pooled shot; if it is gone, none appears.
    if (PathedProjectileSpawner* launcher = launcher_.Get(); launcher && withEffect)
        launcher->ShowEffect(DestroyEffect, at);
}

void PathedProjectile::ReportObject(nlohmann::json& entry) const {
    entry["flying"] = !gone_;
    entry["timeLeft"] = timeLeft_;
}

}  // namespace ch
