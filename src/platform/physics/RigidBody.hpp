#pragma once
// A rigid body moved by the physics step: dynamic (forces, gravity), kinematic (velocity only) or
// static. Colliders on the same object (and its children without a body) belong to it.
//
// After each step the object's transform follows a dynamic or moving kinematic body. Setting the
// transform (a respawn, a teleport) moves the body there at the start of the next step. Fields
// changed at run time (type, mass, drags, gravity scale, freezeRotation, collidesWith) take
// effect at the next step.
#include <memory>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {

namespace physics {
struct BodyImpl;
struct JointImpl;
}  // namespace physics

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

class RigidBody final : public Behaviour {
public:
    RigidBody();
    ~RigidBody() override;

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
    // Forces act over the next step; impulses change the velocity at once. Only dynamic bodies
    // respond.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec2 localForce, ForceMode mode = ForceMode::Force);  // in the body's own axes
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    void SetBodyType(BodyType type);
    void MovePosition(Vec2 position);  // kinematic: reach it in the next step
    Vec2 Position() const;             // of the body, as of the last step or sync
    bool IsAwake() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<physics::BodyImpl> impl;  // physics-private state, made when first used
};

// A spring between this object's body and a point in the world or another body. Needs a RigidBody
// on the same object; made before the first frame and again each time it is enabled.
class SpringJoint final : public Behaviour {
public:
    SpringJoint();
    ~SpringJoint() override;

    Ref<RigidBody> connectedBody;       // none: the joint holds to connectedAnchor in world space
    Vec2 anchor{0, 0};                  // local to this body
    Vec2 connectedAnchor{0, 0};         // local to the connected body, or world when none
    bool autoConfigureDistance = true;  // measure distance from the anchors when first made
    float distance = 1;
    float frequency = 1;  // Hz; 0 makes a rigid rod
    float dampingRatio = 0;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<physics::JointImpl> impl;  // physics-private state
};

}  // namespace ch

CH_ENUM(ch::BodyType, "Dynamic", "Kinematic", "Static");
CH_ENUM(ch::ForceMode, "Force", "Impulse");
