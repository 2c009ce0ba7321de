#pragma once
// The world's spring joints: a Box2D distance joint for each enabled SpringJoint whose bodies
// exist, made again when a body comes or goes, tuned when its fields change.
#include <box2d/box2d.h>

#include <vector>

#include "platform/physics/RigidBody.hpp"
#include "platform/physics/detail/JointImpl.hpp"

namespace ch::physics {

class JointSet final {
public:
    explicit JointSet(b2World& b2);
    ~JointSet();

    void Enable(SpringJoint& j);
    void Disable(SpringJoint& j);
    void Destroy(SpringJoint& j);
    void SyncAll();  // before each step
    // Box2D destroyed the joint with one of its bodies.
    static void Forget(b2Joint* joint);

private:
    JointImpl& ImplOf(SpringJoint& j);
    void Sync(JointImpl& ji);

    b2World& b2_;
    b2Body* ground_ = nullptr;        // anchor for joints held to a world point
    std::vector<JointImpl*> joints_;  // enabled
};

}  // namespace ch::physics
