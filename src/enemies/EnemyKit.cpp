/*
 * Helpers for enemy code that keep no state of their own: each works on its arguments or asks the
 * game manager. An unset effect, clip, animator or body simply skips that part of the work.
 */
#include "enemies/EnemyKit.hpp"

#include "flow/GameManager.hpp"
#include "flow/SoundManager.hpp"
#include "motion/Player.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

SceneObject* EnemyKit::SpawnEffect(World& world, const Template& effect, Vec3 position, float rotation) {
    if (!effect) return nullptr;
    SceneObject* o = effect.Spawn(world, position, rotation);
    // The removal is scheduled at once, so callers must not count on the returned object after
    // kEffectLife.
    if (o) world.Destroy(*o, kEffectLife);
    return o;
}

void EnemyKit::Play(const Asset<AudioClip>& clip, float volume) {
    if (clip) SoundManager::PlaySfx(clip, volume);
}

void EnemyKit::Trigger(Animator* animator, std::string_view trigger) {
    // Both an empty name and "n/a" mean that there is no trigger.
    if (animator && !trigger.empty() && trigger != "n/a" && animator->HasParameter(trigger))
        animator->SetTrigger(trigger);
}

void EnemyKit::SetColliders(SceneObject& object, bool enabled) {
    // Other kinds of collider keep their state.
    for (auto& b : object.Behaviours())
        if (auto* c = dynamic_cast<Collider*>(b.get());
            c && (dynamic_cast<BoxCollider*>(c) || dynamic_cast<CircleCollider*>(c)))
            c->SetEnabled(enabled);
}

void EnemyKit::SizeZone(SceneObject& object, Vec2 size, Vec2 offset) {
    // Both sides must be positive: a size of (3, 0) changes nothing, not even the offset.
    if (size.x <= 0 || size.y <= 0) return;
    // Only the first trigger box is changed; solid boxes and later triggers stay as they are.
    for (auto* box : object.GetAll<BoxCollider>())
        if (box->isTrigger) {
            box->size = size;
            box->offset = offset;
            return;
        }
}

void EnemyKit::PutBack(SceneObject& object, Vec3 position, RigidBody* body) {
    object.transform.SetPosition(position);
    object.transform.SetRotation(0);
    object.SetActive(true);
    SetColliders(object, true);
    if (!body) return;
    body->SetBodyType(BodyType::Kinematic);
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
}

bool EnemyKit::InPlay() {
    GameManager* game = GameManager::Instance();
    return !game || game->State == GameState::Playing;
}

Player* EnemyKit::FindPlayer(World& world) {
    // The scene is also searched when a manager exists but has no player.
    if (GameManager* game = GameManager::Instance())
        if (Player* p = game->Player()) return p;
    return world.FindFirst<Player>();
}

}  // namespace ch
