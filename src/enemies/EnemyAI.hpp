#pragma once
// The walking enemy: patrols under gravity through its Controller2D, turns back at walls and (unless
// told not to) at ledges, may shoot at a player in its line of sight, is knocked back by every hit
// and dies by hit count or by health. Comes back whole when the player respawns at its checkpoint,
// and stands frozen once the level is finished. The variants change what a hit and a death look
// like (MonsterSimpleAI, MonsterSnail).
#include <nlohmann/json_fwd.hpp>

#include "flow/IPlayerRespawnListener.hpp"
#include "motion/Controller2D.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

enum class HealthType { HitToKill, HealthAmount };

}  // namespace ch

CH_ENUM(ch::HealthType, "HitToKill", "HealthAmount");

namespace ch {

class EnemyAI : public Behaviour, public ICanTakeDamage, public IPlayerRespawnListener {
public:
    float gravity = 35;          // units/s²
    bool pushEnemyBack = true;   // kept for the data; every hit knocks back
    Template spawnItemWhenDead;  // dropped at PointSpawn
    float moveSpeed = 3;
    bool ignoreCheckGroundAhead = false;  // walk off ledges instead of turning there
    Template DestroyEffect;
    HealthType healthType = HealthType::HitToKill;
    int maxHitToKill = 1;
    int currentHitLeft = 0;  // reset from maxHitToKill
    float health = 0;        // under HealthAmount
    int pointToGivePlayer = 0;
    Template HurtEffect;
    Asset<AudioClip> hurtSound;
    float hurtSoundVolume = 0.5f;
    Asset<AudioClip> deadSound;
    float deadSoundVolume = 0.5f;
    bool isUseProjectile = false;
    LayerMask shootableLayer;     // what the sight ray can hit: walls on it block the view
    Ref<SceneObject> PointSpawn;  // muzzle of shots, drop point of the item; the enemy itself if unset
    Template projectile;
    float fireRate = 1;  // seconds between two shots
    float detectDistance = 10;
    Ref<Controller2D> controller;  // found before the first frame

    bool isPlaying() const { return playing_; }
    void SetPlaying(bool value) { playing_ = value; }
    bool isSocking() const { return socking_; }  // stunned: neither walks, turns nor shoots
    void SetSocking(bool value) { socking_ = value; }
    bool isDead() const { return dead_; }
    void SetDead(bool value) { dead_ = value; }

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDrawGizmos() override;
    void ReportObject(nlohmann::json& entry) const override;

    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) final;
    void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) final;

    void SetForce(float x, float y) { velocity = {x, y, 0}; }
    // The knock-back: stops the enemy and pushes it the way the player faces for `delay` seconds,
    // then it walks again, or dies if the hit was fatal.
    Routine PushBack(float delay);

    Vec3 Velocity() const { return velocity; }
    Vec2 Direction() const { return _direction; }

protected:
    virtual void HitEvent();
    virtual void Dead();
    virtual void OnRespawn() {}

    void PlaySound(const Asset<AudioClip>& clip, float volume) const;
    void SpawnHere(const Template& effect) const;  // at the enemy's position and rotation

    Vec2 pushForce{0, 0};  // the force of the last hit
    float currentHealth = 0;
    float _fireIn = 0;  // seconds until a shot is allowed
    Vec3 velocity;      // units/s
    Vec2 _direction{-1, 0};
    Vec2 _startPosition{0, 0};
    Vec2 _startScale{1, 1};

private:
    void Turn();
    bool SeesPlayer() const;
    void Fire();
    const Transform& SpawnPoint() const;  // PointSpawn, or the enemy itself without one

    bool playing_ = false;
    bool socking_ = false;
    bool dead_ = false;
};

}  // namespace ch
