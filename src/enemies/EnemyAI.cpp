/*
 * Moves a patrolling enemy and takes it through hits, death and respawn. OnUpdate decides turns
 * and shots from the controller's collisions; OnLateUpdate turns the direction into velocity, adds
 * gravity and moves. A hit stores its force, settles whether it was fatal and calls HitEvent,
 * whose PushBack routine suspends walking and then resumes it or calls Dead. playing_ and socking_
 * gate walking and shooting, while gravity and movement run on regardless.
 */
#include "enemies/EnemyAI.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "level/Block.hpp"
#include "motion/Player.hpp"
#include "motion/Projectile.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/render/DebugDraw.hpp"

namespace ch {

CH_REGISTER(EnemyAI) {
    t.Field("gravity", &EnemyAI::gravity);
    t.Field("pushEnemyBack", &EnemyAI::pushEnemyBack);
    t.Field("spawnItemWhenDead", &EnemyAI::spawnItemWhenDead);
    t.Field("moveSpeed", &EnemyAI::moveSpeed);
    t.Field("ignoreCheckGroundAhead", &EnemyAI::ignoreCheckGroundAhead);
    t.Field("DestroyEffect", &EnemyAI::DestroyEffect);
    t.Field("healthType", &EnemyAI::healthType);
    t.Field("maxHitToKill", &EnemyAI::maxHitToKill);
    t.Field("health", &EnemyAI::health);
    t.Field("pointToGivePlayer", &EnemyAI::pointToGivePlayer);
    t.Field("HurtEffect", &EnemyAI::HurtEffect);
    t.Field("hurtSound", &EnemyAI::hurtSound);
    t.Field("hurtSoundVolume", &EnemyAI::hurtSoundVolume);
    t.Field("deadSound", &EnemyAI::deadSound);
    t.Field("deadSoundVolume", &EnemyAI::deadSoundVolume);
    t.Field("isUseProjectile", &EnemyAI::isUseProjectile);
    t.Field("shootableLayer", &EnemyAI::shootableLayer);
    t.Field("PointSpawn", &EnemyAI::PointSpawn);
    t.Field("projectile", &EnemyAI::projectile);
    t.Field("fireRate", &EnemyAI::fireRate);
    t.Field("detectDistance", &EnemyAI::detectDistance);
}

namespace {

constexpr Color kPointsColor{1, 0.9215686f, 0.01568628f, 1};
// Seconds from a hit until the enemy walks again or dies.
constexpr float kPushBackTime = 0.35f;

template <class F>
void ForEachCollider(SceneObject& o, F fn) {
    for (auto* box : o.GetAll<BoxCollider>()) fn(*box);
    for (auto* circle : o.GetAll<CircleCollider>()) fn(*circle);
}

}  // namespace

void EnemyAI::OnStart() {
    controller = Get<Controller2D>();
    if (!controller) Log::Error("Enemy '{}' has no Controller2D: it stays where it is", Owner().name);
    // It starts to the left whatever its scale. Turn only mirrors the scale, so the placed scale
    // is the one shown while walking left.
    _direction = {-1, 0};
    Transform& t = GetTransform();
    _startPosition = t.Position().xy();
    _startScale = t.LocalScale().xy();
    playing_ = true;
    socking_ = false;
    // The first shot waits a full interval too.
    _fireIn = fireRate;
    currentHealth = health;
    currentHitLeft = maxHitToKill;
}

void EnemyAI::OnUpdate() {
    // Frozen for good once the level is won: neither this step nor the movement runs again.
    if (GameManager* game = GameManager::Instance(); game && game->State == GameState::Finish) SetEnabled(false);
    if (!playing_ || socking_) return;

    // Runs down whether or not the player is in sight, so one seen after a long wait is shot at
    // immediately. During a stun or push the countdown stands still.
    _fireIn -= Time::DeltaTime();
    if (Controller2D* c = controller.Get()) {
        const CollisionInfo& hit = c->collisions;
        // A ledge turns only an enemy standing on ground: one in the air finds no ground ahead.
        bool ledgeAhead = !ignoreCheckGroundAhead && !hit.isGrounedAhead && hit.below;
        // Only a wall on the side it is heading for counts: with direction 1 and a wall on the
        // right it becomes -1, and a right flag that is still set no longer matches.
        if ((_direction.x > 0 && hit.right) || (_direction.x < 0 && hit.left) || ledgeAhead) Turn();
    }
    if (isUseProjectile && SeesPlayer()) Fire();
}

void EnemyAI::OnLateUpdate() {
    // Only x is overwritten. While pushed or stunned, x keeps the value it was given, which is how
    // the knock-back carries the enemy.
    if (playing_ && !socking_) velocity.x = _direction.x * moveSpeed;
    const float dt = Time::DeltaTime();
    // With a gravity of 35 and a 0.02 s frame this takes 0.7 units/s off the vertical speed.
    velocity.y -= gravity * dt;
    Controller2D* c = controller.Get();
    if (!c) return;
    c->Move(velocity * dt, false);
    // Without this, gravity would pile up while standing and the next ledge would start with a
    // high falling speed.
    if (c->collisions.above || c->collisions.below) velocity.y = 0;
}

void EnemyAI::Turn() {
    // Direction and picture must flip together; negating x keeps the size of the scale.
    _direction = -_direction;
    Transform& t = GetTransform();
    Vec3 s = t.LocalScale();
    t.SetLocalScale({-s.x, s.y, s.z});
}

const Transform& EnemyAI::SpawnPoint() const {
    SceneObject* at = PointSpawn.Get();
    return at ? at->transform : GetTransform();
}

bool EnemyAI::SeesPlayer() const {
    const Vec2 from = SpawnPoint().Position().xy();
    // The nearest collider decides. The Player must sit on that collider's own object, and its
    // layer must be in shootableLayer.
    RaycastHit hit = Physics2D::Raycast(from, _direction, detectDistance, shootableLayer);
    return hit && hit.collider->Owner().Get<Player>();
}

void EnemyAI::OnDrawGizmos() {
    const Vec2 from = SpawnPoint().Position().xy();
    DebugDraw::Of(GetWorld()).Ray(DebugDraw::kRays, from, _direction * detectDistance, Color{0, 0, 1, 1});
}

void EnemyAI::Fire() {
    if (_fireIn > 0) return;
    _fireIn = fireRate;
    if (!projectile) return;
    // Its right axis along the walking direction.
    float rotation = std::atan2(_direction.y, _direction.x) * math::Rad2Deg;
    // Direction (-1, 0) gives 180 degrees and (1, 0) gives 0.
    SceneObject* shot = projectile.Spawn(GetWorld(), SpawnPoint().Position(), rotation);
    if (Projectile* p = shot ? shot->Get<Projectile>() : nullptr) p->Initialize(Owner(), _direction, {0, 0});
}

void EnemyAI::TakeDamage(float damage, Vec2 force, SceneObject& instigator) {
    // dead_ is set at the fatal hit, but Dead runs only after the push; hits in between are
    // ignored here.
    if (dead_) return;
    pushForce = force;
    // This copy appears at the instigator; HitEvent puts another at the enemy.
    if (HurtEffect) HurtEffect.Spawn(GetWorld(), instigator.transform.Position());
    if (healthType == HealthType::HealthAmount) {
        // With 30 health, hits of 10 leave 20, then 10, then 0, which kills.
        currentHealth -= damage;
        dead_ = currentHealth <= 0;
    } else {
        currentHitLeft -= 1;  // whatever the damage
        dead_ = currentHitLeft <= 0;
    }
    if (instigator.Get<Block>()) dead_ = true;  // a block hit from below kills whatever the counts say
    HitEvent();
}

void EnemyAI::HitEvent() {
    PlaySound(hurtSound, hurtSoundVolume);
    SpawnHere(HurtEffect);
    // A second hit within the 0.35 s starts the delay over; otherwise the earlier routine would
    // end the new push too soon.
    StopAllRoutines();
    StartRoutine(PushBack(kPushBackTime));
}

Routine EnemyAI::PushBack(float delay) {
    playing_ = false;
    // The way the player faces, whatever the sign of the force.
    float facing = 1;
    if (GameManager* game = GameManager::Instance())
        if (Player* p = game->Player()) facing = p->GetTransform().LocalScale().x;
    // The player's x scale is used as it is, size included: a scale of -1 and a force of 4 give -4
    // units/s. Without a player the factor stays 1.
    velocity = {facing * pushForce.x, pushForce.y, 0};
    co_await Wait(delay);
    // OnLateUpdate moves a dead enemy too, so an uncleared push would keep it sliding.
    velocity = {0, 0, 0};
    if (dead_) {
        Dead();
        co_return;
    }
    playing_ = true;
}

void EnemyAI::Dead() {
    // Keeps it from turning, walking and shooting until a respawn sets the flag again.
    playing_ = false;
    StopAllRoutines();
    PlaySound(deadSound, deadSoundVolume);
    const Vec3 at = GetTransform().Position();
    if (pointToGivePlayer != 0)
        if (GameManager* game = GameManager::Instance()) {
            game->AddPoint(pointToGivePlayer);
            game->ShowFloatingText(fmt::format("+{}", pointToGivePlayer), at.xy(), kPointsColor);
        }
    SpawnHere(DestroyEffect);
    // The item comes from the spawn point, unlike the effect, which shows at the enemy.
    if (spawnItemWhenDead) spawnItemWhenDead.Spawn(GetWorld(), SpawnPoint().Position(), SpawnPoint().Rotation());
    // The object stays, and keeps moving; with its colliders off nothing touches it any more.
    ForEachCollider(Owner(), [](Collider& c) { c.SetEnabled(false); });
}

void EnemyAI::OnPlayerRespawnInThisCheckPoint(CheckPoint& /*checkpoint*/, Player& /*player*/) {
    currentHealth = health;
    currentHitLeft = maxHitToKill;
    Transform& t = GetTransform();
    t.SetPosition({_startPosition.x, _startPosition.y, 0});
    t.SetLocalScale({_startScale.x, _startScale.y, t.LocalScale().z});
    // Goes with the restored scale above, since Turn flips both as a pair.
    _direction = {-1, 0};
    velocity = {0, 0, 0};
    dead_ = false;
    playing_ = true;
    socking_ = false;
    // Also an enemy a hazard switched off comes back.
    Owner().SetActive(true);
    ForEachCollider(Owner(), [](Collider& c) { c.SetEnabled(true); });
    // Called last, so a subclass finds the shared state reset and the object switched on.
    OnRespawn();
}

void EnemyAI::ReportObject(nlohmann::json& entry) const {
    entry["dead"] = dead_;
    // Reports just the counter that decides death under this healthType.
    if (healthType == HealthType::HealthAmount)
        entry["health"] = currentHealth;
    else
        entry["hitsLeft"] = currentHitLeft;
}

void EnemyAI::PlaySound(const Asset<AudioClip>& clip, float volume) const {
    if (clip) SoundManager::PlaySfx(clip, volume);
}

void EnemyAI::SpawnHere(const Template& effect) const {
    if (effect) effect.Spawn(GetWorld(), GetTransform().Position(), GetTransform().Rotation());
}

}  // namespace ch
