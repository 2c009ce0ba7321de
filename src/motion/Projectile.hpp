#pragma once
// Base of every shot, the player's and the enemies': decides what a collider entering the shot's
// trigger means and hands each case to a hook. The first rule that applies wins:
//   1. its layer is not in LayerCollision        OnNotCollideWith
//   2. it belongs to the shooter                 OnCollideOwner (shots pass through their shooter)
//   3. its object cannot be hurt                 OnCollideOther
//   4. its object is a shot too                  OnCollideOther (shots never hurt each other)
//   5. otherwise                                 OnCollideTakeDamage
// Every shooter calls Initialize right after creating the copy of its shot template.
#include "motion/ICanTakeDamage.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class Collider;

class Projectile : public Behaviour {
public:
    float Speed = 0;           // units/s
    LayerMask LayerCollision;  // layers the shot reacts to

    ~Projectile() override = 0;

    // Turns the shot's x axis along direction and remembers who shot it and how.
    void Initialize(SceneObject& owner, Vec2 direction, Vec2 initialVelocity);

    // The object that fired the shot (Owner() is the shot's own object); null once it is gone.
    SceneObject* Shooter() const { return shooter_.Get(); }
    Vec2 Direction() const { return direction_; }
    Vec2 InitialVelocity() const { return initialVelocity_; }

    void OnTriggerEnter(Collider& other) override;

protected:
    virtual void OnInitialized() {}
    virtual void OnNotCollideWith(Collider& /*other*/) {}
    virtual void OnCollideOwner() {}
    virtual void OnCollideTakeDamage(Collider& /*other*/, ICanTakeDamage& /*takedamage*/) {}
    virtual void OnCollideOther(Collider& /*other*/) {}

private:
    Ref<SceneObject> shooter_;
    Vec2 direction_{1, 0};
    Vec2 initialVelocity_{0, 0};
};

}  // namespace ch
