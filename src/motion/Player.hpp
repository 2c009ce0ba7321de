#pragma once
// The playable character: steering input to a velocity with smoothed acceleration, jumps derived
// from a height and a time to the apex, air jumps, wall slides and wall jumps, health with a
// knock-back, death, respawn and the end of a level. Moves once per frame through its controller
// after every behaviour's per-frame step.
#include "motion/Controller2D.hpp"
#include "motion/ICanTakeDamage.hpp"
#include "motion/MeleeAttack.hpp"
#include "motion/RangeAttack.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class Player final : public Behaviour, public ICanTakeDamage {
public:
    bool GodMode = false;
    float moveSpeed = 3;
    float accelerationTimeAirborne = 0.2f;  // smoothing time of horizontal speed, s
    float accelerationTimeGrounded = 0.1f;
    float maxJumpHeight = 3;
    float minJumpHeight = 1;
    float timeToJumpApex = 0.4f;
    int numberOfJumpMax = 1;  // counting the jump from the ground
    Template JumpEffect;
    Vec2 wallJumpClimb{0, 0};  // jumping while pushing toward the wall
    Vec2 wallJumpOff{0, 0};    // jumping with no horizontal input
    Vec2 wallLeap{0, 0};       // jumping while pushing away from the wall
    float wallSlideSpeedMax = 3;
    float wallStickTime = 0.25f;
    int maxHealth = 0;
    Template HurtEffect;
    Asset<AudioClip> jumpSound, landSound, wallSlideSound, hurtSound, deadSound, rangeAttackSound, meleeAttackSound;
    float jumpSoundVolume = 0.5f, landSoundVolume = 0.5f, wallSlideSoundVolume = 0.5f, hurtSoundVolume = 0.5f,
          deadSoundVolume = 0.5f, rangeAttackSoundVolume = 0.5f, meleeAttackSoundVolume = 0.5f;
    bool allowMeleeAttack = false;
    bool allowRangeAttack = false;
    bool allowSlideWall = false;

    bool isFinish = false;  // never set by the player itself
    Vec3 velocity;          // units/s, z always 0
    Vec2 input{0, 0};       // x in {-1, 0, +1}; y = -1 asks to drop through one-way platforms
    Ref<Controller2D> controller;

    int Health() const { return health_; }
    bool isPlaying() const { return playing_; }
    // Whether the level has begun (its start panel has gone): nothing hurts the player before.
    bool LevelInPlay() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    void MoveLeft();
    void MoveRight();
    void StopMove();
    void FallDown();
    void Jump();
    void JumpOff();
    void MeleeAttack();
    void RangeAttack();

    void SetForce(Vec2 force);
    void AddForce(Vec2 force);
    void TakeDamage(float damage, Vec2 force, SceneObject& instigator) override;
    void GiveHealth(int hearthToGive, SceneObject* instigator);
    void Kill();
    // A death from damage or a crush goes through the level: the game flow sits above motion/, so
    // flow/'s level manager hooks in a handler that also stops the camera and ends the game. With
    // none the player just dies (Kill).
    using DeathHandler = void (*)(Player& player);
    static void SetDeathHandler(DeathHandler handler) { deathHandler_ = handler; }
    void Die();
    void RespawnAt(Vec2 pos);
    void GameFinish();
    void Flip();

    // Derived before the first frame from the jump height and time to the apex.
    float Gravity() const { return gravity; }
    float MaxJumpVelocity() const { return maxJumpVelocity; }
    float MinJumpVelocity() const { return minJumpVelocity; }
    int NumberOfJumpLeft() const { return numberOfJumpLeft; }
    bool WallSliding() const { return wallSliding; }

private:
    void KeyboardStep();
    void ResetAnimation();
    void PlaySound(const Asset<AudioClip>& clip, float volume);
    void SpawnEffect(const Template& effect, Vec3 position, float rotation);

    int health_ = 0;
    bool playing_ = false;
    int numberOfJumpLeft = 0;
    float timeToWallUnstick = 0;
    bool isPlayedLandSound = false;
    float gravity = 0, maxJumpVelocity = 0, minJumpVelocity = 0;
    float velocityXSmoothing = 0;
    bool isFacingRight = true;
    bool wallSliding = false;
    int wallDirX = 1;
    Ref<Animator> anim;
    Ref<ch::RangeAttack> rangeAttack;  // on this object, if any
    Ref<ch::MeleeAttack> meleeAttack;
    Ref<AudioSource> soundFx;    // the wall-slide loop
    Ref<AudioSource> oneShots_;  // effects when the scene has no sound manager

    static inline DeathHandler deathHandler_ = nullptr;
};

}  // namespace ch
