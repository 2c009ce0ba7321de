#pragma once
// A rigid body moved by the physics step: dynamic (forces, gravity), kinematic (velocity only) or
// static. Colliders on the same object (and its children without a body) belong to it.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

class RigidBody final : public Behaviour {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    float gravityScale = 1;
    bool freezeRotation = false;
    LayerMask collidesWith = LayerMask::All();  // layers of solid colliders this body collides with

    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    void SetBodyType(BodyType type);
    void MovePosition(Vec2 position);  // kinematic: reach it in the next step

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void* impl = nullptr;  // physics-private state
};

// A spring between this object's body and a point in the world or another body.
class SpringJoint final : public Behaviour {
public:
    Ref<RigidBody> connectedBody;    // none: the joint holds to connectedAnchor in world space
    Vec2 anchor{0, 0};               // local to this body
    Vec2 connectedAnchor{0, 0};      // local to the connected body, or world when none
    bool autoConfigureDistance = true;
    float distance = 1;
    float frequency = 1;             // Hz
    float dampingRatio = 0;

    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;
    void* impl = nullptr;
};

}  // namespace ch

CH_ENUM(ch::BodyType, "Dynamic", "Kinematic", "Static");
CH_ENUM(ch::ForceMode, "Force", "Impulse");
