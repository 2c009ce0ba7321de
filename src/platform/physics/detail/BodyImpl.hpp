#pragma once
// What the physics layer keeps for each RigidBody: its Box2D body, the values last applied to it,
// and the colliders it carries. Owned by the RigidBody; made and used by PhysicsWorld.
#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

#include "platform/core/Layers.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"

namespace ch::physics {

struct BodyImpl {
    RigidBody* rb = nullptr;
    b2Body* body = nullptr;
    Pose written;  // the pose the object had when we last moved the body or the object
    b2Vec2 lastPos{0, 0};
    float lastAngle = 0;
    // Values applied to the body, to notice field changes.
    BodyType type = BodyType::Dynamic;
    float mass = 1, linearDrag = 0, angularDrag = 0, gravityScale = 1;
    bool freezeRotation = false;
    LayerMask collidesWith = LayerMask::All();
    std::vector<ColliderImpl*> colliders;
    Vec2 velocity;  // kept while there is no body
    float angularVelocity = 0;
    bool moving = false;  // MovePosition pending
    Vec2 moveTarget;
    b2Vec2 keptVelocity{0, 0};
    size_t listIndex = SIZE_MAX;
};

}  // namespace ch::physics
