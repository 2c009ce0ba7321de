#pragma once
// What the physics layer keeps for each SpringJoint. Owned by the joint; made and used by
// PhysicsWorld.
#include <box2d/box2d.h>

#include <cstddef>

namespace ch {

class SpringJoint;

namespace physics {

struct JointImpl {
    SpringJoint* joint = nullptr;
    b2DistanceJoint* b2 = nullptr;
    bool wanted = false;
    bool measured = false;
    size_t listIndex = SIZE_MAX;
};

}  // namespace physics
}  // namespace ch
