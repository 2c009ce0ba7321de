/*
 * Aims a new shot and sorts each collider entering its trigger into one hook call. Initialize
 * stores the shooter that OnTriggerEnter compares with.
 */
#include "motion/Projectile.hpp"

#include <cmath>

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"

namespace ch {

CH_REGISTER(Projectile) {
    t.Field("Speed", &Projectile::Speed);
    t.Field("LayerCollision", &Projectile::LayerCollision);
}

// A pure virtual destructor still needs a body, as derived destructors call it.
Projectile::~Projectile() = default;

void Projectile::Initialize(SceneObject& owner, Vec2 direction, Vec2 initialVelocity) {
    GetTransform().SetRotation(std::atan2(direction.y, direction.x) * math::Rad2Deg);
    shooter_ = &owner;
    direction_ = direction;
    initialVelocity_ = initialVelocity;
    // Called last, so an override can already read the shooter, direction and velocity.
    OnInitialized();
}

void Projectile::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Owner();
    if (!LayerCollision.Contains(other.Layer())) {
        OnNotCollideWith(other);
        return;
    }
    if (&object == shooter_.Get()) {
        OnCollideOwner();
        return;
    }
    ICanTakeDamage* takedamage = object.Get<ICanTakeDamage>();
    if (!takedamage || object.Get<Projectile>()) {
        OnCollideOther(other);
        return;
    }
    OnCollideTakeDamage(other, *takedamage);
}

}  // namespace ch
