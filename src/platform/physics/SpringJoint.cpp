/*
 * Hands the life events of a spring joint to PhysicsWorld, which does the work on the joint
 * itself, and registers the joint's fields.
 */
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/detail/JointImpl.hpp"

namespace ch {

SpringJoint::SpringJoint() = default;
// JointImpl must be complete here for unique_ptr to delete it.
SpringJoint::~SpringJoint() = default;

void SpringJoint::OnStart() { PhysicsWorld::Of(GetWorld()).EnableJoint(*this); }
void SpringJoint::OnEnable() {
    // The first enable may come before OnStart, which then makes the joint itself; only later
    // enables need to ask for it here.
    if (Started()) PhysicsWorld::Of(GetWorld()).EnableJoint(*this);
}
void SpringJoint::OnDisable() { PhysicsWorld::Of(GetWorld()).DisableJoint(*this); }
void SpringJoint::OnDestroy() { PhysicsWorld::Of(GetWorld()).DestroyJoint(*this); }

CH_REGISTER(SpringJoint) {
    t.Field("connectedBody", &SpringJoint::connectedBody);
    t.Field("anchor", &SpringJoint::anchor);
    t.Field("connectedAnchor", &SpringJoint::connectedAnchor);
    t.Field("autoConfigureDistance", &SpringJoint::autoConfigureDistance);
    t.Field("distance", &SpringJoint::distance);
    t.Field("frequency", &SpringJoint::frequency);
    t.Field("dampingRatio", &SpringJoint::dampingRatio);
}

}  // namespace ch
