#pragma once
// Makes an item thrown out at run time (from a block, an enemy) fly off with a random velocity,
// bounce where it lands, blink for its last moments and vanish after its lifetime, taken or not.
// Such items belong to no checkpoint: they never come back.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/physics/RigidBody.hpp"

namespace ch {

class SpawnItem final : public Behaviour {
public:
    float timeToLive = 5;  // seconds until the object is destroyed
    Vec2 minForce{0, 0};   // corners of the random initial velocity, units/s, both included
    Vec2 maxForce{0, 0};
    float blinkTime = 1;      // the item blinks for this many seconds before it goes
    float bounciness = 0.5f;  // share of the falling speed kept when it lands

    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionEnter(Collider& other) override;

private:
    Routine Blink();

    Ref<RigidBody> rig;
    Vec2 lastVelocity_{0, 0};  // before this frame's physics step: a landing has already stopped the body
};

}  // namespace ch
