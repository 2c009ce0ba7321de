#pragma once
// The walker: once playing it walks after a player in sight on the ground (left first when the
// player is on both sides), strikes when the player comes into its strike circle, and idles for 1
// to 3 s after each strike. Stops acting once the player has reached the finish.
#include "enemies/ContactBoss.hpp"
#include "platform/core/Layers.hpp"
#include "platform/physics/Physics2D.hpp"

namespace ch {

class BOSS_1 final : public ContactBoss {
public:
    float speed = 1;                  // units/s
    float distanceDetectPlayer = 10;  // length of each sight ray
    LayerMask playerLayer;            // what the sight rays and the strike circle find
    Ref<SceneObject> centerPoint;     // centre of the strike circle
    float attackZone = 2;             // its radius
    float givePlayerDamage = 30;
    float delayHit = 0.1f;    // s from the strike's start to its blow
    float windUpZone = 1.5f;  // how far beyond the strike circle it closes in with its fist raised
    Asset<AudioClip> attackSound;
    float attackSoundVolume = 0.5f;
    float rangeAttack = 0.77f;  // kept for the data; nothing reads it
    float coolDown = 2;         // kept for the data; nothing reads it

    bool Moving() const { return moving_; }

    void OnStart() override;
    void OnUpdate() override;
    void OnDrawGizmos() override;

protected:
    void OnPlay() override;
    void OnStop() override;
    void OnHit() override;
    void OnDeath() override;
    const char* StateName() const override;

private:
    bool PlayerInStrikeCircle() const;
    bool PlayerNear() const;
    Vec2 StrikeCentre() const;
    Vec2 EyeLevel() const;
    Routine Attack();
    Routine IdleDelay(float min, float max);

    RaycastHit hit_;
    bool moving_ = false;
    float x_ = 1;  // the x of the local scale at the start: facing left
};

}  // namespace ch
